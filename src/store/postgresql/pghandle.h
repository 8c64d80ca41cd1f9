#pragma once

#include "store/storeerror.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

struct pg_conn;
struct pg_result;

// Owning handles of the server's connections and results: each is finished or cleared when
// its handle goes, on every way out of a function.
namespace Pg {

struct FinishConn {
    void operator()(pg_conn* conn) const noexcept;
};
struct ClearResult {
    void operator()(pg_result* result) const noexcept;
};

using Conn = std::unique_ptr<pg_conn, FinishConn>;
using Result = std::unique_ptr<pg_result, ClearResult>;

// How long a connection waits for the server before it gives up, when the connection
// string does not say.
inline constexpr int kConnectTimeoutSeconds = 5;

// The name a connection of the system shows in the server's list of sessions, when the
// connection string does not give one.
inline constexpr char kApplicationName[] = "stavrel";

// The keywords and values a connection string (key=value or postgresql:// URI) names, with
// the system's own additions: a connect timeout and the application name where it gives
// none, and UTF-8 as the client encoding always (the system's texts are UTF-8). Empty, with
// libpq's message in error, when the string cannot be read.
QList<std::pair<QByteArray, QByteArray>> connectionParameters(const QString& conninfo,
                                                              QString* error = nullptr);

// The connection string as key=value text without its password, for messages. Empty when
// the string cannot be read.
QString displayText(const QString& conninfo);

// Connects to the server the connection string names, with the parameters above: a server
// that does not answer fails after the timeout instead of hanging. Null on failure, with
// the server's or libpq's message in error and the error's kind in kind.
Conn connect(const QString& conninfo, QString* error = nullptr, StoreError::Kind* kind = nullptr);

// Runs sql with its parameters bound as text ($1, $2 ...; a null QString is NULL) and
// returns its result, never null. ok() tells whether it ran.
Result exec(pg_conn* conn, const QString& sql, const QStringList& params = {});
bool ok(const pg_result* result);

// The server's message of a failed result, or the connection's when there is no result
// message.
QString errorMessage(const pg_conn* conn, const pg_result* result);

// What kind of store error a five-character SQLSTATE tells of.
StoreError::Kind errorKind(const QByteArray& sqlstate);
// What kind of store error a failed result tells of: its SQLSTATE's kind, and
// ConnectionLost when the connection is gone, whatever the result says.
StoreError::Kind errorKind(const pg_conn* conn, const pg_result* result);

// The text of a field of a result row; a NULL reads as a null QString.
QString value(const pg_result* result, int row, int column);

} // namespace Pg
