#include "app/personnelmenu.h"
#include "app/restorebackup.h"
#include "store/dailycopies.h"
#include "store/restorejournal.h"
#include "backupsupport.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace TestSupport;
using namespace BackupSupport;

namespace {

Screen* openFromMenu(PersonnelMenu& menu, const QString& item, const QString& screen) {
    menuAction(&menu, item)->trigger();
    Screen* window = ScreenRegistry::find(screen);
    return window && QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// Chooses a line of the list with the mouse.
void chooseLine(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(item->isSelected());
}

QStringList lines(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

const QString kPersonnelRows = "SELECT * FROM Personnel ORDER BY rowid";
const QString kAttendanceRows = "SELECT * FROM Attendance ORDER BY rowid";

// One employee with two attendance entries and the year's entitlement.
void addEmployee(const TestInstall& install, const QString& clockNo, const QString& surname) {
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo, Surname, FirstNames) VALUES (?1, ?2, 'Ann')",
         {clockNo, surname});
    addEntry(install.attendanceDb(), "3/2", "H", 7.5, "Away", clockNo, "2026");
    addEntry(install.attendanceDb(), "4/2", "S", 4, QVariant(), clockNo, "2026");
    addEntitlement(install.attendanceDb(), 200, clockNo, "2026");
}

// The files left beside the live ones by a restore.
QStringList besideTheFiles(const TestInstall& install) {
    return QDir(install.dir()).entryList({"*.restoring", "*.before-restore", "*.mdb.*"}, QDir::Files);
}

const QString kNothingRestored = "Error|Nothing was restored; the database files are as they were. ";

// A restore abandoned where it stands, as when the program is killed there.
struct Stopped {};

QString journalOf(const TestInstall& install) {
    return backups(install) + "/" + RestoreJournal::kJournalFile;
}

// The records of both files, after the engine's check of each.
QString state(const QString& personnelDb, const QString& attendanceDb) {
    QStringList out;
    for (const auto& [db, sql] :
         {std::pair{personnelDb, kPersonnelRows}, std::pair{attendanceDb, kAttendanceRows}}) {
        out << scalar(db, "PRAGMA integrity_check").toString();
        for (const QVariantList& row : rows(db, sql)) {
            QStringList fields;
            for (const QVariant& field : row)
                fields << field.toString();
            out << fields.join('|');
        }
    }
    return out.join('\n');
}

// The database files moved into a shared folder, the installation's paths made links to them.
QString linkToSharedFiles(const TestInstall& install) {
    const QString shared = install.path("shared");
    QDir().mkpath(shared);
    for (const QString& live : {install.personnelDb(), install.attendanceDb()}) {
        const QString target = shared + "/" + QFileInfo(live).fileName();
        QFile::rename(live, target);
        QFile::link(target, live);
    }
    return shared;
}

const QString kDaily = "/Daily-20261213-074512";
const QString kNotOurs =
    "The database file \"%1\" %2. It is not a database file of this system, or it is damaged.";

} // namespace

// The daily safety copies of the two database files and their restore.
class TstBackups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() {
        TestSupport::init();
        setClock("20261213-074512");
    }
    void cleanup() {
        TestSupport::cleanup();
        DailyCopies::setClock(nullptr);
        DailyCopies::setFaultHook(nullptr);
    }

    void copyNames_data();
    void copyNames();
    void newestFirstAndWhatGoes();
    void oneDailyCopyADay();
    void dailyCopyIsASoundCopyOfBothFiles();
    void dailyCopiesKeepTheNewestFourteen();
    void failedDailyCopyIsSaidOnce_data();
    void failedDailyCopyIsSaidOnce();
    void restoreBringsTheCopyBackAndCanBeUndone();
    void failedRestoreLeavesTheFilesAsTheyWere_data();
    void failedRestoreLeavesTheFilesAsTheyWere();
    void screenLayout();
    void restoreStoppedAtAnyStepIsFinishedOrUndoneAtTheStart_data();
    void restoreStoppedAtAnyStepIsFinishedOrUndoneAtTheStart();
    void restoreRefusesACopyOfOtherFiles_data();
    void restoreRefusesACopyOfOtherFiles();
    void restoreHonoursReadOnlyAndLinkedFiles_data();
    void restoreHonoursReadOnlyAndLinkedFiles();
    void repairCopiesAreListedAndRestoredAlone();
};

