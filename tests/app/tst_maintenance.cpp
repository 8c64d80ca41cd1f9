#include "app/maintenancescreen.h"
#include "app/personnelmenu.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>

using namespace TestSupport;

namespace {
const QString kWarning = QStringLiteral("IT IS IMPORTANT TO CREATE A    BACKUP COPY OF THE LIVE VERSION OF "
                                        "PERSONNEL.MDB AND ATTENDANCE.MDB BEFORE RUNNING THIS PROCEDURE ");

// The screen opened from its menu item, as a user opens it.
Screen* openFromMenu(PersonnelMenu& menu, const QString& item, const QString& screen) {
    menuAction(&menu, item)->trigger();
    Screen* window = ScreenRegistry::find(screen);
    // a window that does not become active is no window the test can use
    return window && QTest::qWaitForWindowActive(window) ? window : nullptr;
}

void clickRepair(Screen* screen, int answers) {
    for (int i = 0; i < answers; ++i)
        Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdActionRepair"));
}

void clickCompact(Screen* screen, int answers) {
    for (int i = 0; i < answers; ++i)
        Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(screen, "cmdActionCompactDatabase"));
}

QStringList backups(const TestInstall& install, const QString& prefix) {
    return QDir(install.path("Backups")).entryList({prefix + "-*"}, QDir::Files, QDir::Name);
}

QString failure(int number, const QString& description) {
    return QStringLiteral("Stavrel|Repair unsuccessful!\rError number: %1\r%2").arg(number).arg(description);
}
} // namespace

// The repair and compaction screens on the two database files.
class TstMaintenance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void screensShowTheWarning_data();
    void screensShowTheWarning();
    void repairOfTwoSoundFiles();
    void damagedPersonnelFileIsRebuiltFromWhatCanBeRead();
    void personnelFileThatCannotBeRepaired_data();
    void personnelFileThatCannotBeRepaired();
    void fileHeldByAnOpenScreenIsNotRepaired();
    void safetyCopiesKeepTheNewestTen();
    void compactionWritesBothCopies();
    void compactionStopsAtTheFirstFailure();
    void liveFileInTheCopysPlaceIsNotCompacted();
};

void TstMaintenance::screensShowTheWarning_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("buttonCaption");
    QTest::newRow("repair") << "mnuDataBaseRepair"
                            << "StavrelRepair"
                            << "Repair DataBases"
                            << "cmdActionRepair"
                            << "Action Repair";
    QTest::newRow("compact") << "mnuCompactDatabase"
                             << "StavrelCompact"
                             << "Compact Databases"
                             << "cmdActionCompactDatabase"
                             << "Compact Database";
}

void TstMaintenance::screensShowTheWarning() {
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, buttonCaption);
    TestInstall install;
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    Screen* window = openFromMenu(menu, item, screen);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(child<QPushButton>(window, button)->text(), buttonCaption);
    auto* warning = child<QLabel>(window, "Label1");
    QCOMPARE(warning->text(), kWarning);
    QVERIFY(warning->isVisible());
    // the whole warning fits its label
    const QRect needed = warning->fontMetrics().boundingRect(warning->contentsRect(),
                                                             Qt::AlignCenter | Qt::TextWordWrap, kWarning);
    QVERIFY2(warning->contentsRect().contains(needed), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                                      .arg(needed.width())
                                                                      .arg(needed.height())
                                                                      .arg(warning->width())
                                                                      .arg(warning->height())));
    QCOMPARE(child<QWidget>(window, "txtPersonnel")->property("text").toString(), install.personnelDb());
    QCOMPARE(child<QWidget>(window, "txtAttendance")->property("text").toString(), install.attendanceDb());
    QVERIFY(!child<QWidget>(window, "txtPersonnel")->isVisible());
}

