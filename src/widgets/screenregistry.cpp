#include "widgets/screenregistry.h"

#include "widgets/screen.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>

namespace {
struct Registry {
    QHash<QString, ScreenRegistry::Factory> factories;
    QHash<QString, QPointer<Screen>> open;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

namespace ScreenRegistry {

void registerScreen(const QString& name, Factory factory) {
    registry().factories.insert(name, std::move(factory));
}

bool has(const QString& name) {
    return registry().factories.contains(name);
}

Screen* find(const QString& name) {
    return registry().open.value(name);
}

Screen* show(const QString& name, const QString& installDir) {
    Screen* screen = find(name);
    if (!screen) {
        const Factory factory = registry().factories.value(name);
        if (!factory) return nullptr;
        screen = factory(installDir);
        screen->setObjectName(name);
        registry().open.insert(name, screen);
    }
    screen->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) // it has no stacking order
        screen->raise();
    screen->activateWindow();
    return screen;
}

} // namespace ScreenRegistry
