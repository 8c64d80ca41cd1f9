#include "app/personnelmenu.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <unistd.h>

using namespace TestSupport;

// Screens working together through the main menu, the database files and the settings.
class TstApp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void closedFebruaryDaysReachTheAttendanceScreen();
    void eachMenuItemShowsOneWindow_data();
    void eachMenuItemShowsOneWindow();
    void filesRestoredByAnotherCopyAreShownAgain_data();
    void filesRestoredByAnotherCopyAreShownAgain();
    void missingFileKeptAtTheStartIsToldOnce();
};

namespace {
QWidget* openFromMenu(PersonnelMenu& menu, const QString& item, const QString& screen) {
    QAction* action = menuAction(&menu, item);
    if (!action) return nullptr;
    action->trigger();
    QWidget* window = ScreenRegistry::find(screen);
    // a window that does not become active is no window the test can use
    return window && QTest::qWaitForWindowActive(window) ? window : nullptr;
}
} // namespace

void TstApp::closedFebruaryDaysReachTheAttendanceScreen() {
    TestInstall install;
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname, FirstNames) VALUES ('1', 'Bell', 'Ann')");
    Settings::writeLine(install.dir(), Settings::kCurrentEmployee, "1");
    Settings::writeLine(install.dir(), Settings::kThisYear, "07");
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));

    QWidget* years = openFromMenu(menu, "mnyYears", "YearSetup");
    QVERIFY(years);
    Dialogs::queueInput("07");
    click(child<QPushButton>(years, "cmdAddFind"));
    for (int day = 29; day <= 31; ++day)
        click(child<QWidget>(years, QStringLiteral("Holiday%1").arg(day - 1)));
    click(child<QPushButton>(years, "cmdSetMonth1"));

    QWidget* attendance = openFromMenu(menu, "mnuAttendanceRecords", "Attendance");
    QVERIFY(attendance);
    const QString february = child<QLineEdit>(attendance, "txtFebruaryx")->text();
    QCOMPARE(february.size(), 61);
    for (int day = 1; day <= 31; ++day)
        QCOMPARE(february.at(2 * day - 2), day >= 29 ? QChar('*') : QChar(' '));
    QCOMPARE(child<QLineEdit>(attendance, "txtMarchx")->text(), QString());
    QCOMPARE(child<QLabel>(attendance, "lblName")->text(), QStringLiteral("Ann Bell"));
}

void TstApp::eachMenuItemShowsOneWindow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::newRow("attendance records") << "mnuAttendanceRecords"
                                        << "Attendance";
    QTest::newRow("attendance detail") << "mnuAttendanceDetail"
                                       << "AttendanceDisp";
    QTest::newRow("department codes") << "mnuDepartments"
                                      << "Departments";
    QTest::newRow("attendance codes") << "mnuAttendanceCodes"
                                      << "AbsenceCodes";
    QTest::newRow("standard comments") << "mnuStandardComments"
                                       << "StandardComments";
    QTest::newRow("year setup") << "mnyYears"
                                << "YearSetup";
    QTest::newRow("help edit") << "mnuHelpEdit"
                               << "StavrelHelpEdit";
    QTest::newRow("databases repair") << "mnuDataBaseRepair"
                                      << "StavrelRepair";
    QTest::newRow("compact database") << "mnuCompactDatabase"
                                      << "StavrelCompact";
    QTest::newRow("set database path") << "mnuSetDataBasePath"
                                       << "SetDatabasePath";
}

void TstApp::eachMenuItemShowsOneWindow() {
    QFETCH(QString, item);
    QFETCH(QString, screen);
    TestInstall install;
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QWidget* first = openFromMenu(menu, item, screen);
    QVERIFY(first);
    QVERIFY(showActive(&menu));
    QWidget* second = openFromMenu(menu, item, screen);
    QCOMPARE(second, first);
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += (w->isVisible() && w->objectName() == screen) ? 1 : 0;
    QCOMPARE(shown, 1);
    // closed, it is made afresh
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenRegistry::find(screen));
    QVERIFY(openFromMenu(menu, item, screen));
}

namespace {
// What another copy of the program does when it restores: each file of the copy is written
// whole beside the live file, then renamed over it. The file it replaces stays reachable
// under name + ".replaced", so that the test can tell whether anything wrote to it.
void restoreByAnotherCopy(const QString& live, const QString& change) {
    const QString beside = live + ".restoring";
    QVERIFY(QFile::copy(live, beside));
    exec(beside, change);
    QVERIFY(::link(QFile::encodeName(live).constData(), QFile::encodeName(live + ".replaced").constData()) ==
            0);
    QCOMPARE(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(live).constData()), 0);
}
} // namespace