void TstMaintenance::repairOfTwoSoundFiles() {
    TestInstall install(true);
    const QByteArray personnel = fileBytes(install.personnelDb());
    const QByteArray attendance = fileBytes(install.attendanceDb());
    Screen* screen = ScreenRegistry::show("StavrelRepair", install.dir());
    QVERIFY(showActive(screen));
    clickRepair(screen, 2);
    QCOMPARE(prompts(), QStringList({"Stavrel|" + install.personnelDb() + " End of repair procedure!",
                                     "Stavrel|" + install.attendanceDb() + " End of repair procedure!"}));
    QCOMPARE(fileBytes(install.personnelDb()), personnel);
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
    // a dated safety copy of each, byte for byte
    const QStringList personnelCopies = backups(install, "Personnel");
    const QStringList attendanceCopies = backups(install, "Attendance");
    QCOMPARE(personnelCopies.size(), 1);
    QCOMPARE(attendanceCopies.size(), 1);
    QVERIFY(QRegularExpression("^Personnel-\\d{8}-\\d{6}-\\d{3}\\.mdb$")
                .match(personnelCopies.first())
                .hasMatch());
    QCOMPARE(fileBytes(install.path("Backups/" + personnelCopies.first())), personnel);
    QCOMPARE(fileBytes(install.path("Backups/" + attendanceCopies.first())), attendance);
    QVERIFY(!QFile::exists(install.personnelDb() + ".damaged"));
}

void TstMaintenance::damagedPersonnelFileIsRebuiltFromWhatCanBeRead() {
    TestInstall install;
    const QString db = install.personnelDb();
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
         "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Comments, RatePerHour) "
         "SELECT printf('E%04d', i), printf('Surname%04d', i), 'Ann', printf('%.250c', 'c'), i / 4.0 FROM n");
    const QList<QVariantList> sound =
        rows(db, "SELECT ClockNo, Surname, FirstNames, Comments, RatePerHour FROM Personnel ORDER BY rowid");
    // overwrite the head of the table page that holds employee 150: the records on that
    // page can no longer be read, every other one can
    const int pageSize = scalar(db, "PRAGMA page_size").toInt();
    QByteArray bytes = fileBytes(db);
    const qsizetype at = bytes.indexOf("Surname0150");
    QVERIFY(at > 0);
    const qsizetype pageStart = at / pageSize * pageSize;
    const QByteArray page = bytes.mid(pageStart, pageSize);
    QSet<QString> onPage;
    for (const QVariantList& row : sound)
        if (page.contains(row[1].toString().toLatin1())) onPage.insert(row[0].toString());
    QVERIFY(onPage.size() > 1 && onPage.size() < 30);
    for (int i = 0; i < 64; ++i)
        bytes[pageStart + i] = char(0xA5);
    writeBytes(db, bytes);
    const QByteArray attendance = fileBytes(install.attendanceDb());

    Screen* screen = ScreenRegistry::show("StavrelRepair", install.dir());
    QVERIFY(showActive(screen));
    clickRepair(screen, 3);
    // what could not be read is counted (the key index still names those records)
    QCOMPARE(prompts(),
             QStringList(
                 {QStringLiteral("Repair DataBases|%1 was damaged and has been rebuilt with the %2 records "
                                 "that could still be read. %3 records could not be read and are not in "
                                 "it. The damaged file is kept as %1.damaged, and a copy of it as it was "
                                 "is in the Backups folder.")
                      .arg(db)
                      .arg(300 - onPage.size())
                      .arg(onPage.size()),
                  "Stavrel|" + db + " End of repair procedure!",
                  "Stavrel|" + install.attendanceDb() + " End of repair procedure!"}));
    QCOMPARE(scalar(db, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QList<QVariantList> expected;
    for (const QVariantList& row : sound)
        if (!onPage.contains(row[0].toString())) expected << row;
    QCOMPARE(
        rows(db, "SELECT ClockNo, Surname, FirstNames, Comments, RatePerHour FROM Personnel ORDER BY rowid"),
        expected);
    // the key index is back, and still refuses a second record of one clock number
    QCOMPARE(scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'ClockNo'").toString(),
             QStringLiteral("CREATE UNIQUE INDEX ClockNo ON Personnel (ClockNo)"));
    // the damaged original is kept beside it, and a safety copy of it is in Backups
    QCOMPARE(fileBytes(db + ".damaged"), bytes);
    QCOMPARE(fileBytes(install.path("Backups/" + backups(install, "Personnel").value(0))), bytes);
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
}

void TstMaintenance::personnelFileThatCannotBeRepaired_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "Gone.mdb" << QByteArray()
                             << failure(14, "The database file \"%1\" does not exist.");
    QTest::newRow("not a database") << "Text.mdb" << QByteArray(4096, 'x')
                                    << failure(26, "file is not a database");
    QTest::newRow("a folder") << "Folder.mdb" << QByteArray("/")
                              << failure(14, "\"%1\" is a folder, not a database file.");
    QTest::newRow("no path") << "" << QByteArray()
                             << failure(14, "No database file is named in the settings.");
}

