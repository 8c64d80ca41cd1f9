#pragma once

#include <QString>

class Screen;

// Shows a screen of the installation folder offscreen and waits until it is the active
// window, so that its activation has run (said on standard error when it does not).
Screen* openScreen(const QString& name, const QString& folder);
