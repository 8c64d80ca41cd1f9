#include "store/database.h"

#include "store/postgresql/pgconnection.h"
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

FieldKind fieldKindOf(const QString& declared) {
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("DATE"))) return FieldKind::Date;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("NUM")) ||
        type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("INT")))
        return FieldKind::Number;
    if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CHAR"))) return FieldKind::Text;
    return FieldKind::Any;
}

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
    const bool kept = cached == m_statements.end();
    std::unique_ptr<Statement> fresh = prepare(sql, kept);
    Statement* stmt = fresh.get();
    if (cached != m_statements.end())
        *owned = std::move(fresh); // the cached one is in use further up the stack
    else
        m_statements.emplace(sql, std::move(fresh));
    return stmt;
}

QList<Connection::RunResult> Connection::runAll(const QList<Run>& runs) {
    QList<RunResult> results;
    results.reserve(runs.size());
    for (const Run& run : runs) {
        Query q(*this, run.sql);
        for (int i = 0; i < run.params.size(); ++i)
            q.bind(i + 1, run.params[i]);
        RunResult result;
        if (q.step()) result.value = q.value(0);
        result.changes = q.changes();
        results.append(result);
    }
    return results;
}

const TableInfo& Connection::table(const QString& name, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + name;
    auto it = m_tables.constFind(cacheKey);
    if (it != m_tables.constEnd()) return *it;
    TableInfo info;
    info.name = name;
    info.columns = readColumns(name, schema);
    if (info.columns.isEmpty())
        throw StoreError(notOfThisSystem(schema, QStringLiteral("has no table \"%1\"").arg(name)));
    return *m_tables.insert(cacheKey, info);
}

QString Connection::indexColumn(const QString& index, const QString& tableName, const QString& schema) {
    const QString cacheKey = schema + QLatin1Char('\n') + tableName + QLatin1Char('\n') + index;
    auto it = m_indexes.constFind(cacheKey);
    if (it != m_indexes.constEnd()) return *it;
    const QString column = readIndexColumn(index, tableName, schema);
    if (column.isEmpty())
        throw StoreError(notOfThisSystem(
            schema, QStringLiteral("has no index \"%1\" on table \"%2\"").arg(index, tableName)));
    m_indexes.insert(cacheKey, column);
    return column;
}

// ---------------------------------------------------------------- Store

DataSource Store::source(const QString& installDir, Schema::File set) {
    return DataSource::of(installDir, set);
}

std::shared_ptr<Connection> Store::connection(const DataSource& source, const DataSource& joined) {
    const auto cached = [](const QString& key) { return state().connections.value(key).lock(); };
    if (source.onServer() || joined.onServer()) {
        // both table sets of a server office are in its one database
        if (!joined.isEmpty() && !(joined.onServer() && joined.location() == source.location()))
            throw StoreError(
                QStringLiteral("The settings name the personnel and attendance tables in two "
                               "different places (%1 and %2). An office on a server keeps both in "
                               "one database: name the same server database in both.")
                    .arg(source.shown(), joined.shown()));
        const QString key = QStringLiteral("server\n") + source.location();
        const std::shared_ptr<Connection> existing = cached(key);
        if (existing && !existing->replaced()) return existing;
        std::shared_ptr<Connection> connection = PgConnection::open(source.location());
        state().connections.insert(key, connection);
        return connection;
    }
    QString key;
    std::shared_ptr<Connection> connection = SqliteConnection::open(source, joined, cached, &key);
    state().connections.insert(key, connection);
    return connection;
}

OfficeRole Store::role(const DataSource& source) {
    if (!source.onServer()) return OfficeRole::Admin;
    try {
        return connection(source)->role();
    } catch (const StoreError&) {
        return OfficeRole::Admin;
    }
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
        if (const auto connection = weak.lock()) {
            if (const auto files = std::dynamic_pointer_cast<SqliteConnection>(connection))
                files->setBusyTimeout(milliseconds);
            else if (const auto server = std::dynamic_pointer_cast<PgConnection>(connection))
                server->setLockTimeout(milliseconds);
        }
}

int Store::busyTimeout() {
    return state().busyTimeout;
}
