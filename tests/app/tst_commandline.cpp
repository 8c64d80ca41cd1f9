/*
 * Tests the command-line side of the two programs in two ways. Pure functions (option parsing,
 * folder checks and desktop-session detection) are called directly. The built programs are also
 * run as child processes under a controlled environment. runProgram waits for a program that
 * should end by itself and collects its exit code and output. startUntil runs the main program
 * offscreen and polls a condition on the installation folder or on stderr before killing it. The
 * fixture folders made in initTestCase (a plain file, a read-only folder and the temporary folder
 * itself) are shared by several tests and restored in cleanupTestCase.
 */
#include "app/commandline.h"
#include "settings/settings.h"
#include "setup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using Action = CommandLine::Options::Action;
using TestSupport::scalar;

namespace {

// Every file a laid-out installation folder must hold; laidOut needs all of them to exist before
// it counts a folder as laid out.
const QStringList kInstallFiles = {Settings::kPersonnelDb,     Settings::kAttendanceDb,
                                   Settings::kPersonnelPos,    Settings::kAttendancePos,
                                   Settings::kCurrentEmployee, Settings::kThisDepartment,
                                   Settings::kThisYear,        Settings::kStandardComments,
                                   Settings::kHelpModuleItem,  Settings::kHelpText};

bool isRoot() {
    // Uses the effective user id, so a program run under setuid counts as root too; root ignores
    // folder permissions, which is why some cases are skipped for it.
    return geteuid() == 0;
}

// The environment of a terminal without a desktop session and without STAVREL_DATA_DIR.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the data-folder variable as well keeps a value set in the test's own shell from
    // choosing the folder behind a test's back.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", CommandLine::kDataDirVariable})
        env.remove(QString::fromLatin1(name));
    return env;
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    // On the 60-second limit the process is killed and the returned Run keeps exitCode -1 and
    // empty output, so the comparison that follows fails instead of hanging.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash is reported as -1, never as the exit code a crashed process happens to carry, so a
    // crash cannot pass for an expected code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Starts the program offscreen on the installation folder and ends it once done() holds
// (or it has ended by itself). Whether it was still running then, and what it wrote to
// stderr.
struct Started {
    bool running = false;
    QString err;
};

Started startUntil(const QString& folder, const std::function<bool(const QString& err)>& done) {
    QProcessEnvironment env = withoutDisplay();
    // The offscreen platform lets the GUI program start without a display; the data folder goes in
    // through the environment because the program is started with no arguments.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(CommandLine::kDataDirVariable), folder);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(STAVREL_PROGRAM), QStringList{});
    Started started;
    // If the program cannot be started, running stays false, which the callers report with
    // whatever stderr holds.
    if (!program.waitForStarted()) return started;
    const auto finished = [&] {
        started.err += QString::fromLocal8Bit(program.readAllStandardError());
        // stderr is drained on every poll so done() always sees everything written so far; the
        // loop also stops once the program has ended by itself.
        return done(started.err) || program.state() == QProcess::NotRunning;
    };
    // the wait ends on what the program does; the time limit only keeps a broken build from
    // hanging the run
    for (int waited = 0; !finished() && waited < 60000; waited += 50)
        QTest::qWait(50);
    // The state is read before the kill, so running is true only if the program was still alive
    // when done() first held.
    started.running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    // Whatever the program wrote between the last poll and its end is collected too, so messages
    // printed just before the kill are not lost.
    started.err += QString::fromLocal8Bit(program.readAllStandardError());
    return started;
}

// The whole lines of the program's own in what it wrote to stderr (Qt adds notes of its own).
QStringList saidLines(const QString& err) {
    QStringList said;
    // Only pieces that a newline closes are kept: for "stavrel: a\nstavrel: b", split gives two
    // pieces but the count of newlines is 1, so only "stavrel: a" is taken and a line still being
    // written is left out.
    for (const QString& line : err.split(QLatin1Char('\n')).mid(0, err.count(QLatin1Char('\n'))))
        if (line.startsWith(QLatin1String("stavrel: "))) said << line;
    return said;
}

// This checks only that the files exist, not what they hold; callers use it as the signal that
// setup has finished.
bool laidOut(const QString& folder) {
    for (const QString& file : kInstallFiles)
        if (!QFileInfo::exists(Settings::path(folder, file))) return false;
    return true;
}

// Whether the started program has come as far as its main window: its daily copy is made.
bool showedTheMainWindow(const QString& folder) {
    // A Daily-* folder under Backups is taken as the sign that start-up has run past the point
    // where the daily copy is made.
    return !QDir(Settings::path(folder, QStringLiteral("Backups")))
                .entryList({"Daily-*"}, QDir::Dirs)
                .isEmpty();
}

bool matches(const QString& pattern, const QString& text) {
    // The anchored pattern must match the whole text, and DotMatchesEverything lets ".*" cross
    // newlines; an empty pattern therefore matches only empty output.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

} // namespace

class TstCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parseReadsTheOptions_data();
    void parseReadsTheOptions();