void TstMaintenance::personnelFileThatCannotBeRepaired() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TestInstall install;
    const QString path = name.isEmpty() ? QString() : install.path(name);
    if (content == "/")
        QVERIFY(QDir().mkdir(path));
    else if (!content.isEmpty())
        writeBytes(path, content);
    QVERIFY(Settings::writeLine(install.dir(), Settings::kPersonnelPos, path));
    const QByteArray attendance = fileBytes(install.attendanceDb());
    Screen* screen = ScreenRegistry::show("StavrelRepair", install.dir());
    QVERIFY(showActive(screen));
    clickRepair(screen, 1);
    QCOMPARE(prompts(), QStringList{message.contains("%1") ? message.arg(path) : message});
    if (!content.isEmpty() && content != "/") QCOMPARE(fileBytes(path), content);
    QVERIFY(!QFileInfo::exists(install.path(name + ".damaged")) || name.isEmpty());
    // the attendance file is not touched: no copy of it, no change to it
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
    QVERIFY(backups(install, "Attendance").isEmpty());
}

void TstMaintenance::fileHeldByAnOpenScreenIsNotRepaired() {
    TestInstall install;
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QVERIFY(openFromMenu(menu, "mnuDepartments", "Departments"));
    Screen* screen = openFromMenu(menu, "mnuDataBaseRepair", "StavrelRepair");
    QVERIFY(screen);
    const QByteArray attendance = fileBytes(install.attendanceDb());
    clickRepair(screen, 2);
    QCOMPARE(prompts().size(), 2);
    QCOMPARE(prompts().first(), "Stavrel|" + install.personnelDb() + " End of repair procedure!");
    QCOMPARE(
        prompts().last(),
        failure(5, QStringLiteral("The database file \"%1\" is in use by an open screen. Close the screens "
                                  "that use it and try again.")
                       .arg(install.attendanceDb())));
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
}

void TstMaintenance::safetyCopiesKeepTheNewestTen() {
    TestInstall install;
    const QString folder = install.path("Backups");
    QVERIFY(QDir().mkpath(folder));
    // eleven copies of earlier runs, and files of the user's that only look alike
    for (int day = 1; day <= 11; ++day)
        writeBytes(folder + QStringLiteral("/Personnel-202001%1-120000-000.mdb").arg(day, 2, 10, QChar('0')),
                   "old");
    const QStringList others{"Personnel-old.mdb", "Personnel-20200101-120000-000.mdb.txt", "Notes.txt"};
    for (const QString& other : others)
        writeBytes(folder + "/" + other, "mine");
    const QByteArray live = fileBytes(install.personnelDb());
    Screen* screen = ScreenRegistry::show("StavrelRepair", install.dir());
    QVERIFY(showActive(screen));
    clickRepair(screen, 2);
    QStringList copies = backups(install, "Personnel");
    for (const QString& other : others)
        QVERIFY(copies.removeOne(other) || other == "Notes.txt");
    QCOMPARE(copies.size(), 10);
    // the two oldest went; the newest is this run's
    QCOMPARE(copies.first(), QStringLiteral("Personnel-20200103-120000-000.mdb"));
    QCOMPARE(fileBytes(folder + "/" + copies.last()), live);
    QVERIFY(QFile::exists(folder + "/Notes.txt"));
    QCOMPARE(backups(install, "Attendance").size(), 1);
}

