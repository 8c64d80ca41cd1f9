#pragma once

#include <QString>

#include <optional>

// The password dialog of a database server: asked for at the first connection of a run
// that needs a password the client library could not find (see ServerPassword).
namespace PasswordPrompt {

// Shows the dialog "ServerPassword" for the server shown (its connection string without a
// password); the typed password, or nothing on Cancel.
std::optional<QString> ask(const QString& shownServer);

// Makes the dialog the store's way of asking for a server's password.
void install();

} // namespace PasswordPrompt