    void folderProblemTellsWhyAFolderCannotBeUsed_data();
    void folderProblemTellsWhyAFolderCannotBeUsed();
    void desktopSessionIsADisplayOrAPlatform();

    void programsAnswerOnATerminal_data();
    void programsAnswerOnATerminal();
    void firstStartLaysOutAnEmptyFolder();
    void pathFilesNameTheFolderOwnFiles_data();
    void pathFilesNameTheFolderOwnFiles();
    void setupLaysOutAFolderOfItsUserAlone_data();
    void setupLaysOutAFolderOfItsUserAlone();
    void startClosesAnOpenFolder();
    void folderOfAnotherUserIsToldOnce();

private:
    // A folder of fixtures: a plain file, a read-only folder and a writable one.
    QTemporaryDir m_dir;
    // A plain file, used where a folder is expected.
    QString m_file;
    // A folder its owner may read and enter but not write to.
    QString m_locked;
};

void TstCommandLine::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("plain.txt"));
    TestSupport::writeBytes(m_file, "not a folder");
    m_locked = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(m_locked));
    // With write permission removed, nothing can be created inside, which is the condition for the
    // read-only cases.
    QVERIFY(QFile::setPermissions(m_locked, QFile::ReadOwner | QFile::ExeOwner));
}

void TstCommandLine::cleanupTestCase() {
    // Write permission is given back so that QTemporaryDir can delete the locked folder and its
    // contents when the test object is destroyed.
    QFile::setPermissions(m_locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstCommandLine::parseReadsTheOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("env");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("error");

    const QString none;
    // With neither an option nor an environment value, dataDir stays empty; the user's default
    // folder is left to the program to choose.
    QTest::newRow("nothing: the user's data folder") << QStringList{} << none << Action::Run << none << none;
    QTest::newRow("version") << QStringList{"--version"} << none << Action::ShowVersion << none << none;
    QTest::newRow("help") << QStringList{"--help"} << none << Action::ShowHelp << none << none;
    QTest::newRow("short help") << QStringList{"-h"} << none << Action::ShowHelp << none << none;
    // --help wins over --version whatever their order, while an unknown option anywhere (see
    // "unknown option after help") still fails.
    QTest::newRow("help before version")
        << QStringList{"--version", "--help"} << none << Action::ShowHelp << none << none;
    QTest::newRow("option") << QStringList{"--data-dir", "/srv/office"} << none << Action::Run
                            << "/srv/office" << none;
    QTest::newRow("option with =") << QStringList{"--data-dir=/srv/office"} << none << Action::Run
                                   << "/srv/office" << none;
    // "office/../staff/" is cleaned to the absolute folder "staff" under the current folder, with
    // no trailing slash.
    QTest::newRow("relative folder made absolute")
        << QStringList{"--data-dir", "office/../staff/"} << none << Action::Run
        << QDir::current().absoluteFilePath(QStringLiteral("staff")) << none;
    QTest::newRow("environment") << QStringList{} << "/srv/env" << Action::Run << "/srv/env" << none;
    QTest::newRow("option wins over environment")
        << QStringList{"--data-dir", "/srv/office"} << "/srv/env" << Action::Run << "/srv/office" << none;
    QTest::newRow("last option wins") << QStringList{"--data-dir=/srv/a", "--data-dir", "/srv/b"} << none
                                      << Action::Run << "/srv/b" << none;
    // A folder given alongside --version is still read, even though that action does not use it.
    QTest::newRow("version with a folder") << QStringList{"--data-dir", "/srv/office", "--version"} << none
                                           << Action::ShowVersion << "/srv/office" << none;
    QTest::newRow("unknown option") << QStringList{"--data-dir", "/srv/office", "--demo"} << none
                                    << Action::Fail << none << "stavrel: unknown option '--demo'";
    QTest::newRow("unknown option after help")
        << QStringList{"--help", "-x"} << none << Action::Fail << none << "stavrel: unknown option '-x'";
    QTest::newRow("unexpected argument")
        << QStringList{"office"} << none << Action::Fail << none << "stavrel: unexpected argument 'office'";
    const QString noFolder = QStringLiteral("stavrel: the option --data-dir needs a folder");
    // A --data-dir with no value fails even when the environment names a folder, so a broken
    // command line never falls back to the environment.
    QTest::newRow("missing value") << QStringList{"--data-dir"} << "/srv/env" << Action::Fail << none
                                   << noFolder;
    // A following option is not taken as the folder value: "--version" after --data-dir leaves the
    // option without a folder.
    QTest::newRow("option for a value")
        << QStringList{"--data-dir", "--version"} << none << Action::Fail << none << noFolder;
    QTest::newRow("empty value") << QStringList{"--data-dir="} << none << Action::Fail << none << noFolder;
}

void TstCommandLine::parseReadsTheOptions() {
    QFETCH(QStringList, args);
    QFETCH(QString, env);
    QFETCH(Action, action);
    QFETCH(QString, dataDir);
    QFETCH(QString, error);
    const CommandLine::Options options = CommandLine::parse(args, env);
    QCOMPARE(options.action, action);
    QCOMPARE(options.error, error);
    // The folder is compared only for cases that do not fail, so a failing parse is free to leave
    // dataDir with any value.
    if (action != Action::Fail) QCOMPARE(options.dataDir, dataDir);
}

void TstCommandLine::folderProblemTellsWhyAFolderCannotBeUsed_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("asRoot"); // whether the case holds for root, who may write anywhere

    QTest::newRow("existing folder") << m_dir.path() << QString() << true;
    // A folder that does not exist yet is fine as long as it can be made under a writable
    // ancestor; "new" and "deeper" do not exist either.
    QTest::newRow("missing folder under a writable one")
        << m_dir.filePath(QStringLiteral("new/deeper/office")) << QString() << true;
    QTest::newRow("a file") << m_file << "it is not a folder" << true;
    QTest::newRow("under a file") << m_file + QStringLiteral("/office")
                                  << QStringLiteral("it cannot be made, as %1 is not a folder").arg(m_file)
                                  << true;
    // The read-only cases hold only for other users; for root the skip in the test function
    // applies.
    QTest::newRow("read-only folder") << m_locked << "the folder is not writable" << false;
    QTest::newRow("under a read-only folder")
        << m_locked + QStringLiteral("/a/office")
        << QStringLiteral("it cannot be made, as the folder %1 is not writable").arg(m_locked) << false;
}

