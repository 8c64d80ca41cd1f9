#include "store/serverpassword.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

namespace ServerPassword {

namespace {

// A connection that just failed, given back at once to the attempts that follow it in the
// same handler (each cursor of a screen opens its table): the user is asked for a password,
// and a server that does not answer is waited for, once per handler, not once per cursor.
struct Failure {
    QString message;
    StoreError::Kind kind;
    QDeadlineTimer until;
};
// how long a failure stands at most where no event loop runs to end it sooner
constexpr int kFailureMilliseconds = 2000;

struct Registry {
    Prompt prompt;
    QHash<QString, QString> passwords;
    QHash<QString, Failure> failures;
};

Registry& registry() {
    static Registry own;
    return own;
}

// One attempt to connect with the connection string's parameters, and the password given
// in place of any the string holds. The connection comes back also when it failed, so that
// the caller can ask the client library why.
Pg::Conn attempt(const QList<std::pair<QByteArray, QByteArray>>& parameters,
                 const std::optional<QString>& password) {
    QList<std::pair<QByteArray, QByteArray>> all;
    for (const auto& parameter : parameters)
        if (!password || parameter.first != "password") all << parameter;
    if (password) all.append({QByteArray("password"), password->toUtf8()});
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : std::as_const(all)) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: a database name is a name, never read as a connection string
    return Pg::Conn(PQconnectdbParams(keywords.data(), values.data(), 0));
}

bool connected(const Pg::Conn& conn) {
    return conn && PQstatus(conn.get()) == CONNECTION_OK;
}

// Whether the server refused the connection for want of a password, or for the one given.
bool wantsPassword(const Pg::Conn& conn, bool passwordGiven) {
    if (!conn) return false;
    return PQconnectionNeedsPassword(conn.get()) || (passwordGiven && PQconnectionUsedPassword(conn.get()));
}

} // namespace

void setPrompt(Prompt prompt) {
    registry().prompt = std::move(prompt);
}

std::optional<QString> known(const QString& conninfo) {
    const auto found = registry().passwords.constFind(conninfo);
    if (found == registry().passwords.constEnd()) return std::nullopt;
    return *found;
}

void remember(const QString& conninfo, const QString& password) {
    registry().passwords.insert(conninfo, password);
}

void forget(const QString& conninfo) {
    registry().passwords.remove(conninfo);
}

void forgetAll() {
    registry().passwords.clear();
    registry().failures.clear();
}

QString withoutPassword(const QString& conninfo) {
    const auto parameters = Pg::connectionParameters(conninfo);
    const bool password = std::any_of(parameters.begin(), parameters.end(),
                                      [](const auto& parameter) { return parameter.first == "password"; });
    return password ? Pg::displayText(conninfo) : conninfo.trimmed();
}

std::optional<QString> ask(const QString& conninfo) {
    if (!registry().prompt) return std::nullopt;
    return registry().prompt(withoutPassword(conninfo));
}

Pg::Conn connect(const QString& conninfo, QString* error, StoreError::Kind* kind) {
    QString message;
    const auto parameters = Pg::connectionParameters(conninfo, &message);
    const auto failed = [&](StoreError::Kind why) {
        if (error) *error = message;
        if (kind) *kind = why;
        if (why == StoreError::Kind::ConnectionLost) {
            registry().failures.insert(conninfo, {message, why, QDeadlineTimer(kFailureMilliseconds)});
            // the handler ends when control is back in the event loop
            if (QCoreApplication::instance())
                QTimer::singleShot(0, QCoreApplication::instance(), [] { registry().failures.clear(); });
        }
        return Pg::Conn();
    };
    if (const auto recent = registry().failures.constFind(conninfo);
        recent != registry().failures.constEnd()) {
        if (!recent->until.hasExpired()) {
            message = recent->message;
            if (error) *error = message;
            if (kind) *kind = recent->kind;
            return Pg::Conn();
        }
        registry().failures.erase(recent);
    }
    // a connection string that cannot be read is no engine's error
    if (parameters.isEmpty()) return failed(StoreError::Kind::Other);
    const std::optional<QString> kept = known(conninfo);
    Pg::Conn conn = attempt(parameters, kept);
    if (connected(conn)) return conn;
    if (wantsPassword(conn, kept.has_value())) {
        if (kept) forget(conninfo);
        if (const std::optional<QString> typed = ask(conninfo)) {
            conn = attempt(parameters, typed);
            if (connected(conn)) {
                remember(conninfo, *typed);
                return conn;
            }
        } else if (registry().prompt) {
            message = QStringLiteral("No password was given.");
            return failed(StoreError::Kind::ConnectionLost);
        }
    }
    message = conn ? Pg::errorMessage(conn.get(), nullptr) : QStringLiteral("out of memory");
    return failed(StoreError::Kind::ConnectionLost);
}

QString forChildProcess(const QString& conninfo) {
    if (const std::optional<QString> kept = known(conninfo)) return *kept;
    for (const auto& [keyword, value] : Pg::connectionParameters(conninfo))
        if (keyword == "password") return QString::fromUtf8(value);
    return {};
}

} // namespace ServerPassword