void TstBackups::copyNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isCopy");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("serial");
    QTest::newRow("daily") << "Daily-20261213-074512" << true << true << "20261213-074512" << 1;
    QTest::newRow("second of a second")
        << "Daily-20261213-074512-2" << true << true << "20261213-074512" << 2;
    QTest::newRow("before a restore")
        << "BeforeRestore-20270101-000000" << true << false << "20270101-000000" << 1;
    QTest::newRow("repair copy") << "Personnel-20261213-074512-123.mdb" << false << false << "" << 0;
    QTest::newRow("no such date") << "Daily-20261313-074512" << false << false << "" << 0;
    QTest::newRow("being written") << ".Daily-20261213-074512.partial-77" << false << false << "" << 0;
    QTest::newRow("other folder") << "Daily-notes" << false << false << "" << 0;
}

void TstBackups::copyNames() {
    QFETCH(QString, name);
    QFETCH(bool, isCopy);
    QFETCH(bool, daily);
    QFETCH(QString, stamp);
    QFETCH(int, serial);
    const auto copy = DailyCopies::parseName(name);
    QCOMPARE(copy.has_value(), isCopy);
    if (!isCopy) return;
    QCOMPARE(copy->kind, daily ? DailyCopies::Kind::Daily : DailyCopies::Kind::BeforeRestore);
    QCOMPARE(copy->when, at(stamp));
    QCOMPARE(copy->serial, serial);
    QCOMPARE(DailyCopies::folderName(copy->kind, copy->when, copy->serial), name);
}

void TstBackups::newestFirstAndWhatGoes() {
    QStringList names{"Notes", "BeforeRestore-20261212-090000", "Personnel-20261213-074512-123.mdb"};
    for (int day = 1; day <= 16; ++day)
        names << QStringLiteral("Daily-202612%1-080000").arg(day, 2, 10, QChar('0'));
    names << "Daily-20261216-080000-2";
    const QList<DailyCopies::CopyName> listed = DailyCopies::newestFirst(names);
    QCOMPARE(listed.size(), 18);
    QCOMPARE(listed[0].name, QStringLiteral("Daily-20261216-080000-2"));
    QCOMPARE(listed[1].name, QStringLiteral("Daily-20261216-080000"));
    QCOMPARE(listed[5].name, QStringLiteral("BeforeRestore-20261212-090000"));
    QCOMPARE(listed.last().name, QStringLiteral("Daily-20261201-080000"));
    // seventeen daily copies: the three oldest go, nothing else does
    QCOMPARE(DailyCopies::toPrune(names, DailyCopies::Kind::Daily),
             QStringList({"Daily-20261201-080000", "Daily-20261202-080000", "Daily-20261203-080000"}));
    QVERIFY(DailyCopies::toPrune(names, DailyCopies::Kind::BeforeRestore).isEmpty());
    QVERIFY(DailyCopies::hasDailyCopyOf(names, QDate(2026, 12, 5)));
    QVERIFY(!DailyCopies::hasDailyCopyOf(names, QDate(2026, 12, 17)));
    // a copy taken before a restore is no copy of the day
    QVERIFY(!DailyCopies::hasDailyCopyOf({"BeforeRestore-20261217-090000"}, QDate(2026, 12, 17)));
}

void TstBackups::oneDailyCopyADay() {
    TestInstall install;
    QVERIFY(start(install));
    QCOMPARE(backupsEntries(install), QStringList{"Daily-20261213-074512"});
    // the main window's later activations make none
    {
        PersonnelMenu menu(install.dir());
        setClock("20261214-080000");
        QVERIFY(showActive(&menu));
        QCOMPARE(backupsEntries(install).size(), 2);
        QVERIFY(openFromMenu(menu, "mnuRestoreBackup", "RestoreBackup"));
        setClock("20261215-080000");
        QVERIFY(showActive(&menu));
    }
    QCOMPARE(backupsEntries(install), QStringList({"Daily-20261213-074512", "Daily-20261214-080000"}));
    // a second start of the same day makes none, a start of a later day one
    setClock("20261214-235959");
    QVERIFY(start(install));
    QCOMPARE(backupsEntries(install).size(), 2);
    setClock("20261216-000001");
    QVERIFY(start(install));
    QCOMPARE(backupsEntries(install),
             QStringList({"Daily-20261213-074512", "Daily-20261214-080000", "Daily-20261216-000001"}));
    QVERIFY(Dialogs::records().isEmpty());
}

