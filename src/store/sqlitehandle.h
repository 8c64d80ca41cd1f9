#pragma once

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_backup;

// Owning handles of the engine's connections, prepared statements and page copies: each
// is closed, finalized or finished when its handle goes, on every way out of a function.
namespace Sqlite {

struct CloseDb {
    void operator()(sqlite3* db) const noexcept;
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
struct FinishBackup {
    void operator()(sqlite3_backup* backup) const noexcept;
};

// Closed with sqlite3_close_v2, which waits for statements that are still unfinalized.
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
// Finished with sqlite3_backup_finish; release() it into that call to read its result.
using Backup = std::unique_ptr<sqlite3_backup, FinishBackup>;

// Opens the database file at path with the engine's SQLITE_OPEN_* flags. Null on failure,
// with the engine's message in error and its result code in code; a connection that
// failed to open is closed here.
Db open(const QString& path, int flags, QString* error = nullptr, int* code = nullptr);

// Prepares the first statement of sql on the open connection db. Null on failure, with
// the engine's message in error and its result code in code; also null, with no error and
// SQLITE_OK, when sql holds no statement.
Statement prepare(sqlite3* db, const QString& sql, QString* error = nullptr, int* code = nullptr);

} // namespace Sqlite
