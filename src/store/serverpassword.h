#pragma once

#include "store/postgresql/pghandle.h"
#include "store/storeerror.h"

#include <QString>

#include <functional>
#include <optional>

// The password of a login on a database server, for a run of the program. The client
// library finds one in ~/.pgpass (or the file PGPASSFILE names) by itself; where it finds
// none and the server asks for one, the user is asked once, and the password is kept in
// memory for the rest of the run only: it is never written to a file.
namespace ServerPassword {

// How the user is asked: shownServer is the connection string without any password. No
// value when the user gave none (cancelled). The program installs a dialog at its start;
// without a prompt nobody is asked.
using Prompt = std::function<std::optional<QString>(const QString& shownServer)>;
void setPrompt(Prompt prompt);

// The password kept for the connection string, if any.
std::optional<QString> known(const QString& conninfo);
void remember(const QString& conninfo, const QString& password);
void forget(const QString& conninfo);
// Forgets every password kept, and every failure (tests start each case afresh).
void forgetAll();

// The connection string as the user is shown it: as it stands when it holds no password,
// else the client library's key=value text of it without the password.
QString withoutPassword(const QString& conninfo);

// Asks the installed prompt for the password of the connection string.
std::optional<QString> ask(const QString& conninfo);

// Connects to the server as Pg::connect does, with the password kept for the connection
// string when there is one. When the server wants a password that the client library could
// not find (or the one kept is refused), the user is asked, and the connection is tried
// once more with the answer: a password that works is kept for the run, one that is
// refused is forgotten and the failure is given back. Null on failure, with the message in
// error and its kind in kind, as Pg::connect. A failure is given back at once, without
// asking or waiting again, to the attempts on the same connection string that follow it
// before control is back in the event loop (at most two seconds): the cursors of one screen
// find a server down, or a password refused, once.
Pg::Conn connect(const QString& conninfo, QString* error = nullptr, StoreError::Kind* kind = nullptr);

// The password a child process of the program (pg_dump) gets in its PGPASSWORD: the one
// kept for the run, else the one the connection string itself holds; empty when neither.
QString forChildProcess(const QString& conninfo);

} // namespace ServerPassword