void TstBackups::dailyCopyIsASoundCopyOfBothFiles() {
    TestInstall install(true);
    addEmployee(install, "9001", "Bell");
    QVERIFY(start(install));
    const QString copy = backups(install) + "/Daily-20261213-074512";
    QCOMPARE(QDir(copy).entryList(QDir::Files), QStringList({"Attendance.mdb", "Personnel.mdb"}));
    for (const auto& [live, copied] : {std::pair{install.personnelDb(), copy + "/Personnel.mdb"},
                                       std::pair{install.attendanceDb(), copy + "/Attendance.mdb"}}) {
        QCOMPARE(scalar(copied, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const QString everything = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
        QCOMPARE(rows(copied, everything), rows(live, everything));
        for (const QVariantList& table : rows(live, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
            const QString all = "SELECT * FROM " + table[0].toString() + " ORDER BY rowid";
            QCOMPARE(rows(copied, all), rows(live, all));
        }
    }
    QVERIFY(scalar(copy + "/Attendance.mdb", "SELECT count(*) FROM Attendance").toInt() > 3);
}

void TstBackups::dailyCopiesKeepTheNewestFourteen() {
    TestInstall install;
    const QString folder = backups(install);
    // fourteen daily copies of earlier days, two taken before restores, a repair's copy, a
    // folder of the user's and a daily copy that a program stopped while writing it
    QStringList others{"BeforeRestore-20200101-120000", "BeforeRestore-20200102-120000", "Mine",
                       "Personnel-20200101-120000-000.mdb"};
    for (int day = 1; day <= 14; ++day)
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Daily-202001%1-120000").arg(day, 2, 10, QChar('0'))));
    for (const QString& other : others)
        if (other.endsWith(".mdb"))
            writeBytes(folder + "/" + other, "repair copy");
        else
            QVERIFY(QDir().mkpath(folder + "/" + other));
    QVERIFY(QDir().mkpath(folder + "/.Daily-20200103-120000.partial-77"));
    QVERIFY(start(install));
    QStringList expected = others;
    for (int day = 2; day <= 14; ++day)
        expected << QStringLiteral("Daily-202001%1-120000").arg(day, 2, 10, QChar('0'));
    expected << "Daily-20261213-074512";
    expected.sort();
    QCOMPARE(backupsEntries(install), expected);
    QCOMPARE(fileBytes(folder + "/Personnel-20200101-120000-000.mdb"), QByteArray("repair copy"));
}

void TstBackups::failedDailyCopyIsSaidOnce_data() {
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("why");
    QTest::newRow("Backups is a file") << "Backups"
                                       << "The folder \"%1/Backups\" could not be made.";
    QTest::newRow("personnel file missing") << "Personnel.mdb"
                                            << "The database file \"%1/Personnel.mdb\" does not exist.";
    QTest::newRow("attendance file no database")
        << "Attendance.mdb"
        << "The database file \"%1/Attendance.mdb\" could not be copied: file is not a database";
}

void TstBackups::failedDailyCopyIsSaidOnce() {
    QFETCH(QString, spoil);
    QFETCH(QString, why);
    TestInstall install;
    if (spoil == "Personnel.mdb")
        QVERIFY(QFile::remove(install.personnelDb()));
    else
        writeBytes(install.path(spoil), QByteArray(4096, 'x'));
    PersonnelMenu menu(install.dir());
    Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(showActive(&menu));
    QCOMPARE(prompts(),
             QStringList{"Error|The daily safety copy of the database files could not be made; the "
                         "program works on without it.\n\n" +
                         why.arg(install.dir())});
    // nothing that looks like a copy, nothing half written
    if (spoil != "Backups") QVERIFY(backupsEntries(install).isEmpty());
    // the menu works on, and the failure is not said again
    Screen* screen = openFromMenu(menu, "mnuRestoreBackup", "RestoreBackup");
    QVERIFY(screen);
    QCOMPARE(child<QListWidget>(screen, "lstBackups")->count(), 0);
    QVERIFY(showActive(&menu));
    QVERIFY(openFromMenu(menu, "mnuDataBaseRepair", "StavrelRepair"));
    QCOMPARE(prompts().size(), 1);
}

void TstBackups::restoreBringsTheCopyBackAndCanBeUndone() {
    TestInstall install;
    addEmployee(install, "1", "Bell");
    const QList<QVariantList> personnel = rows(install.personnelDb(), kPersonnelRows);
    const QList<QVariantList> attendance = rows(install.attendanceDb(), kAttendanceRows);
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    // the employee and the entries deleted after the day's copy, while a screen holds the files
    exec(install.personnelDb(), "DELETE FROM Personnel");
    exec(install.attendanceDb(), "DELETE FROM Attendance");
    QVERIFY(openFromMenu(menu, "mnuPersonnelRecords", "Personnel"));
    QVERIFY(openFromMenu(menu, "mnuDepartments", "Departments"));

    setClock("20261213-090000");
    Screen* screen = openFromMenu(menu, "mnuRestoreBackup", "RestoreBackup");
    QVERIFY(screen);
    auto* list = child<QListWidget>(screen, "lstBackups");
    auto* restore = child<QPushButton>(screen, "cmdRestore");
    QCOMPARE(lines(list), QStringList{"13/12/2026 07:45:12  Daily copy: 1 employee, 3 attendance entries"});
    QVERIFY(!restore->isEnabled());
    chooseLine(list, 0);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(restore);
    // each path on a line of its own
    const QString files = install.personnelDb() + "\n" + install.attendanceDb();
    QCOMPARE(
        prompts(),
        QStringList(
            {"Restore Backup|Put the copy of 13/12/2026 07:45:12 in place of these database files?\n\n" +
                 files +
                 "\n\nThe files as they are now are copied into the Backups folder first, and "
                 "every other open screen is closed.",
             "Restore Backup|The copy of 13/12/2026 07:45:12 is now in place of these database files:\n\n" +
                 files +
                 "\n\nThe files as they were are kept in the Backups folder as "
                 "\"BeforeRestore-20261213-090000\": restoring that copy undoes this restore."}));
    QCOMPARE(rows(install.personnelDb(), kPersonnelRows), personnel);
    QCOMPARE(rows(install.attendanceDb(), kAttendanceRows), attendance);
    QVERIFY(besideTheFiles(install).isEmpty());
    // the other screens were closed; opened again, they read the restored files
    QVERIFY(!ScreenRegistry::find("Personnel"));
    QVERIFY(!ScreenRegistry::find("Departments"));
    QCOMPARE(lines(list),
             QStringList({"13/12/2026 09:00:00  Before a restore: 0 employees, 0 attendance entries",
                          "13/12/2026 07:45:12  Daily copy: 1 employee, 3 attendance entries"}));
    Screen* records = openFromMenu(menu, "mnuPersonnelRecords", "Personnel");
    QVERIFY(records);
    QCOMPARE(child<QLineEdit>(records, "txtSurname")->text(), QStringLiteral("Bell"));

    // the restore undone: the copy of the files as they were put back
    Dialogs::clearRecords();
    QVERIFY(activate(screen));
    chooseLine(list, 0);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(restore);
    QCOMPARE(prompts().size(), 2);
    QVERIFY(prompts().last().contains("\"BeforeRestore-20261213-090000-2\""));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Attendance").toInt(), 0);
    QVERIFY(!ScreenRegistry::find("Personnel"));
    QCOMPARE(list->count(), 3);
    // answered No, nothing happens
    Dialogs::clearRecords();
    chooseLine(list, 2);
    Dialogs::queueAnswer(MsgAnswer::No);
    click(restore);
    QCOMPARE(prompts().size(), 1);
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(list->count(), 3);
}

void TstBackups::failedRestoreLeavesTheFilesAsTheyWere_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("file"); // the live file whose step fails
    QTest::addColumn<QString>("why");
    QTest::newRow("second copy") << "copy"
                                 << "Attendance.mdb"
                                 << "The copy could not be written beside \"%A\": No space left on device";
    QTest::newRow("second file kept") << "keep"
                                      << "Attendance.mdb"
                                      << "\"%A\" could not be kept beside it: No space left on device";
    QTest::newRow("first rename") << "rename"
                                  << "Personnel.mdb"
                                  << "\"%P\" could not be replaced: No space left on device";
    QTest::newRow("second rename") << "rename"
                                   << "Attendance.mdb"
                                   << "\"%A\" could not be replaced: No space left on device. \"%P\", "
                                      "replaced already, has been put back.";
    QTest::newRow("damaged copy") << ""
                                  << "Attendance.mdb"
                                  << "The copy \"%C/Attendance.mdb\" cannot be used: file is not a database";
}

void TstBackups::failedRestoreLeavesTheFilesAsTheyWere() {
    QFETCH(QString, step);
    QFETCH(QString, file);
    QFETCH(QString, why);
    TestInstall install;
    addEmployee(install, "1", "Bell");
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    const QString copy = backups(install) + "/Daily-20261213-074512";
    addEmployee(install, "2", "Carr");
    const QByteArray personnel = fileBytes(install.personnelDb());
    const QByteArray attendance = fileBytes(install.attendanceDb());
    if (step.isEmpty()) writeBytes(copy + "/" + file, QByteArray(4096, 'x'));
    QStringList steps;
    DailyCopies::setFaultHook([&](const QString& at, const QString& target) {
        steps << at + " " + QFileInfo(target).fileName();
        const bool fails = at == step && QFileInfo(target).fileName().startsWith(file);
        return fails ? QStringLiteral("No space left on device") : QString();
    });

    Screen* screen = openFromMenu(menu, "mnuRestoreBackup", "RestoreBackup");
    QVERIFY(screen);
    chooseLine(child<QListWidget>(screen, "lstBackups"), 0);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdRestore"));
    why.replace("%A", install.attendanceDb()).replace("%P", install.personnelDb()).replace("%C", copy);
    QCOMPARE(prompts().size(), 2);
    QCOMPARE(prompts().last(), kNothingRestored + why);
    QCOMPARE(fileBytes(install.personnelDb()), personnel);
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
    QVERIFY(besideTheFiles(install).isEmpty());
    if (step == "rename" && file == "Attendance.mdb")
        QVERIFY(steps.indexOf("put back Personnel.mdb") > steps.indexOf("rename Attendance.mdb"));
    // the screens read the files as they are
    Screen* records = openFromMenu(menu, "mnuPersonnelRecords", "Personnel");
    QVERIFY(records);
    QCOMPARE(scalar(install.personnelDb(), "SELECT group_concat(Surname) FROM Personnel").toString(),
             QStringLiteral("Bell,Carr"));
}

void TstBackups::screenLayout() {
    TestInstall install;
    for (int day = 1; day <= 12; ++day) {
        setClock(QStringLiteral("202612%1-235959").arg(day, 2, 10, QChar('0')));
        QVERIFY(start(install));
    }
    QVERIFY(QFile::remove(backups(install) + "/Daily-20261201-235959/Attendance.mdb"));
    Screen* screen = ScreenRegistry::show("RestoreBackup", install.dir());
    QVERIFY(showActive(screen));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Restore Backup"));
    auto* list = child<QListWidget>(screen, "lstBackups");
    QCOMPARE(list->count(), 12);
    QCOMPARE(list->item(0)->text(), "12/12/2026 23:59:59  Daily copy: 0 employees, 0 attendance entries");
    QCOMPARE(list->item(11)->text(),
             QStringLiteral("01/12/2026 23:59:59  Daily copy: cannot be read (Attendance.mdb is missing)"));
    // every control inside the window, none over another, every caption whole
    QList<QWidget*> controls{child<QLabel>(screen, "lblBackups"), list,
                             child<QPushButton>(screen, "cmdRestore"),
                             child<QPushButton>(screen, "cmdClose")};
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->text() == "Help") controls << label;
    QCOMPARE(controls.size(), 5);
    for (QWidget* control : controls) {
        QVERIFY2(screen->rect().contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget* other : controls)
            QVERIFY(other == control || !control->geometry().intersects(other->geometry()));
        const QString text = control->property("text").toString();
        if (!text.isEmpty())
            QVERIFY2(control->fontMetrics().horizontalAdvance(text) <= control->contentsRect().width(),
                     qPrintable(text));
    }
    QVERIFY(list->viewport()->width() >= list->fontMetrics().horizontalAdvance(list->item(0)->text()));
}

void TstBackups::restoreStoppedAtAnyStepIsFinishedOrUndoneAtTheStart_data() {
    QTest::addColumn<QString>("layout");
    QTest::newRow("both files") << "files";
    QTest::newRow("paths that are links") << "linked";
    QTest::newRow("a repair's copy of one file") << "repair copy";
}

// The restore stopped before each of its steps in turn, as a kill stops it, and the program
// started again: the files are wholly restored or wholly as before, never half, and nothing
// of the restore is left but the copy of the files as they were.
void TstBackups::restoreStoppedAtAnyStepIsFinishedOrUndoneAtTheStart() {
    QFETCH(QString, layout);
    bool undone = false, finished = false;
    for (int stopAt = 1;; ++stopAt) {
        TestInstall install;
        addEmployee(install, "1", "Bell");
        QVERIFY(start(install));
        addEmployee(install, "2", "Carr");
        const QString copyFolder = backups(install) + kDaily;
        DailyCopies::CopyFiles copy{copyFolder + "/Personnel.mdb", copyFolder + "/Attendance.mdb"};
        QString folder = install.dir(); // where the files themselves are
        if (layout == "linked") folder = linkToSharedFiles(install);
        if (layout == "repair copy") {
            copy = {backups(install) + "/Personnel-20261213-034512-123.mdb", {}};
            QVERIFY(QFile::copy(copyFolder + "/Personnel.mdb", copy.personnel));
        }
        const QString before = state(install.personnelDb(), install.attendanceDb());
        const QString after =
            state(copy.personnel, copy.attendance.isEmpty() ? install.attendanceDb() : copy.attendance);

        int steps = 0;
        DailyCopies::setFaultHook([&](const QString&, const QString&) -> QString {
            if (++steps == stopAt) throw Stopped{};
            return {};
        });
        QString safetyCopy, error;
        bool stopped = false;
        try {
            QVERIFY2(DailyCopies::restore(copy, install.personnelDb(), install.attendanceDb(),
                                          backups(install), &safetyCopy, &error),
                     qPrintable(error));
        } catch (const Stopped&) {
            stopped = true;
        }
        DailyCopies::setFaultHook(nullptr);
        if (stopped) {
            // the next start
            Dialogs::clearRecords();
            const bool journalLeft = QFileInfo::exists(journalOf(install));
            if (journalLeft) Dialogs::queueAnswer(MsgAnswer::Ok);
            RestoreBackup::finishInterrupted(install.dir());
            const QString now = state(install.personnelDb(), install.attendanceDb());
            const QString told = prompts().value(0);
            const QString stoppedText =
                "Restore Backup|A restore of the database files was left midway when the program stopped. ";
            // without a journal, the restore had not begun or was done but for syncing its end
            if (journalLeft)
                QCOMPARE(told, stoppedText + (now == after ? "It has been finished: the copy is in place of "
                                                             "the database files."
                                                           : "It has been undone: the database files are as "
                                                             "they were before it."));
            QVERIFY2(now == before || now == after, qPrintable(QString::number(stopAt)));
            // once a stop is finished, every later one is too
            QVERIFY2(now == after || !finished, qPrintable(QString::number(stopAt)));
            finished = finished || now == after;
            undone = undone || (journalLeft && now == before);
        } else {
            QCOMPARE(state(install.personnelDb(), install.attendanceDb()), after);
        }
        QVERIFY(!QFileInfo::exists(journalOf(install)));
        QVERIFY(!QFileInfo::exists(journalOf(install) + ".new"));
        QCOMPARE(QDir(folder).entryList({"*.restoring", "*.before-restore"}, QDir::Files), QStringList());
        if (layout == "linked")
            QVERIFY(QFileInfo(install.personnelDb()).isSymLink() &&
                    QFileInfo(install.attendanceDb()).isSymLink());
        // the copy of the files as they were is never lost
        const QString kept = backups(install) + "/BeforeRestore-20261213-074512";
        QCOMPARE(state(kept + "/Personnel.mdb", kept + "/Attendance.mdb"), before);
        if (!stopped) break;
    }
    QVERIFY(undone);
    QVERIFY(finished);
}

void TstBackups::restoreRefusesACopyOfOtherFiles_data() {
    QTest::addColumn<QString>("file"); // the file of the copy that is spoiled
    QTest::addColumn<QString>("sql");  // none: the copy's two files swapped
    QTest::addColumn<QString>("lacks");
    QTest::newRow("no table of its own") << "Personnel.mdb"
                                         << "DROP TABLE Personnel"
                                         << "has no table \"Personnel\"";
    QTest::newRow("a named index missing") << "Attendance.mdb"
                                           << "DROP INDEX ClockNoYear"
                                           << "has no index \"ClockNoYear\" on table \"Attendance\"";
    QTest::newRow("the two files swapped") << "Attendance.mdb"
                                           << ""
                                           << "has no table \"Attendance\"";
}

void TstBackups::restoreRefusesACopyOfOtherFiles() {
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QString, lacks);
    TestInstall install;
    addEmployee(install, "1", "Bell");
    QVERIFY(start(install));
    const QString copy = backups(install) + kDaily;
    if (sql.isEmpty()) {
        QVERIFY(QFile::rename(copy + "/Personnel.mdb", copy + "/swap"));
        QVERIFY(QFile::rename(copy + "/Attendance.mdb", copy + "/Personnel.mdb"));
        QVERIFY(QFile::rename(copy + "/swap", copy + "/Attendance.mdb"));
    } else {
        exec(copy + "/" + file, sql);
    }
    const QByteArray personnel = fileBytes(install.personnelDb());
    const QByteArray attendance = fileBytes(install.attendanceDb());
    Screen* screen = ScreenRegistry::show("RestoreBackup", install.dir());
    QVERIFY(showActive(screen));
    auto* list = child<QListWidget>(screen, "lstBackups");
    QCOMPARE(lines(list), QStringList{"13/12/2026 07:45:12  Daily copy: cannot be read (" +
                                      kNotOurs.arg(file, lacks) + ")"});
    chooseLine(list, 0);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdRestore"));
    const QString path = copy + "/" + file;
    QCOMPARE(prompts().last(),
             kNothingRestored + "The copy \"" + path + "\" cannot be used: " + kNotOurs.arg(path, lacks));
    QCOMPARE(fileBytes(install.personnelDb()), personnel);
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
    QCOMPARE(backupsEntries(install), QStringList{kDaily.mid(1)});
}