void TstCommandLine::folderProblemTellsWhyAFolderCannotBeUsed() {
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QFETCH(bool, asRoot);
    // Cases that rely on permissions would give no problem for root, so they are skipped instead
    // of being expected to fail.
    if (!asRoot && isRoot()) QSKIP("root may write into a read-only folder");
    const QString found = CommandLine::folderProblem(folder);
    if (problem.isEmpty()) {
        QCOMPARE(found, QString());
    } else {
        // Every problem is wrapped in one line that names the folder; the row gives only the
        // reason after the colon.
        QCOMPARE(
            found,
            QStringLiteral("stavrel: cannot use %1 as the installation folder: %2").arg(folder, problem));
    }
    QVERIFY(!found.contains(QLatin1Char('\n')));
    // a check looks only: a missing folder is still missing
    QCOMPARE(QFileInfo::exists(folder), folder == m_dir.path() || folder == m_file || folder == m_locked);
}

void TstCommandLine::desktopSessionIsADisplayOrAPlatform() {
    // With all three values empty there is no session; any one of display, Wayland display or
    // platform being set is enough for one.
    QVERIFY(!CommandLine::hasDesktopSession({}, {}, {}));
    QVERIFY(CommandLine::hasDesktopSession(QStringLiteral(":0"), {}, {}));
    QVERIFY(CommandLine::hasDesktopSession({}, QStringLiteral("wayland-0"), {}));
    QVERIFY(CommandLine::hasDesktopSession({}, {}, QStringLiteral("offscreen")));
}

