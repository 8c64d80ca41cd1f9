#include "store/postgresql/pghandle.h"

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

namespace Pg {

void FinishConn::operator()(pg_conn* conn) const noexcept {
    PQfinish(conn);
}

void ClearResult::operator()(pg_result* result) const noexcept {
    PQclear(result);
}

namespace {

// The options libpq reads from a connection string, freed with the string's parse.
struct FreeOptions {
    void operator()(PQconninfoOption* options) const noexcept { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, FreeOptions>;

Options parse(const QString& conninfo, QString* error) {
    char* message = nullptr;
    Options options(PQconninfoParse(conninfo.toUtf8().constData(), &message));
    if (!options) {
        if (error)
            *error = message ? QString::fromUtf8(message).trimmed()
                             : QStringLiteral("the connection string cannot be read");
    }
    PQfreemem(message);
    return options;
}

// A value as a key=value connection string writes it: quoted when it is empty or holds a
// space, a quote or a backslash.
QByteArray quoted(const QByteArray& value) {
    bool plain = !value.isEmpty();
    for (char c : value)
        if (c == ' ' || c == '\'' || c == '\\' || c == '\t' || c == '\n' || c == '\r') plain = false;
    if (plain) return value;
    QByteArray out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + '\'';
}

} // namespace

QList<std::pair<QByteArray, QByteArray>> connectionParameters(const QString& conninfo, QString* error) {
    const Options options = parse(conninfo, error);
    QList<std::pair<QByteArray, QByteArray>> out;
    if (!options) return out;
    bool timeout = false;
    bool application = false;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val) continue;
        const QByteArray keyword(option->keyword);
        if (keyword == "client_encoding") continue;
        timeout |= keyword == "connect_timeout";
        application |= keyword == "application_name";
        out.append({keyword, QByteArray(option->val)});
    }
    if (!timeout) out.append({QByteArray("connect_timeout"), QByteArray::number(kConnectTimeoutSeconds)});
    // a server that goes silent mid-statement (a network gone) is given up within about
    // half a minute, as a lost connection, instead of holding the screen for ever
    for (const auto& added : {std::pair{"keepalives_idle", "10"}, std::pair{"keepalives_interval", "5"},
                              std::pair{"keepalives_count", "3"}, std::pair{"tcp_user_timeout", "30000"}}) {
        const QByteArray keyword(added.first);
        if (std::none_of(out.cbegin(), out.cend(), [&keyword](const auto& p) { return p.first == keyword; }))
            out.append({keyword, QByteArray(added.second)});
    }
    if (!application) out.append({QByteArray("application_name"), QByteArray(kApplicationName)});
    out.append({QByteArray("client_encoding"), QByteArray("UTF8")});
    return out;
}

QString displayText(const QString& conninfo) {
    const Options options = parse(conninfo, nullptr);
    if (!options) return {};
    QByteArrayList parts;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val || qstrcmp(option->keyword, "password") == 0) continue;
        parts << QByteArray(option->keyword) + '=' + quoted(option->val);
    }
    return QString::fromUtf8(parts.join(' '));
}

Conn connect(const QString& conninfo, QString* error, StoreError::Kind* kind) {
    QString message;
    const auto parameters = connectionParameters(conninfo, &message);
    Conn conn;
    if (!parameters.isEmpty()) {
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (const auto& [keyword, value] : parameters) {
            keywords.push_back(keyword.constData());
            values.push_back(value.constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        // expand_dbname 0: a database name is a name, never read as a connection string
        conn.reset(PQconnectdbParams(keywords.data(), values.data(), 0));
        if (!conn)
            message = QStringLiteral("out of memory");
        else if (PQstatus(conn.get()) != CONNECTION_OK)
            message = errorMessage(conn.get(), nullptr);
        else {
            // the server's notices ("skipping", "already a member") are for a person at a
            // SQL prompt: nothing of them reaches the user's terminal
            PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
            return conn;
        }
        conn.reset();
    }
    if (error) *error = message;
    // a connection string that cannot be read is no engine's error
    if (kind) *kind = parameters.isEmpty() ? StoreError::Kind::Other : StoreError::Kind::ConnectionLost;
    return conn;
}

Result exec(pg_conn* conn, const QString& sql, const QStringList& params) {
    QByteArrayList bytes;
    for (const QString& param : params)
        bytes << param.toUtf8();
    std::vector<const char*> values;
    for (int i = 0; i < params.size(); ++i)
        values.push_back(params[i].isNull() ? nullptr : bytes[i].constData());
    Result result(PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0));
    // libpq returns no result only when it could not make one (out of memory): a result of
    // its own status stands in, so that callers always have one to ask
    if (!result) result.reset(PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR));
    return result;
}

bool ok(const pg_result* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString errorMessage(const pg_conn* conn, const pg_result* result) {
    QString message;
    if (result) message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (message.isEmpty() && conn) message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (message.isEmpty()) message = QStringLiteral("the server gave no message");
    return message;
}

StoreError::Kind errorKind(const QByteArray& sqlstate) {
    using Kind = StoreError::Kind;
    if (sqlstate.size() != 5) return Kind::Other;
    const QByteArray errorClass = sqlstate.left(2);
    if (errorClass == "23") return Kind::Constraint;
    if (sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "55P03" || sqlstate == "55006")
        return Kind::Busy;
    if (sqlstate == "25006" || sqlstate == "42501") return Kind::ReadOnly;
    if (sqlstate == "XX001" || sqlstate == "XX002") return Kind::Damaged;
    if (errorClass == "58" || errorClass == "53") return Kind::Io;
    if (errorClass == "08" || sqlstate == "57P01" || sqlstate == "57P02" || sqlstate == "57P03")
        return Kind::ConnectionLost;
    return Kind::Other;
}

StoreError::Kind errorKind(const pg_conn* conn, const pg_result* result) {
    if (!conn || PQstatus(conn) == CONNECTION_BAD) return StoreError::Kind::ConnectionLost;
    return errorKind(QByteArray(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr));
}

QString value(const pg_result* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return {};
    return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

} // namespace Pg