void TstBackups::restoreHonoursReadOnlyAndLinkedFiles_data() {
    QTest::addColumn<QString>("readOnly"); // the live file that may not be written; none: linked paths
    QTest::newRow("read-only personnel file") << "Personnel.mdb";
    QTest::newRow("read-only attendance file") << "Attendance.mdb";
    QTest::newRow("paths that are links to shared files") << "";
}

void TstBackups::restoreHonoursReadOnlyAndLinkedFiles() {
    QFETCH(QString, readOnly);
    TestInstall install;
    addEmployee(install, "1", "Bell");
    QVERIFY(start(install));
    addEmployee(install, "2", "Carr");
    const QString shared = readOnly.isEmpty() ? linkToSharedFiles(install) : QString();
    const QFile::Permissions locked = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!readOnly.isEmpty()) QVERIFY(QFile::setPermissions(install.path(readOnly), locked));
    const QString before = state(install.personnelDb(), install.attendanceDb());
    const QByteArray personnel = fileBytes(install.personnelDb());
    const QByteArray attendance = fileBytes(install.attendanceDb());

    Screen* screen = ScreenRegistry::show("RestoreBackup", install.dir());
    QVERIFY(showActive(screen));
    chooseLine(child<QListWidget>(screen, "lstBackups"), 0);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdRestore"));
    if (!readOnly.isEmpty()) {
        QCOMPARE(prompts().last(), kNothingRestored + "The database file \"" + install.path(readOnly) +
                                       "\" is read-only, so it cannot be restored.");
        QCOMPARE(fileBytes(install.personnelDb()), personnel);
        QCOMPARE(fileBytes(install.attendanceDb()), attendance);
        QCOMPARE(QFile::permissions(install.path(readOnly)) & ~(QFile::ReadUser | QFile::WriteUser), locked);
        QCOMPARE(backupsEntries(install), QStringList{kDaily.mid(1)});
        return;
    }
    // restored into the shared files the links name; the links stay links
    QVERIFY(prompts().last().startsWith("Restore Backup|The copy of 13/12/2026 07:45:12 is now in place"));
    const QString copy = backups(install) + kDaily;
    QCOMPARE(state(shared + "/Personnel.mdb", shared + "/Attendance.mdb"),
             state(copy + "/Personnel.mdb", copy + "/Attendance.mdb"));
    QVERIFY(before != state(shared + "/Personnel.mdb", shared + "/Attendance.mdb"));
    for (const QString& live : {install.personnelDb(), install.attendanceDb()})
        QCOMPARE(QFileInfo(live).symLinkTarget(), shared + "/" + QFileInfo(live).fileName());
    QCOMPARE(QDir(shared).entryList(QDir::Files), QStringList({"Attendance.mdb", "Personnel.mdb"}));
}

