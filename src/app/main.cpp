#include "app/commandline.h"
#include "app/passwordprompt.h"
#include "app/personnelmenu.h"
#include "app/restorebackup.h"
#include "app/screens.h"
#include "setup.h"
#include "widgets/cellfont.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QStringList argumentsAfterName(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

// The command line is read, and the installation folder and the desktop session checked,
// before any window exists: --version and --help answer without a display, and a folder or
// session that cannot be used is said in one line instead of ending in Qt's abort.
int main(int argc, char* argv[]) {
    CommandLine::keepNewFilesPrivate();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CommandLine::Options options = CommandLine::parse(
        argumentsAfterName(argc, argv), qEnvironmentVariable(CommandLine::kDataDirVariable));
    switch (options.action) {
    case CommandLine::Options::Action::ShowVersion:
        out << CommandLine::versionText() << '\n';
        return 0;
    case CommandLine::Options::Action::ShowHelp:
        out << CommandLine::helpText();
        return 0;
    case CommandLine::Options::Action::Fail:
        err << options.error << '\n' << CommandLine::usageText();
        return 2;
    case CommandLine::Options::Action::Run:
        break;
    }
    // The installation folder: the one asked for, or the user's data folder; resolved once
    // here and handed to every screen.
    const QString installDir =
        !options.dataDir.isEmpty()
            ? options.dataDir
            : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                  .filePath(QStringLiteral("Stavrel"));
    const QString problem = CommandLine::folderProblem(installDir);
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return 2;
    }
    if (!CommandLine::hasDesktopSession(qEnvironmentVariable("DISPLAY"),
                                        qEnvironmentVariable("WAYLAND_DISPLAY"),
                                        qEnvironmentVariable("QT_QPA_PLATFORM"))) {
        err << CommandLine::noDesktopSessionText() << '\n';
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stavrel"));
    // the desktop entry's name, so that a Wayland desktop shows the program's own icon
    QGuiApplication::setDesktopFileName(QStringLiteral("org.stavrel.personnel"));
    useApplicationFont();
    registerScreens();
    // a database server that wants a password libpq could not find asks the user for it
    PasswordPrompt::install();
    // The first start lays out a new, empty installation folder; an existing folder is
    // left as it is.
    if (!QFileInfo::exists(installDir)) {
        QStringList report;
        if (!Setup::layOut(installDir, false, &report)) {
            const QString folder = QDir::toNativeSeparators(installDir);
            const QString lines = report.join(QLatin1Char('\n'));
            err << "stavrel: the installation folder " << folder << " could not be laid out:\n"
                << lines << '\n';
            err.flush();
            Dialogs::error(
                QStringLiteral("The installation folder %1 could not be laid out:\n%2").arg(folder, lines));
            return 1;
        }
    }
    // an existing folder made open to other users of the computer is closed to them
    const QString stillOpen = CommandLine::narrowFolder(installDir);
    if (!stillOpen.isEmpty()) {
        err << "stavrel: " << stillOpen << '\n';
        err.flush();
        Dialogs::message(stillOpen, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    // a restore that stopped midway is finished or undone before any screen opens the files
    RestoreBackup::finishInterrupted(installDir);
    PersonnelMenu menu(installDir);
    menu.show();
    return QApplication::exec();
}
