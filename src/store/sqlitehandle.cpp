#include "store/sqlitehandle.h"

#include <sqlite3.h>

namespace Sqlite {

void CloseDb::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

void FinalizeStatement::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

void FinishBackup::operator()(sqlite3_backup* backup) const noexcept {
    sqlite3_backup_finish(backup);
}

Db open(const QString& path, int flags, QString* error, int* code) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Db db(raw);
    if (code) *code = rc;
    if (rc == SQLITE_OK) return db;
    // the engine keeps its message on the failed connection, unless it had no memory for one
    if (error) *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return nullptr;
}

Statement prepare(sqlite3* db, const QString& sql, QString* error, int* code) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr);
    Statement stmt(raw);
    if (code) *code = rc;
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return stmt;
}

} // namespace Sqlite
