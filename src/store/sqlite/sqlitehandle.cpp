#include "store/sqlite/sqlitehandle.h"

#include <QFileInfo>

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

void harden(sqlite3* db) {
    // the system keeps no triggers or views in its files: one found there was put in by
    // someone else, and neither fires nor is read
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

Db openExisting(const QString& path, int flags, QString* error, int* code, bool* byEngine) {
    if (byEngine) *byEngine = false;
    const auto refuse = [error, code](const QString& why) {
        *error = why;
        if (code) *code = SQLITE_CANTOPEN;
        return nullptr;
    };
    const QFileInfo info(path);
    if (path.isEmpty()) return refuse(QStringLiteral("No database file is named in the settings."));
    if (info.isDir()) return refuse(QStringLiteral("\"%1\" is a folder, not a database file.").arg(path));
    if (!info.exists()) return refuse(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    Db db = open(path, flags, error, code);
    if (!db) {
        if (byEngine) *byEngine = true;
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), kBusyMilliseconds);
    harden(db.get());
    return db;
}

int runCheck(sqlite3* db, const char* pragma, QStringList* lines, bool* prepared) {
    int rc = SQLITE_OK;
    const Statement check =
        prepare(db, QStringLiteral("PRAGMA ") + QString::fromLatin1(pragma), nullptr, &rc);
    *prepared = rc == SQLITE_OK;
    if (!*prepared) return rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
        *lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)),
                                    sqlite3_column_bytes(check.get(), 0));
    return rc;
}

StoreError::Kind errorKind(int code) {
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        return StoreError::Kind::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Kind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StoreError::Kind::ReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StoreError::Kind::Damaged;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return StoreError::Kind::Io;
    default:
        return StoreError::Kind::Other;
    }
}

} // namespace Sqlite
