#include "store/database.h"

#include "store/sqlite/sqliteconnection.h"

#include <QFileInfo>

namespace {

struct StoreState {
    QHash<QString, std::weak_ptr<Connection>> connections;
    int busyTimeout = 5000;
};

StoreState& state() {
    static StoreState s;
    return s;
}

} // namespace

int TableInfo::column(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- Query

Query::Query(Connection& connection, const QString& sql) {
    m_stmt = connection.statement(sql, &m_owned);
}

Query::~Query() {
    if (!m_owned && m_stmt) m_stmt->reset();
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() = default;

Statement* Connection::statement(const QString& sql, std::unique_ptr<Statement>* owned) {
    const auto cached = m_statements.find(sql);
    if (cached != m_statements.end() && !cached->second->busy()) return cached->second.get();
    std::unique_ptr<Statement> fresh = prepare(sql);
    Statement* stmt = fresh.get();
    if (cached != m_statements.end())
        *owned = std::move(fresh); // the cached one is in use further up the stack
    else
        m_statements.emplace(sql, std::move(fresh));
    return stmt;
}

const TableInfo& Connection::table(const QString& name, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + name;
    auto it = m_tables.constFind(cacheKey);
    if (it != m_tables.constEnd()) return *it;
    TableInfo info;
    info.name = name;
    info.columns = readColumns(name, schema);
    if (info.columns.isEmpty())
        throw StoreError(QStringLiteral("The database file \"%1\" has no table \"%2\". It is not a database "
                                        "file of this system, or it is damaged.")
                             .arg(describe(schema), name));
    return *m_tables.insert(cacheKey, info);
}

QString Connection::indexColumn(const QString& index, const QString& tableName, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + tableName + QLatin1Char('\n') + index;
    auto it = m_indexes.constFind(cacheKey);
    if (it != m_indexes.constEnd()) return *it;
    const QString column = readIndexColumn(index, tableName, schema);
    if (column.isEmpty())
        throw StoreError(QStringLiteral("The database file \"%1\" has no index \"%2\" on table \"%3\". It is "
                                        "not a database file of this system, or it is damaged.")
                             .arg(describe(schema), index, tableName));
    m_indexes.insert(cacheKey, column);
    return column;
}

// ---------------------------------------------------------------- Store

DataSource Store::source(const QString& installDir, Schema::File set) {
    return DataSource::of(installDir, set);
}

std::shared_ptr<Connection> Store::connection(const DataSource& source, const DataSource& joined) {
    if (source.onServer() || joined.onServer())
        throw StoreError(QStringLiteral("The settings name a database server (%1), and this program has no "
                                        "engine for one.")
                             .arg(source.onServer() ? source.shown() : joined.shown()));
    const auto cached = [](const QString& key) { return state().connections.value(key).lock(); };
    QString key;
    std::shared_ptr<Connection> connection = SqliteConnection::open(source, joined, cached, &key);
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
        if (const auto files = std::dynamic_pointer_cast<SqliteConnection>(weak.lock()))
            files->setBusyTimeout(milliseconds);
}

int Store::busyTimeout() {
    return state().busyTimeout;
}
