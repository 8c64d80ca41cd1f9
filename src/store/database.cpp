#include "store/database.h"

#include "store/handlertransaction.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

FieldKind kindOf(const QString& declared) {
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("DATE"))) return FieldKind::Date;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("NUM")) ||
        type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("INT")))
        return FieldKind::Number;
    if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CHAR"))) return FieldKind::Text;
    return FieldKind::Any;
}

struct StoreState {
    QHash<QString, std::weak_ptr<Connection>> connections;
    int busyTimeout = 5000;
};

StoreState& state() {
    static StoreState s;
    return s;
}

bool fileIdentity(const QString& path, quint64* device, quint64* inode) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

QString lockedText(const QString& file) {
    return QStringLiteral("The database file \"%1\" is in use by another program, which holds it locked. "
                          "Try again when it has finished.")
        .arg(file);
}

} // namespace

int TableInfo::column(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- Query

Query::Query(Connection& connection, const QString& sql) : m_connection(connection) {
    m_stmt = connection.cachedStatement(sql, &m_owned);
}

Query::~Query() {
    if (!m_owned && m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Query::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        m_connection.fail(QStringLiteral("A value could not be passed to the database engine."), rc);
}

bool Query::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_stmt);
    m_connection.fail(QString(), sqlite3_extended_errcode(m_connection.handle()));
}

QVariant Query::value(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

qint64 Query::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

int Query::changes() const {
    return sqlite3_changes(m_connection.handle());
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() = default;

void Connection::fail(const QString& what, int code) const {
    const QString engine =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QString::fromUtf8(sqlite3_errstr(code));
    // a connection to two joined files names both
    const QString file = m_linkedPath.isEmpty() ? m_path : m_path + QStringLiteral("\" or \"") + m_linkedPath;
    const StoreError::Kind kind = Sqlite::errorKind(code);
    QString plain = what;
    if (plain.isEmpty()) {
        switch (kind) {
        case StoreError::Kind::Constraint:
            plain =
                QStringLiteral("The record could not be stored: its key is already taken by another record.");
            break;
        case StoreError::Kind::Busy:
            plain = lockedText(file);
            break;
        case StoreError::Kind::ReadOnly:
            plain = QStringLiteral("The database file \"%1\" cannot be written: it is read-only.").arg(file);
            break;
        case StoreError::Kind::Damaged:
            plain = QStringLiteral("The file \"%1\" is not a sound database file.").arg(file);
            break;
        case StoreError::Kind::Io:
            plain = QStringLiteral("The database file \"%1\" could not be read or written.").arg(file);
            break;
        default:
            plain = QStringLiteral("The database engine reported a failure on \"%1\".").arg(file);
        }
    }
    throw StoreError(plain + QStringLiteral("\n\n") + engine, kind);
}

sqlite3_stmt* Connection::cachedStatement(const QString& sql, Sqlite::Statement* owned) {
    const auto cached = m_statements.find(sql);
    if (cached != m_statements.end() && !sqlite3_stmt_busy(cached->second.get())) return cached->second.get();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* fresh = nullptr;
    const int rc = sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &fresh, nullptr);
    Sqlite::Statement statement(fresh);
    if (rc != SQLITE_OK) fail(QString(), rc);
    if (cached != m_statements.end()) {
        *owned = std::move(statement); // the cached one is in use further up the stack
        return fresh;
    }
    m_statements.emplace(sql, std::move(statement));
    return fresh;
}

void Connection::execute(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) fail(QString(), rc);
}

