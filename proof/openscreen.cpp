#include "openscreen.h"

#include "widgets/screen.h"
#include "widgets/screenregistry.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

Screen* openScreen(const QString& name, const QString& folder) {
    Screen* screen = ScreenRegistry::show(name, folder);
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    if (!QTest::qWaitForWindowActive(screen))
        std::fprintf(stderr, "%s did not become active\n", qPrintable(name));
    return screen;
}
