#pragma once

#include "store/storeerror.h"

#include <QString>
#include <QStringList>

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

// How long a connection of openExisting waits for another connection's lock to go.
inline constexpr int kBusyMilliseconds = 2000;

// Nothing stored in a file runs as code: no trigger fires and no view is read (the
// system has none of its own), no function of the file's schema runs with side effects,
// and nothing writes to the engine's own tables. Every connection of the system is opened so.
void harden(sqlite3* db);

// Opens the database file at path as open() does, but never makes one: no path, a folder
// or a missing file is refused with a message of its own and SQLITE_CANTOPEN in code.
// byEngine, when given, tells whether the engine's open itself failed (error is then the
// engine's message). An open connection waits kBusyMilliseconds for locks and is hardened.
Db openExisting(const QString& path, int flags, QString* error, int* code = nullptr,
                bool* byEngine = nullptr);

// Runs the engine's check pragma ("integrity_check" or "quick_check") on db; its verdict
// lines go to lines. Returns the result code of the statement's last step, SQLITE_DONE when
// it ran to the end; prepared tells whether the statement could be prepared at all (the
// code is then the preparation's).
int runCheck(sqlite3* db, const char* pragma, QStringList* lines, bool* prepared);

// What kind of store error the engine's result code (plain or extended) tells of.
StoreError::Kind errorKind(int code);

} // namespace Sqlite