const TableInfo& Connection::table(const QString& name, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + name;
    auto it = m_tables.constFind(cacheKey);
    if (it != m_tables.constEnd()) return *it;
    TableInfo info;
    info.name = name;
    {
        Query q(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
        q.bind(1, name);
        q.bind(2, schema);
        while (q.step())
            info.columns.append({q.value(0).toString(), kindOf(q.value(1).toString())});
    }
    if (info.columns.isEmpty())
        throw StoreError(QStringLiteral("The database file \"%1\" has no table \"%2\". It is not a database "
                                        "file of this system, or it is damaged.")
                             .arg(fileOf(schema), name));
    return *m_tables.insert(cacheKey, info);
}

QString Connection::indexColumn(const QString& index, const QString& tableName, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + tableName + QLatin1Char('\n') + index;
    auto it = m_indexes.constFind(cacheKey);
    if (it != m_indexes.constEnd()) return *it;
    QString column;
    {
        // the schema is one of the connection's own two names, never a text from outside
        const QString master = schema == QLatin1String("linked") ? QStringLiteral("linked.sqlite_master")
                                                                 : QStringLiteral("main.sqlite_master");
        Query q(*this, QStringLiteral("SELECT ii.name FROM %1 m, pragma_index_info(m.name, ?3) ii "
                                      "WHERE m.type = 'index' AND m.name = ?1 AND m.tbl_name = ?2 "
                                      "ORDER BY ii.seqno LIMIT 1")
                           .arg(master));
        q.bind(1, index);
        q.bind(2, tableName);
        q.bind(3, schema);
        if (q.step()) column = q.value(0).toString();
    }
    if (column.isEmpty())
        throw StoreError(QStringLiteral("The database file \"%1\" has no index \"%2\" on table \"%3\". It is "
                                        "not a database file of this system, or it is damaged.")
                             .arg(fileOf(schema), index, tableName));
    m_indexes.insert(cacheKey, column);
    return column;
}

QString Connection::fileOf(const QString& schema) const {
    return schema == QLatin1String("linked") ? m_linkedPath : m_path;
}

bool Connection::inTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db.get());
}

bool Connection::replaced() const {
    const auto differs = [](const QString& path, quint64 device, quint64 inode) {
        quint64 nowDevice = 0, nowInode = 0;
        return !path.isEmpty() && fileIdentity(path, &nowDevice, &nowInode) &&
               (nowDevice != device || nowInode != inode);
    };
    return differs(m_path, m_device, m_inode) || differs(m_linkedPath, m_linkedDevice, m_linkedInode);
}

qint64 Connection::totalChanges() const {
    return m_db ? sqlite3_total_changes64(m_db.get()) : 0;
}

void Connection::beginWrite() {
    if (!HandlerTransaction::inHandler() || inTransaction()) return;
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    HandlerTransaction::noteTransaction(shared_from_this());
}

