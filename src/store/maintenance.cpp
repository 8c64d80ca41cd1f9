#include "store/maintenance.h"

#include "platform/database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sqlite3.h>

#include <memory>

namespace Maintenance {

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

EngineError errorOf(sqlite3* db, int rc) {
    return {rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc))};
}

QList<EngineError> openExisting(const QString& path, int flags, DbHandle& db) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return {{SQLITE_CANTOPEN, QStringLiteral("The database file \"%1\" does not exist.").arg(path)}};
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return {errorOf(raw, rc)};
    sqlite3_busy_timeout(raw, 2000);
    return {};
}

StmtHandle prepare(sqlite3* db, const QString& sql, int* rc) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    return StmtHandle(stmt);
}

// Copies every table, record by record, from damaged into a new file at target; records
// that can no longer be read are left behind. Then the named indexes are made again.
QList<EngineError> rebuild(sqlite3* damaged, const QString& target) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle fresh(raw);
    if (rc != SQLITE_OK) return {errorOf(raw, rc)};
    QList<QPair<QString, QString>> tables;
    QStringList indexes;
    {
        StmtHandle list = prepare(damaged,
                                  QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                 "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"),
                                  &rc);
        if (rc != SQLITE_OK) return {errorOf(damaged, rc)};
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            const QString type =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1)));
            const QString sql =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 2)));
            if (type == QLatin1String("table"))
                tables.append({name, sql});
            else if (type == QLatin1String("index"))
                indexes.append(sql);
        }
        if (rc != SQLITE_DONE) return {errorOf(damaged, rc)};
    }
    sqlite3_exec(fresh.get(), "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [name, createSql] : tables) {
        if (sqlite3_exec(fresh.get(), createSql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return {errorOf(fresh.get(), sqlite3_errcode(fresh.get()))};
        QString quotedName = name;
        quotedName.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        StmtHandle read =
            prepare(damaged, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quotedName), &rc);
        if (rc != SQLITE_OK) continue;
        const int columns = sqlite3_column_count(read.get());
        QStringList marks;
        for (int i = 1; i <= columns; ++i)
            marks << QStringLiteral("?%1").arg(i);
        StmtHandle write =
            prepare(fresh.get(),
                    QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(quotedName, marks.join(',')), &rc);
        if (rc != SQLITE_OK) return {errorOf(fresh.get(), rc)};
        while (sqlite3_step(read.get()) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
            sqlite3_step(write.get());
            sqlite3_reset(write.get());
        }
    }
    for (const QString& indexSql : indexes) {
        if (sqlite3_exec(fresh.get(), indexSql.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            // two records that share a unique key: keep them both, with a plain index
            QString plain = indexSql;
            plain.replace(QStringLiteral("CREATE UNIQUE INDEX"), QStringLiteral("CREATE INDEX"));
            sqlite3_exec(fresh.get(), plain.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    if (sqlite3_exec(fresh.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {errorOf(fresh.get(), sqlite3_errcode(fresh.get()))};
    return {};
}

} // namespace

namespace {
// The engine needs the file to itself for repair and compaction.
QList<EngineError> refuseWhenInUse(const QString& path) {
    if (Store::inUse(path))
        return {
            {SQLITE_BUSY, QStringLiteral("The database file \"%1\" is in use by an open screen. Close the "
                                         "screens that use it and try again.")
                              .arg(path)}};
    return {};
}
} // namespace

QList<EngineError> repairDatabase(const QString& path) {
    if (auto errors = refuseWhenInUse(path); !errors.isEmpty()) return errors;
    DbHandle db;
    if (auto errors = openExisting(path, SQLITE_OPEN_READWRITE, db); !errors.isEmpty()) return errors;
    int rc = SQLITE_OK;
    QStringList problems;
    {
        StmtHandle check = prepare(db.get(), QStringLiteral("PRAGMA integrity_check"), &rc);
        if (rc != SQLITE_OK) return {errorOf(db.get(), rc)};
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
        if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CORRUPT) return {errorOf(db.get(), rc)};
        if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")}) return {};
    }
    const QString rebuilt = path + QStringLiteral(".rebuilt");
    QFile::remove(rebuilt);
    if (auto errors = rebuild(db.get(), rebuilt); !errors.isEmpty()) {
        QFile::remove(rebuilt);
        return errors;
    }
    db.reset();
    Store::closeIdle(path);
    // the damaged file is kept beside the repaired one; the repaired copy then takes the
    // file's place in one step, so the path never names no file
    QString kept = path + QStringLiteral(".damaged");
    if (QFileInfo::exists(kept))
        kept = path + QStringLiteral(".damaged-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (!QFile::copy(path, kept) ||
        ::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(rebuilt);
        return {{SQLITE_CANTOPEN,
                 QStringLiteral("The repaired copy could not be put in place of \"%1\"; the file "
                                "is as it was.")
                     .arg(path)}};
    }
    return {};
}

QList<EngineError> compactDatabase(const QString& source, const QString& target) {
    if (auto errors = refuseWhenInUse(source); !errors.isEmpty()) return errors;
    if (QFileInfo::exists(target))
        return {{SQLITE_CANTOPEN, QStringLiteral("The file \"%1\" exists already.").arg(target)}};
    DbHandle db;
    if (auto errors = openExisting(source, SQLITE_OPEN_READONLY, db); !errors.isEmpty()) return errors;
    int rc = SQLITE_OK;
    StmtHandle vacuum = prepare(db.get(), QStringLiteral("VACUUM INTO ?1"), &rc);
    if (rc != SQLITE_OK) return {errorOf(db.get(), rc)};
    const QByteArray targetBytes = QFile::encodeName(target);
    sqlite3_bind_text(vacuum.get(), 1, targetBytes.constData(), int(targetBytes.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(vacuum.get());
    if (rc != SQLITE_DONE) return {errorOf(db.get(), rc)};
    return {};
}

} // namespace Maintenance
