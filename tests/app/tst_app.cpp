#include "app/personnelmenu.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

QTEST_MAIN(TstApp)
#include "tst_app.moc"
