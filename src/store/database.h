#pragma once

#include "store/sqlite/sqlitehandle.h"
#include "store/storeerror.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

enum class FieldKind { Text, Number, Date, Any };

struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Text;
};

struct TableInfo {
    QString name;
    QList<ColumnInfo> columns;
    int column(const QString& name) const; // case-insensitive, -1 when missing
};

class Connection;

// One prepared statement of a connection, reset when it goes out of scope.
class Query {
public:
    Query(Connection& connection, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void bind(int index, const QVariant& value); // 1-based
    bool step();                                 // true while a row is there; throws on error
    // NULL as no value, an integer as qint64, a real as double, a text as QString
    QVariant value(int column) const;
    qint64 int64(int column) const;
    int changes() const;

private:
    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    Sqlite::Statement m_owned; // a statement of its own, when the cached one was busy
};

// The one connection of this process to one database file. Opening never creates a
// file: a missing file, a folder or a file that is not a database is an error.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db.get(); }

    // schema: "main", or "linked" for the file joined to the connection's own
    const TableInfo& table(const QString& name, const QString& schema = QStringLiteral("main"));
    QString indexColumn(const QString& index, const QString& table,
                        const QString& schema = QStringLiteral("main")); // both throw when missing
    // The file joined to this connection as "linked"; empty for a file alone.
    const QString& linkedPath() const { return m_linkedPath; }

    void beginWrite(); // starts the handler's transaction on this file when one is due
    // Starts a read transaction for the rest of the handler, when none is open: every
    // read of the handler then sees one state of the file, whatever other programs
    // commit meanwhile (they wait until the handler ends).
    void beginRead();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Whether another file now stands under the name of either of the connection's files,
    // as when another copy of the program restored a copy of them: a rename put a new file
    // where the open one was, and the connection still holds the old one, which can no
    // longer be written. A file that is gone is not counted as replaced.
    bool replaced() const;
    // Records inserted, changed or deleted through this connection since it was opened:
    // a walk's statement stays valid while this stays the same.
    qint64 totalChanges() const;

    // Runs SQL that takes no parameters and returns no rows (schema, pragmas).
    void execute(const QString& sql);

    [[noreturn]] void fail(const QString& what, int code) const;
    // The file of a schema name of this connection.
    QString fileOf(const QString& schema) const;
    // The connection's prepared statement of sql; one of the caller's own in owned when
    // the cached one is still stepping further up the stack.
    sqlite3_stmt* cachedStatement(const QString& sql, Sqlite::Statement* owned);

private:
    friend class Store;
    Connection() = default;
    QString m_path;
    QString m_linkedPath;
    Sqlite::Db m_db; // closed after the statements below are finalized
    quint64 m_device = 0, m_inode = 0;
    quint64 m_linkedDevice = 0, m_linkedInode = 0;
    std::unordered_map<QString, Sqlite::Statement> m_statements;
    QHash<QString, TableInfo> m_tables;
    QHash<QString, QString> m_indexes;
};

// The process's connections: one to each file or pair of joined files.
class Store {
public:
    static std::shared_ptr<Connection> connection(const QString& path); // throws
    // One connection to two files, the second attached to the first, so that a handler's
    // writes to both are one transaction: in rollback-journal mode their commit is atomic
    // across both files. The same two files give the same connection whichever is named
    // first; schema tells the name of path on it ("main" or "linked").
    static std::shared_ptr<Connection> joinedConnection(const QString& path, const QString& joinedPath,
                                                        QString* schema); // throws
    // Whether a cursor of this process holds the file open.
    static bool inUse(const QString& path);
    // How long a write waits for another program's lock before it fails (default 5 s).
    static void setBusyTimeout(int milliseconds);

private:
    static std::shared_ptr<Connection> open(const QString& path, const QString& joinedPath, QString* schema);
};
