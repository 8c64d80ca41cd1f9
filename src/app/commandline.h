#pragma once

#include <QString>
#include <QStringList>

// The program's command line and the checks made before any window: which installation
// folder to run on, whether that folder can be used, and whether there is a desktop
// session to show the windows in. Nothing here needs a display, so that --version and
// --help answer on any terminal.
namespace CommandLine {

// The environment variable naming another installation folder; --data-dir wins over it.
inline constexpr char kDataDirVariable[] = "STAVREL_DATA_DIR";

struct Options {
    enum class Action { Run, ShowVersion, ShowHelp, Fail };
    Action action = Action::Run;
    // The installation folder asked for (absolute), or empty for the user's data folder.
    QString dataDir;
    // For Fail: one line that says what is wrong with the command line.
    QString error;
};

// Reads the arguments that follow the program's name. envDataDir is the value of
// STAVREL_DATA_DIR (empty when it is not set).
Options parse(const QStringList& arguments, const QString& envDataDir);

// "stavrel 1.0": the program's name and the project's version.
QString versionText(const QString& program = QStringLiteral("stavrel"));
// The usage line and every option, each line ended.
QString helpText();
// The usage line alone, ended.
QString usageText();

// Why the folder cannot be the installation folder, in one line, or empty when it can:
// an existing folder must be readable and writable; a missing one must be makeable (its
// nearest existing parent a writable folder). Looks only: makes nothing.
QString folderProblem(const QString& folder);

// Makes every file and folder the process creates from now on its user's alone (files
// 0600, folders 0700): the database files, their journals and copies, the settings files,
// the exports and the Backups folders hold personal data. Called first thing by both
// programs.
void keepNewFilesPrivate();

// Takes the rights of the group and of others off an existing installation folder and off
// everything in it that the user owns (symbolic links are not followed), so that another
// account on the computer cannot read the personal data in it. Empty when the folder is
// the user's alone afterwards; otherwise what to tell the user, once.
QString narrowFolder(const QString& folder);

// Whether Qt has somewhere to show windows: an X display, a Wayland display, or a
// platform named by QT_QPA_PLATFORM (offscreen, for example).
bool hasDesktopSession(const QString& display, const QString& waylandDisplay, const QString& qpaPlatform);
// The one line said when there is none.
QString noDesktopSessionText();

} // namespace CommandLine