void TstApp::filesRestoredByAnotherCopyAreShownAgain_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button"); // none: the user comes back to the screen
    QTest::addColumn<QString>("restored");
    QTest::newRow("a step of the navigation bar") << "mnuDepartments"
                                                  << "Departments"
                                                  << "txtDeptName"
                                                  << "navNext"
                                                  << "Restored SALES";
    QTest::newRow("a return to the screen, two files on one connection") << "mnuPersonnelRecords"
                                                                         << "Personnel"
                                                                         << "txtSurname"
                                                                         << ""
                                                                         << "Restored 1";
}

// Another copy of the program restores both files while a screen is open on them: the
// next thing the user does on it tells what happened and shows the restored records;
// what was typed into the records of before is not stored anywhere.
void TstApp::filesRestoredByAnotherCopyAreShownAgain() {
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(QString, restored);
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO Departments VALUES ('SALES', 'Sales'), ('WORKS', 'Works')");
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname) VALUES ('1', 'Bell'), ('2', 'Cole')");
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QWidget* window = openFromMenu(menu, item, screen);
    QVERIFY(window);
    type(child<QLineEdit>(window, field), "Typed");

    restoreByAnotherCopy(install.personnelDb(), "UPDATE Personnel SET Surname = 'Restored ' || ClockNo");
    restoreByAnotherCopy(install.attendanceDb(),
                         "UPDATE Departments SET DepartmentDesc = 'Restored ' || DeptID");
    const QByteArray personnelBefore = fileBytes(install.personnelDb() + ".replaced");
    const QByteArray attendanceBefore = fileBytes(install.attendanceDb() + ".replaced");

    Dialogs::queueAnswer(MsgAnswer::Ok);
    if (button.isEmpty()) {
        QVERIFY(showActive(&menu));
        QVERIFY(activate(window));
    } else {
        click(child<QPushButton>(window, button));
    }
    QCOMPARE(prompts(), QStringList{"Stavrel|The database files were restored by another copy of the "
                                    "program: the screen shows them again."});
    QCOMPARE(child<QLineEdit>(window, field)->text(), restored);
    QCOMPARE(scalar(install.personnelDb(), "SELECT group_concat(Surname, ',') FROM Personnel").toString(),
             QStringLiteral("Restored 1,Restored 2"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT group_concat(DepartmentDesc, ',') FROM Departments")
                 .toString(),
             QStringLiteral("Restored SALES,Restored WORKS"));
    QCOMPARE(fileBytes(install.personnelDb() + ".replaced"), personnelBefore);
    QCOMPARE(fileBytes(install.attendanceDb() + ".replaced"), attendanceBefore);
    // the screen works on with the restored files, and says it no more
    type(child<QLineEdit>(window, field), "Typed");
    QVERIFY(showActive(&menu));
    QVERIFY(activate(window));
    QCOMPARE(prompts().size(), 1);
    const QString stored = screen == "Departments"
                               ? scalar(install.attendanceDb(), "SELECT count(*) FROM Departments WHERE "
                                                                "DepartmentDesc = 'Typed'")
                                     .toString()
                               : scalar(install.personnelDb(), "SELECT count(*) FROM Personnel WHERE "
                                                               "Surname = 'Typed'")
                                     .toString();
    QCOMPARE(stored, QStringLiteral("1"));
}

// The path file names a file that is not there and the user keeps it at the start: that
// question is the only message; the daily copy that cannot be made of it says nothing more.
void TstApp::missingFileKeptAtTheStartIsToldOnce() {
    TestInstall install;
    writeBytes(install.path("PersonnelPos.ini"), "/nowhere/Stavrel/Personnel.mdb\r\n");
    Dialogs::queueAnswer(MsgAnswer::No);
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QCOMPARE(prompts().size(), 1);
    QVERIFY2(prompts().first().startsWith("Database files|PersonnelPos.ini names \"/nowhere/Stavrel/"
                                          "Personnel.mdb\", which does not exist."),
             qPrintable(prompts().first()));
    QVERIFY(!QFile::exists(install.path("Backups")));
    QCOMPARE(fileBytes(install.path("PersonnelPos.ini")), QByteArray("/nowhere/Stavrel/Personnel.mdb\r\n"));
}

QTEST_MAIN(TstApp)
#include "tst_app.moc"