// Both programs run as a person would start them in a terminal without a desktop session.
void TstCommandLine::programsAnswerOnATerminal_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("envDataDir");
    QTest::addColumn<int>("exitCode");
    // Each output column is an anchored pattern of the whole stream (see matches), so an empty
    // value requires that nothing was written there.
    QTest::addColumn<QString>("out"); // patterns of the whole output
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("asRoot");

    const QString stavrel = QStringLiteral(STAVREL_PROGRAM);
    const QString setup = QStringLiteral(STAVREL_SETUP_PROGRAM);
    // The version string is escaped because its dots and any other characters are taken literally
    // in the patterns.
    const QString version = QRegularExpression::escape(QStringLiteral(STAVREL_VERSION));
    const QString usage =
        QStringLiteral("Usage: stavrel \\[--data-dir FOLDER\\] \\[--version\\] \\[--help\\]\n");
    const QString none;
    const QString missing = m_dir.filePath(QStringLiteral("never/made"));
    // Shared message for an unusable folder; paths put into it are escaped first because they are
    // used as patterns.
    const QString cannotUse = QStringLiteral("stavrel: cannot use %1 as the installation folder: %2\n");

    QTest::newRow("version") << stavrel << QStringList{"--version"} << none << 0
                             << "stavrel " + version + "\n"
                             << none << true;
    QTest::newRow("help") << stavrel << QStringList{"--help"} << none << 0
                          << usage + ".*\n  --data-dir FOLDER .*\n  --version .*\n  -h, --help .*" << none
                          << true;
    // Usage errors exit with 2 and print the error and then the usage line on stderr, while stdout
    // stays empty.
    QTest::newRow("unknown option") << stavrel << QStringList{"--demo"} << none << 2 << none
                                    << "stavrel: unknown option '--demo'\n" + usage << true;
    QTest::newRow("missing value") << stavrel << QStringList{"--data-dir"} << none << 2 << none
                                   << "stavrel: the option --data-dir needs a folder\n" + usage << true;
    QTest::newRow("folder is a file")
        << stavrel << QStringList{"--data-dir", m_file} << none << 2 << none
        << cannotUse.arg(QRegularExpression::escape(m_file), QStringLiteral("it is not a folder")) << true;
    // A bad folder named only in the environment is refused in the same way as one given by the
    // option.
    QTest::newRow("environment folder is a file")
        << stavrel << QStringList{} << m_file << 2 << none
        << cannotUse.arg(QRegularExpression::escape(m_file), QStringLiteral("it is not a folder")) << true;
    // The environment names a plain file, yet the message is about the option's folder: the option
    // replaces the environment value, which is never checked.
    QTest::newRow("option wins over a bad environment")
        << stavrel << QStringList{"--data-dir", m_locked + QStringLiteral("/office")} << m_file << 2 << none
        << cannotUse.arg(QRegularExpression::escape(m_locked + QStringLiteral("/office")),
                         QStringLiteral("it cannot be made, as the folder %1 is not writable")
                             .arg(QRegularExpression::escape(m_locked)))
        << false;
    QTest::newRow("read-only folder")
        << stavrel << QStringList{"--data-dir", m_locked} << none << 2 << none
        << cannotUse.arg(QRegularExpression::escape(m_locked), QStringLiteral("the folder is not writable"))
        << false;
    // The folder does not exist but could be made, so the folder check passes and the run ends
    // with 1 for lack of a desktop session; the check on "never" in the test function shows that
    // the folder was not made first.
    QTest::newRow("no desktop session") << stavrel << QStringList{"--data-dir", missing} << none << 1 << none
                                        << "stavrel: there is no desktop session [^\n]*\n"
                                        << true;

    QTest::newRow("setup version") << setup << QStringList{"--version"} << none << 0
                                   << "stavrel-setup " + version + "\n"
                                   << none << true;
    QTest::newRow("setup help")
        << setup << QStringList{"--help"} << none << 0
        << "usage: stavrel-setup FOLDER \\[--demo\\]\n.*--demo .*--version .*--help .*" << none << true;
    // An option the setup does not know, given after a valid folder, still fails with code 2 and
    // the usage line.
    QTest::newRow("setup unknown option") << setup << QStringList{missing, "--dmeo"} << none << 2 << none
                                          << "stavrel-setup: unknown option '--dmeo'\nusage: .*" << true;
    // With no folder argument only the usage line is printed, with no error line before it.
    QTest::newRow("setup without folder")
        << setup << QStringList{"--demo"} << none << 2 << none << "usage: stavrel-setup FOLDER \\[--demo\\]\n"
        << true;
}

