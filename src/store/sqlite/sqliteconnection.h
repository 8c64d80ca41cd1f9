#pragma once

#include "store/database.h"
#include "store/sqlite/sqlitehandle.h"

#include <functional>

// The file engine: a connection to one database file, or to two joined with the second
// attached to the first as "linked", so that a handler's writes to both commit together
// (in rollback-journal mode their commit is atomic across both files).
class SqliteConnection final : public Connection {
public:
    ~SqliteConnection() override;

    // The connection to the file of source, joined with the file of joined when one is
    // given. The same two files give the same connection whichever is named first: the
    // first in path order is the main one. cached gives the process's connection under a
    // key, which is taken when it still holds the files that the names stand for now; key
    // receives the key of the connection returned.
    static std::shared_ptr<Connection>
    open(const DataSource& source, const DataSource& joined,
         const std::function<std::shared_ptr<Connection>(const QString&)>& cached, QString* key);

    sqlite3* handle() const { return m_db.get(); }
    const QString& path() const { return m_path; }
    // The file joined to this connection as "linked"; empty for a file alone.
    const QString& linkedPath() const { return m_linkedPath; }

    QString schemaOf(Schema::File set) const override;
    bool joined() const override { return !m_linkedPath.isEmpty(); }
    QString notOfThisSystem(const QString& schema, const QString& lack) const override;

    void beginWrite() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // Whether another file now stands under the name of either of the connection's files:
    // a rename put a new file where the open one was, and the connection still holds the
    // old one, which can no longer be written. A file that is gone is not counted.
    bool replaced() const override;
    qint64 totalChanges() const override;
    void execute(const QString& sql) override;

    void setBusyTimeout(int milliseconds);
    [[noreturn]] void fail(const QString& what, int code) const;

protected:
    std::unique_ptr<Statement> prepare(const QString& sql, bool kept) override;
    QList<ColumnInfo> readColumns(const QString& table, const QString& schema) override;
    QString readIndexColumn(const QString& index, const QString& table, const QString& schema) override;

private:
    SqliteConnection();
    QString m_path;
    QString m_linkedPath;
    Schema::File m_linkedSet = Schema::File::Attendance;
    Sqlite::Db m_db;
    quint64 m_device = 0, m_inode = 0;
    quint64 m_linkedDevice = 0, m_linkedInode = 0;
};

namespace Sqlite {
// The engine's handle of a connection of the file engine; null for any other engine.
sqlite3* handleOf(Connection& connection);
} // namespace Sqlite
