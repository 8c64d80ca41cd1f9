#include "app/personnelmenu.h"
#include "app/screens.h"
#include "widgets/cellfont.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stavrel"));
    // The installation folder: the user's data folder, resolved once here and handed to
    // every screen.
    const QString installDir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                   .filePath(QStringLiteral("Stavrel"));
    useApplicationFont();
    registerScreens();
    PersonnelMenu menu(installDir);
    menu.show();
    return QApplication::exec();
}
