#include "app/screens.h"

#include "platform/screenregistry.h"

// One include and one line per screen: the name its menu item opens, and how it is made.
#include "help/corvathhelp.h"
// -- personnel screens (includes)
// -- attendance screens (includes)
// -- reference screens (includes)

void registerScreens() {
    using ScreenRegistry::registerScreen;
    registerScreen(QStringLiteral("CorvathHelp"), [](const QString& dir) { return new CorvathHelp(dir); });
    // -- personnel screens (lines)
    // -- attendance screens (lines)
    // -- reference screens (lines)
}