void TstCommandLine::programsAnswerOnATerminal() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, envDataDir);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, asRoot);
    // The same skip as in folderProblemTellsWhyAFolderCannotBeUsed, for rows whose outcome relies
    // on a folder root could write into.
    if (!asRoot && isRoot()) QSKIP("root may write into a read-only folder");
    QProcessEnvironment env = withoutDisplay();
    // An empty column means the variable stays removed, as withoutDisplay left it.
    if (!envDataDir.isEmpty()) env.insert(QString::fromLatin1(CommandLine::kDataDirVariable), envDataDir);
    const Run run = runProgram(program, args, env);
    QCOMPARE(run.exitCode, exitCode);
    // The actual output is the failure message, so a mismatch shows what the program really wrote.
    QVERIFY2(matches(out, run.out), qPrintable(run.out));
    QVERIFY2(matches(err, run.err), qPrintable(run.err));
    // nothing is made by a run that did not start
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("never"))));
}

// The program started on a folder that does not exist lays out a new, empty installation
// folder (not the demo office) and goes on to its main window.
void TstCommandLine::firstStartLaysOutAnEmptyFolder() {
    // Neither "first" nor "Stavrel" exists, so the program has to make the whole path itself on
    // its first start.
    const QString folder = m_dir.filePath(QStringLiteral("first/Stavrel"));
    // the help text is the last file the setup writes, each file whole at once
    const Started started = startUntil(folder, [&](const QString&) { return laidOut(folder); });
    // The program must still be running after laying out the folder, that is, it went on towards
    // its main window instead of quitting.
    QVERIFY2(started.running, qPrintable(started.err));

    const QString personnelDb = Settings::path(folder, Settings::kPersonnelDb);
    const QString attendanceDb = Settings::path(folder, Settings::kAttendanceDb);
    // Both databases start with no employees and the attendance database with no records, which
    // tells an empty folder apart from the demo office.
    QCOMPARE(scalar(personnelDb, QStringLiteral("SELECT COUNT(*) FROM Personnel")).toInt(), 0);
    QCOMPARE(scalar(attendanceDb, QStringLiteral("SELECT COUNT(*) FROM Personnel")).toInt(), 0);
    QCOMPARE(scalar(attendanceDb, QStringLiteral("SELECT COUNT(*) FROM Attendance")).toInt(), 0);
    QCOMPARE(Settings::readFirstLine(folder, Settings::kCurrentEmployee), QString());
    // The personnel pointer file must lead back to the personnel database that was just laid out
    // in this folder.
    QCOMPARE(Settings::databasePath(folder, Settings::kPersonnelPos), personnelDb);
}

