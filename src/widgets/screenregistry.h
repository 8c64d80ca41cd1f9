#pragma once

#include <QString>

#include <functional>

class Screen;

// Every screen exists at most once: the registry creates it on first use and brings the
// open one to the front after. Factories are registered by the main window.
namespace ScreenRegistry {

using Factory = std::function<Screen*(const QString& installDir)>;

void registerScreen(const QString& name, Factory factory);
bool has(const QString& name);
// Shows the screen, creating it first when it is not open; returns it (nullptr when no
// such screen is registered).
Screen* show(const QString& name, const QString& installDir);
// The open screen of that name, or nullptr.
Screen* find(const QString& name);

} // namespace ScreenRegistry