void Connection::beginRead() {
    if (!HandlerTransaction::inHandler() || inTransaction()) return;
    execute(QStringLiteral("BEGIN"));
    HandlerTransaction::noteTransaction(shared_from_this());
    // the shared lock is taken by the first read: take it now
    Query q(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    q.step();
}

void Connection::commit() {
    if (inTransaction()) execute(QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    if (inTransaction()) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- Store

namespace {

// A database file that exists and is not a folder, by its absolute path; throws otherwise.
QString existingFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty()) throw StoreError(QStringLiteral("No database file is named in the settings."));
    if (info.isDir()) throw StoreError(QStringLiteral("\"%1\" is a folder, not a database file.").arg(path));
    if (!info.exists())
        throw StoreError(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    return info.absoluteFilePath();
}

// A file name as an SQLite URI that opens the file for reading and writing and never
// creates it.
QByteArray readWriteUri(const QString& absolutePath) {
    return "file:" + QUrl::toPercentEncoding(absolutePath, "/") + "?mode=rw";
}

} // namespace

std::shared_ptr<Connection> Store::connection(const QString& path) {
    return open(path, QString(), nullptr);
}

std::shared_ptr<Connection> Store::joinedConnection(const QString& path, const QString& joinedPath,
                                                    QString* schema) {
    return open(path, joinedPath, schema);
}

std::shared_ptr<Connection> Store::open(const QString& path, const QString& joinedPath, QString* schema) {
    const QString own = existingFile(path);
    const QString joined = joinedPath.isEmpty() ? QString() : existingFile(joinedPath);
    // the same two files give the same connection: the first in path order is the main one
    QString mainFile = own, linkedFile = joined == own ? QString() : joined;
    if (!linkedFile.isEmpty() && linkedFile < mainFile) std::swap(mainFile, linkedFile);
    if (schema) *schema = own == mainFile ? QStringLiteral("main") : QStringLiteral("linked");
    const QString mainPath = own == mainFile ? path : joinedPath;
    const QString linkedPath = linkedFile.isEmpty() ? QString() : (own == mainFile ? joinedPath : path);

    const QString key = linkedFile.isEmpty() ? mainFile : mainFile + QLatin1Char('\n') + linkedFile;
    quint64 device = 0, inode = 0, linkedDevice = 0, linkedInode = 0;
    fileIdentity(mainFile, &device, &inode);
    if (!linkedFile.isEmpty()) fileIdentity(linkedFile, &linkedDevice, &linkedInode);

    if (auto existing = state().connections.value(key).lock()) {
        if (existing->m_device == device && existing->m_inode == inode &&
            existing->m_linkedDevice == linkedDevice && existing->m_linkedInode == linkedInode)
            return existing;
    }
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_path = mainPath;
    connection->m_linkedPath = linkedPath;
    connection->m_device = device;
    connection->m_inode = inode;
    connection->m_linkedDevice = linkedDevice;
    connection->m_linkedInode = linkedInode;
    sqlite3* opened = nullptr;
    const int rc =
        sqlite3_open_v2(readWriteUri(mainFile).constData(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    connection->m_db.reset(opened); // closed with the connection, also when opening failed
    if (rc != SQLITE_OK)
        connection->fail(QStringLiteral("The database file \"%1\" could not be opened.").arg(mainPath), rc);
    sqlite3_extended_result_codes(connection->handle(), 1);
    sqlite3_busy_timeout(connection->handle(), state().busyTimeout);
    Sqlite::harden(connection->handle());
    QString probing = mainPath;
    try {
        connection->execute(QStringLiteral("PRAGMA main.synchronous=FULL"));
        {
            Query probe(*connection, QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
            probe.step();
        }
        if (!linkedFile.isEmpty()) {
            probing = linkedPath;
            Query attach(*connection, QStringLiteral("ATTACH DATABASE ?1 AS linked"));
            attach.bind(1, QString::fromUtf8(readWriteUri(linkedFile)));
            attach.step();
            connection->execute(QStringLiteral("PRAGMA linked.synchronous=FULL"));
            Query probe(*connection, QStringLiteral("SELECT count(*) FROM linked.sqlite_master"));
            probe.step();
        }
    } catch (const StoreError& e) {
        // a file that another program holds locked is busy, not damaged; it is named alone,
        // so that the caller waits for it no more
        if (e.isBusy())
            throw StoreError(lockedText(probing) + QStringLiteral("\n\n") +
                                 e.message().section(QStringLiteral("\n\n"), -1),
                             e.kind(), probing);
        throw StoreError(QStringLiteral("The file \"%1\" is not a database file of this system, or it is "
                                        "damaged.\n\n%2")
                             .arg(probing, e.message().section(QStringLiteral("\n\n"), -1)),
                         e.kind());
    }
    state().connections.insert(key, connection);
    return connection;
}

bool Store::inUse(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    for (auto it = state().connections.constBegin(); it != state().connections.constEnd(); ++it)
        if (!it.value().expired() && it.key().split(QLatin1Char('\n')).contains(file)) return true;
    return false;
}

void Store::setBusyTimeout(int milliseconds) {
    state().busyTimeout = milliseconds;
    for (const auto& weak : std::as_const(state().connections))
        if (const auto connection = weak.lock()) sqlite3_busy_timeout(connection->handle(), milliseconds);
}