// The repair's copies of single files are listed among the others and put back alone.
void TstBackups::repairCopiesAreListedAndRestoredAlone() {
    TestInstall install;
    addEmployee(install, "1", "Bell");
    QVERIFY(start(install));
    const QString copy = backups(install) + kDaily;
    QVERIFY(QFile::copy(copy + "/Personnel.mdb", backups(install) + "/Personnel-20261213-034512-123.mdb"));
    QVERIFY(QFile::copy(copy + "/Attendance.mdb", backups(install) + "/Attendance-20261213-034513-001.mdb"));
    addEmployee(install, "2", "Carr");
    const QList<QVariantList> attendance = rows(install.attendanceDb(), kAttendanceRows);

    Screen* screen = ScreenRegistry::show("RestoreBackup", install.dir());
    QVERIFY(showActive(screen));
    auto* list = child<QListWidget>(screen, "lstBackups");
    QCOMPARE(lines(list),
             QStringList({"13/12/2026 07:45:12  Daily copy: 1 employee, 3 attendance entries",
                          "13/12/2026 03:45:13  Before a repair: Attendance.mdb, 3 attendance entries",
                          "13/12/2026 03:45:12  Before a repair: Personnel.mdb, 1 employee"}));
    chooseLine(list, 2);
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdRestore"));
    QCOMPARE(
        prompts(),
        QStringList({"Restore Backup|Put the copy of Personnel.mdb taken before a repair on 13/12/2026 "
                     "03:45:12 in place of this database file?\n\n" +
                         install.personnelDb() +
                         "\n\nThe files as they are now are copied into the Backups folder first, and "
                         "every other open screen is closed.",
                     "Restore Backup|The copy of Personnel.mdb taken before a repair on 13/12/2026 "
                     "03:45:12 is now in place of this database file:\n\n" +
                         install.personnelDb() +
                         "\n\nThe files as they were are kept in the Backups folder as "
                         "\"BeforeRestore-20261213-074512\": restoring that copy undoes this restore."}));
    QCOMPARE(scalar(install.personnelDb(), "SELECT group_concat(Surname) FROM Personnel").toString(),
             QStringLiteral("Bell"));
    QCOMPARE(rows(install.attendanceDb(), kAttendanceRows), attendance);
    QCOMPARE(scalar(backups(install) + "/BeforeRestore-20261213-074512/Personnel.mdb",
                    "SELECT group_concat(Surname) FROM Personnel")
                 .toString(),
             QStringLiteral("Bell,Carr"));
    QVERIFY(besideTheFiles(install).isEmpty());
}

QTEST_MAIN(TstBackups)
#include "tst_backups.moc"