// Both programs name the new folder's database files by their bare names, read relative
// to the folder: right for a folder given relative to where they ran, and for a folder
// named in letters the settings files' code page lacks.
void TstCommandLine::pathFilesNameTheFolderOwnFiles_data() {
    QTest::addColumn<bool>("setup"); // the setup program, or the program's first start
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("relative"); // given relative to the working folder
    // A folder name made of non-Latin letters, so paths cannot be written in a single-byte code
    // page.
    const QString cyrillic = QString::fromUtf8("Отдел кадров");
    QTest::newRow("setup, relative folder") << true << "office" << true;
    QTest::newRow("setup, folder named in Cyrillic") << true << cyrillic << false;
    QTest::newRow("first start, relative folder") << false << "office" << true;
    QTest::newRow("first start, folder named in Cyrillic") << false << cyrillic << false;
}

void TstCommandLine::pathFilesNameTheFolderOwnFiles() {
    QFETCH(bool, setup);
    QFETCH(QString, folder);
    QFETCH(bool, relative);
    QTemporaryDir work;
    // The folder always lies inside the fresh temporary folder; a relative row hands over only its
    // bare name, which the program must resolve against its working folder.
    const QString absolute = work.filePath(folder);
    const QString given = relative ? folder : absolute;
    if (setup) {
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        // The setup runs with the temporary folder as its working folder, so a relative argument
        // resolves inside it.
        program.setWorkingDirectory(work.path());
        program.start(QStringLiteral(STAVREL_SETUP_PROGRAM), {given});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
    } else {
        const QString cwd = QDir::currentPath();
        // The started program inherits the test's current folder, so it is changed for the start
        // and put back before any check can end the test early.
        QVERIFY(QDir::setCurrent(work.path()));
        const Started started = startUntil(given, [&](const QString&) { return laidOut(absolute); });
        QDir::setCurrent(cwd);
        QVERIFY2(started.running, qPrintable(started.err));
    }
    // The pointer files hold just the bare database name ending in CR LF, with no folder part,
    // which is why a relative or Cyrillic folder cannot break them.
    QCOMPARE(TestSupport::fileBytes(Settings::path(absolute, Settings::kPersonnelPos)),
             QByteArray("Personnel.mdb\r\n"));
    QCOMPARE(TestSupport::fileBytes(Settings::path(absolute, Settings::kAttendancePos)),
             QByteArray("Attendance.mdb\r\n"));
    for (const QString& posFile : {Settings::kPersonnelPos, Settings::kAttendancePos}) {
        const QString named = Settings::databasePath(absolute, posFile);
        // Read back through the settings code, each pointer must lead to an existing file inside
        // the absolute folder.
        QVERIFY2(named.startsWith(absolute + QLatin1Char('/')) && QFileInfo(named).isFile(),
                 qPrintable(named));
    }
}

void TstCommandLine::setupLaysOutAFolderOfItsUserAlone_data() {
    QTest::addColumn<bool>("demo");
    // A folder made before is given permissions 0755 and a file with 0644, both readable by
    // others, to show that setup narrows what it finds too.
    QTest::addColumn<bool>("existing"); // a folder made before, open to others, with a file
    QTest::newRow("new folder") << false << false;
    QTest::newRow("new folder, demo office") << true << false;
    QTest::newRow("folder made before") << false << true;
}