void TstMaintenance::compactionWritesBothCopies() {
    TestInstall install;
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo, Surname) VALUES ('1', 'Bell')");
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    const QString personnelCopy = install.path("CompactVersionPersonnel.mdb");
    const QString attendanceCopy = install.path("CompactVersionAttendance.mdb");
    const QByteArray personnel = fileBytes(install.personnelDb());
    const QByteArray attendance = fileBytes(install.attendanceDb());
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    Screen* screen = openFromMenu(menu, "mnuCompactDatabase", "StavrelCompact");
    QVERIFY(screen);
    clickCompact(screen, 2);
    QCOMPARE(prompts(), QStringList({"Stavrel|" + install.personnelDb() + " End of Compact procedure!",
                                     "Stavrel|" + install.attendanceDb() + " End of Compact procedure!"}));
    QCOMPARE(fileBytes(install.personnelDb()), personnel);
    QCOMPARE(fileBytes(install.attendanceDb()), attendance);
    QCOMPARE(scalar(personnelCopy, "SELECT Surname FROM Personnel").toString(), QStringLiteral("Bell"));
    QCOMPARE(scalar(attendanceCopy, "SELECT Description FROM AbsenceCodes").toString(),
             QStringLiteral("Holiday"));
    QCOMPARE(scalar(attendanceCopy, "SELECT count(*) FROM sqlite_master WHERE type = 'index'").toInt(), 6);

    // a second run replaces both copies
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo, Surname) VALUES ('2', 'Carr')");
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('S', 'Sick')");
    Dialogs::clearRecords();
    clickCompact(screen, 2);
    QCOMPARE(prompts().size(), 2);
    QCOMPARE(scalar(personnelCopy, "SELECT group_concat(Surname) FROM Personnel").toString(),
             QStringLiteral("Bell,Carr"));
    QCOMPARE(scalar(attendanceCopy, "SELECT group_concat(Code) FROM AbsenceCodes").toString(),
             QStringLiteral("H,S"));
}

void TstMaintenance::compactionStopsAtTheFirstFailure() {
    TestInstall install;
    const QString attendanceCopy = install.path("CompactVersionAttendance.mdb");
    writeBytes(attendanceCopy, "copy of the run before");
    writeBytes(install.path("CompactVersionPersonnel.mdb"), "copy of the run before");
    const QString text = install.path("Text.mdb");
    writeBytes(text, QByteArray(4096, 'x'));
    QVERIFY(Settings::writeLine(install.dir(), Settings::kPersonnelPos, text));
    Screen* screen = ScreenRegistry::show("StavrelCompact", install.dir());
    QVERIFY(showActive(screen));
    clickCompact(screen, 1);
    QCOMPARE(prompts(), QStringList{failure(26, "file is not a database")});
    // the personnel copy of the run before is gone and no new one is left; the attendance
    // steps were not done
    QVERIFY(!QFile::exists(install.path("CompactVersionPersonnel.mdb")));
    QCOMPARE(fileBytes(attendanceCopy), QByteArray("copy of the run before"));
}

void TstMaintenance::liveFileInTheCopysPlaceIsNotCompacted() {
    TestInstall install;
    // the personnel setting names the compacted copy's own place
    const QString copy = install.path("CompactVersionPersonnel.mdb");
    QVERIFY(QFile::copy(install.personnelDb(), copy));
    exec(copy, "INSERT INTO Personnel (ClockNo, Surname) VALUES ('1', 'Bell')");
    const QByteArray live = fileBytes(copy);
    QVERIFY(Settings::writeLine(install.dir(), Settings::kPersonnelPos, copy));
    Screen* screen = ScreenRegistry::show("StavrelCompact", install.dir());
    QVERIFY(showActive(screen));
    clickCompact(screen, 1);
    QCOMPARE(prompts(),
             QStringList{failure(14, QStringLiteral("The database file \"%1\" is the compacted copy "
                                                    "\"%1\" itself, so it cannot be compacted into "
                                                    "it; it is left as it is.")
                                         .arg(copy))});
    QCOMPARE(fileBytes(copy), live);
    QVERIFY(!QFile::exists(install.path("CompactVersionAttendance.mdb")));
}

QTEST_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