void TstCommandLine::setupLaysOutAFolderOfItsUserAlone() {
    QFETCH(bool, demo);
    QFETCH(bool, existing);
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("office/Stavrel"));
    if (existing) {
        QVERIFY(QDir().mkpath(folder));
        TestSupport::writeBytes(folder + QStringLiteral("/notes.txt"), "kept");
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/notes.txt")).constData(), 0644) == 0);
    }
    QStringList args{folder};
    if (demo) args << QStringLiteral("--demo");
    // The setup is run with no display, as from a terminal; it needs none.
    const Run run = runProgram(QStringLiteral(STAVREL_SETUP_PROGRAM), args, withoutDisplay());
    QCOMPARE(run.exitCode, 0);
    // A clean setup writes nothing at all to stderr.
    QCOMPARE(run.err, QString());
    QVERIFY(laidOut(folder));
    // notPrivate lists entries others can reach; an empty list means the folder and everything in
    // it, including the kept notes file, belong to the user alone.
    QCOMPARE(TestSupport::notPrivate(folder), QStringList());
}

// An installation folder that another account on the computer can read, from an older
// version or made by hand, is closed to others at the start, with everything in it.
void TstCommandLine::startClosesAnOpenFolder() {
    const QString folder = m_dir.filePath(QStringLiteral("open/Stavrel"));
    // The folder is laid out in-process, without the demo office, before the program starts on it.
    QVERIFY(Setup::layOut(folder, false, nullptr));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Backups")));
    // A backup copy is added so that the narrowing has to reach files inside subfolders as well.
    TestSupport::writeBytes(folder + QStringLiteral("/Backups/Personnel-20200101-120000-000.mdb"), "copy");
    for (const QString& entry : TestSupport::notPrivate(folder)) {
        // Each entry ends in a space followed by one more field, which section drops, leaving the
        // path even if it has spaces itself.
        const QString path = entry.section(' ', 0, -2);
        // Folders get 0755 and files 0644, so every entry is open to other users for reading.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644) == 0);
    }
    // More entries are open than there are install files, so the check after the start covers the
    // Backups folder and its copy as well.
    QVERIFY(TestSupport::notPrivate(folder).size() > kInstallFiles.size());

    const Started started = startUntil(folder, [&](const QString&) { return showedTheMainWindow(folder); });
    QVERIFY2(started.running, qPrintable(started.err));
    // A successful narrowing is silent: no line of the program's own appears on stderr.
    QCOMPARE(saidLines(started.err), QStringList());
    QCOMPARE(TestSupport::notPrivate(folder), QStringList());
}

// A folder of another owner cannot be narrowed: the user is told once, at the start.
void TstCommandLine::folderOfAnotherUserIsToldOnce() {
    // Changing the owner of a file needs root; others skip.
    if (!isRoot()) QSKIP("only root can give a folder to another user");
    const QString folder = m_dir.filePath(QStringLiteral("theirs/Stavrel"));
    QVERIFY(Setup::layOut(folder, false, nullptr));
    const QByteArray native = QFile::encodeName(folder);
    QVERIFY(::chmod(native.constData(), 0755) == 0);
    // The folder is handed to uid and gid 65534 and left at 0755, so the program finds it open and
    // cannot change its permissions.
    QVERIFY(::chown(native.constData(), 65534, 65534) == 0);

    const QString told = QStringLiteral("stavrel: The installation folder %1 and the personal data in it can "
                                        "be read by other users of this computer. Its rights could not be "
                                        "narrowed to you alone: it belongs to another user, or its file "
                                        "system does not allow it.")
                             .arg(folder);
    const Started started = startUntil(
        folder, [&](const QString& err) { return !saidLines(err).isEmpty() || showedTheMainWindow(folder); });
    // the message box waits for the user before the main window shows
    QVERIFY2(started.running, qPrintable(started.err));
    // Exactly one line, with this exact text: the user is told once, not once per file or per
    // check.
    QCOMPARE(saidLines(started.err), QStringList{told});
    // The failed attempt leaves the folder's mode and owner exactly as they were set above.
    QCOMPARE(TestSupport::fileMode(folder), 0755);
    QCOMPARE(QFileInfo(folder).ownerId(), 65534u);
}

QTEST_MAIN(TstCommandLine)
#include "tst_commandline.moc"
