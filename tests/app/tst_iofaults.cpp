/*
 * Injects a failure into the database engine's file access at each of its calls in turn while a
 * user action runs on a screen, then checks the outcome. The actions table describes each writing
 * action: how to prepare a fresh office, which screen to open, what to type, what to click and how
 * to dump the stored state. run() performs one action on its own fresh installation with the fault
 * set at one call, records what the dialogs said, and can repeat the action without a fault.
 * faultAtEveryCall first runs each action clean to learn the number of calls, then faults each
 * call from 1 to that number. A second test holds a database file locked from another connection
 * and checks that a screen waits once and reports once.
 */
#include "attendance/monthlines.h"
#include "faultvfs.h"
#include "settings/settings.h"
#include "store/database.h"
#include "store/sqlite/sqlitehandle.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/screen.h"
#include "widgets/screenregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include <sqlite3.h>

using namespace TestSupport;

// Every writing handler run with a failure of the database engine's file access at each
// of its reads, writes, syncs and locks in turn: the user is told, nothing is half
// stored, and the same action then succeeds.
class TstIoFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TestSupport::initTestCase();
        FaultVfs::install();
        Store::setBusyTimeout(0); // a lock that fails is not waited for
    }
    void init() { TestSupport::init(); }
    void cleanup() {
        // Clearing the fault after each test keeps a failing test from leaving later ones with an
        // armed fault.
        FaultVfs::failAt(0);
        TestSupport::cleanup();
    }

    void faultAtEveryCall_data();
    void faultAtEveryCall();
    void fileLockedByAnotherProgramIsWaitedForOnce_data();
    void fileLockedByAnotherProgramIsWaitedForOnce();
};

namespace {

// One writing action of a user: the office it starts from, the screen it is done on,
// what the user does, and the stored state it changes.
struct Action {
    // Fills the fresh installation with the records the action starts from.
    std::function<void(TestInstall&)> prepare;
    QString screen;
    std::function<void(QWidget*)> before; // typing done before the action
    std::function<void(QWidget*)> act;
    // Turns the stored records into a string, so runs can be compared by text.
    std::function<QString(TestInstall&)> state;
    bool changesState = true; // repair of sound files and compaction leave the stored records as they are
};

QString dump(const QString& db, const QString& sql) {
    QStringList out;
    // Each row's fields are joined by "|" and rows by newlines, with a NULL shown as "-": a row
    // (1, NULL) becomes "1|-".
    for (const QVariantList& row : rows(db, sql)) {
        QStringList fields;
        for (const QVariant& v : row)
            fields << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << fields.join('|');
    }
    return out.join('\n');
}

void office(TestInstall& install) {
    // Employees 1 and 2 are put into both databases, so either database can be the one that fails.
    for (const char* clockNo : {"1", "2"}) {
        exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo, Surname) VALUES (?1, 'Bell')",
             {clockNo});
        exec(install.attendanceDb(), "INSERT INTO Personnel (ClockNo, Surname) VALUES (?1, 'Bell')",
             {clockNo});
    }
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    exec(install.attendanceDb(), "INSERT INTO Departments VALUES ('SALES', 'Sales'), ('WORKS', 'Works')");
    QStringList lines;
    for (int m = 0; m < 12; ++m)
        lines << MonthLines::blankLine();
    // The twelve month columns all take the same bound blank line, since every placeholder is ?1.
    exec(install.attendanceDb(),
         "INSERT INTO Years VALUES ('07', ?1, ?1, ?1, ?1, ?1, ?1, ?1, ?1, ?1, ?1, ?1, ?1)", {lines.first()});
    exec(install.attendanceDb(),
         "INSERT INTO Attendance VALUES ('1/2007/00/00', '1/07', '07', NULL, 30, 'x')");
    // Year "07" and employee 1 are made current, so the screens open on the records created here.
    Settings::writeLine(install.dir(), Settings::kThisYear, "07");
    Settings::writeLine(install.dir(), Settings::kCurrentEmployee, "1");
}

QString employees(TestInstall& install) {
    // Both databases are read into one string, so a change stored in only one of them shows up as
    // a difference.
    return dump(install.personnelDb(), "SELECT ClockNo FROM Personnel ORDER BY ClockNo") + " / " +
           dump(install.attendanceDb(), "SELECT ClockNo, HrsMon FROM Personnel ORDER BY ClockNo");
}

template <class T> T* get(QWidget* screen, const char* name) {
    return child<T>(screen, QString::fromLatin1(name));
}

void typeInto(QWidget* screen, const char* name, const QString& text) {
    auto* field = get<QLineEdit>(screen, name);
    click(field);
    // Selecting all first makes the typed text replace what the field held.
    field->selectAll();
    QTest::keyClicks(field, text);
}

QMap<QString, Action> actions() {
    QMap<QString, Action> list;
    list["amendment"] = {office, "Attendance",
                         [](QWidget* s) {
                             typeInto(s, "txtDateFrom", "1/3");
                             typeInto(s, "txtDateTo", "9/3");
                             auto* codes = get<QComboBox>(s, "lstCodes");
                             codes->setCurrentIndex(codes->findText("H", Qt::MatchStartsWith));
                             // setCurrentIndex does not emit activated, so the signal is emitted
                             // here as a user's choice would.
                             emit codes->activated(codes->currentIndex());
                             typeInto(s, "txtHoursLeave", "7.5");
                             typeInto(s, "txtHolidayThisYr", "35");
                         },
                         [](QWidget* s) { click(get<QPushButton>(s, "cmdAmmendRecord")); },
                         [](TestInstall& i) {
                             return dump(i.attendanceDb(),
                                         "SELECT AttendanceID, LeaveCode, Time FROM Attendance "
                                         "ORDER BY AttendanceID");
                         }};
    // The action answers the dialogs it raises: the new clock number "7", then Yes to confirm.
    list["adding an employee"] = {office, "Personnel", nullptr,
                                  [](QWidget* s) {
                                      Dialogs::queueInput("7");
                                      Dialogs::queueAnswer(MsgAnswer::Yes);
                                      click(get<QPushButton>(s, "cmdAddFind"));
                                  },
                                  employees};
    list["deleting an employee"] = {office, "Personnel", nullptr,
                                    [](QWidget* s) {
                                        Dialogs::queueAnswer(MsgAnswer::Ok);
                                        click(get<QPushButton>(s, "cmdDelete"));
                                    },
                                    employees};
    list["a change stored by the navigation bar"] = {
        office, "Departments", [](QWidget* s) { typeInto(s, "txtDeptName", "Sales and Service"); },
        [](QWidget* s) { click(get<QPushButton>(s, "navNext")); },
        [](TestInstall& i) { return dump(i.attendanceDb(), "SELECT * FROM Departments ORDER BY DeptID"); }};
    list["year setup"] = {office, "YearSetup",
                          [](QWidget* s) {
                              // Days 6 and 7 are clicked through the widgets Holiday5 and
                              // Holiday6.
                              for (int day = 6; day <= 7; ++day)
                                  click(child<QWidget>(s, QStringLiteral("Holiday%1").arg(day - 1)));
                          },
                          [](QWidget* s) { click(get<QPushButton>(s, "cmdSetMonth1")); },
                          [](TestInstall& i) { return dump(i.attendanceDb(), "SELECT * FROM Years"); }};
    list["repair"] = {office,
                      "StavrelRepair",
                      nullptr,
                      [](QWidget* s) { click(get<QPushButton>(s, "cmdActionRepair")); },
                      [](TestInstall& i) {
                          return employees(i) + " / " + dump(i.attendanceDb(), "SELECT * FROM Attendance");
                      },
                      false};
    list["compaction"] = {
        office,
        "StavrelCompact",
        nullptr,
        [](QWidget* s) { click(get<QPushButton>(s, "cmdActionCompactDatabase")); },
        [](TestInstall& i) {
            // a compacted copy is whole or not there
            QString state = employees(i);
            // A copy counts as whole only if it passes SQLite's integrity check and still holds
            // both employees of the office.
            for (const char* name : {"CompactVersionPersonnel.mdb", "CompactVersionAttendance.mdb"})
                if (QFile::exists(i.path(name)) &&
                    (scalar(i.path(name), "PRAGMA integrity_check").toString() != "ok" ||
                     scalar(i.path(name), "SELECT count(*) FROM Personnel").toInt() != 2))
                    state += QStringLiteral(" / broken ") + name;
            return state;
        },
        false};
    return list;
}

// Runs the action on a fresh office with a fault at call n (0: none); returns the state
// after it and what the user was told.
struct Run {
    QString state;
    QStringList errors;
    QStringList said;
    // The number of engine file calls the action made; a clean run gives the range of calls to
    // fault.
    int calls = 0;
    // Whether the armed fault was actually hit during the action.
    bool failed = false;
    QString kind; // of the call that failed
};

Run run(const Action& action, int n, bool retry) {
    Run result;
    // Every run starts from a new installation, so one run's partial writes cannot affect the
    // next.
    TestInstall install;
    action.prepare(install);
    Screen* screen = ScreenRegistry::show(action.screen, install.dir());
    if (!screen || !showActive(screen)) {
        qWarning("the screen did not open");
        return result;
    }
    // Typing is done before the fault is armed and the dialog records are cleared, so only the
    // action's own calls are counted and only its messages are kept.
    if (action.before) action.before(screen);
    Dialogs::clearRecords();
    FaultVfs::failAt(n);
    action.act(screen);
    result.calls = FaultVfs::calls();
    result.failed = FaultVfs::failed();
    result.kind = QString::fromLatin1(FaultVfs::failedKind());
    // The fault is cleared right after the action, so the retry and the reading of the state run
    // without one.
    FaultVfs::failAt(0);
    for (const DialogRecord& r : Dialogs::records())
        result.said << r.title + "|" + r.prompt;
    // A message counts as an error if its title is "Error" or its text says "unsuccessful".
    for (const DialogRecord& r : Dialogs::records())
        if (r.title == QLatin1String("Error") || r.prompt.contains(QLatin1String("unsuccessful")))
            result.errors << r.prompt;
    if (retry) {
        // the program still works: the same action, without a fault, on the screen as the
        // failure left it (what the user had given is still there)
        Dialogs::setTestMode(true);
        action.act(screen);
    }
    Dialogs::setTestMode(true);
    screen->close();
    // Deleting the closed screen's deferred objects now, before the files are read for the state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    result.state = action.state(install);
    // A failed integrity check marks the state as DAMAGED, so it can never equal the state before
    // or the clean result.
    for (const QString& db : {install.personnelDb(), install.attendanceDb()})
        if (scalar(db, "PRAGMA integrity_check").toString() != QLatin1String("ok"))
            result.state += " DAMAGED";
    return result;
}

} // namespace

void TstIoFaults::faultAtEveryCall_data() {
    QTest::addColumn<QString>("action");
    for (const QString& name : actions().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TstIoFaults::faultAtEveryCall() {
    QFETCH(QString, action);
    // Each call builds the table afresh, so every run receives new function objects.
    const Action a = actions().value(action);
    Dialogs::setUnansweredHandler([](const DialogRecord&) {}); // messages are read from the records
    // The state before the action comes from a separate installation prepared the same way but
    // never acted on.
    const QString before = [&] {
        TestInstall install;
        a.prepare(install);
        return a.state(install);
    }();
    const Run clean = run(a, 0, false);
    QVERIFY2(clean.errors.isEmpty(), qPrintable(clean.errors.join('\n')));
    // A clean run must change the stored records, except for the actions marked as leaving them as
    // they are.
    QVERIFY(clean.state != before || !a.changesState);
    QVERIFY(clean.calls > 0);
    int faults = 0;
    // Call n is faulted for each n from 1 to the clean count; a run that makes fewer calls may
    // never reach n.
    for (int n = 1; n <= clean.calls; ++n) {
        const Run faulty = run(a, n, false);
        if (!faulty.failed) continue; // the call was not reached again
        ++faults;
        const QString where =
            QStringLiteral("%1, fault at call %2 of %3").arg(action).arg(n).arg(clean.calls);
        // whole or not at all, and a failure is never silent
        QVERIFY2(faulty.state == before || faulty.state == clean.state,
                 qPrintable(where + ": " + faulty.state));
        // (repair and compaction keep every record whatever happens: for them the check
        // is that nothing is damaged and no copy is left half written)
        if (faulty.state == before && a.changesState)
            QVERIFY2(!faulty.errors.isEmpty(),
                     qPrintable(where + " (" + faulty.kind + "): nothing said " + faulty.said.join(" // ")));
        // and then it works
        const Run again = run(a, n, true);
        // After the failure the same screen, with its input, must reach the same result as a clean
        // run.
        QVERIFY2(again.state == clean.state, qPrintable(where + ", then again: " + again.state));
    }
    qInfo("%s: %d calls, %d faults that changed the outcome", qPrintable(action), clean.calls, faults);
}

void TstIoFaults::fileLockedByAnotherProgramIsWaitedForOnce_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("file");
    QTest::newRow("personnel, personnel file") << "Personnel"
                                               << "Personnel.mdb";
    QTest::newRow("personnel, attendance file") << "Personnel"
                                                << "Attendance.mdb";
    QTest::newRow("attendance, personnel file") << "Attendance"
                                                << "Personnel.mdb";
    QTest::newRow("attendance, attendance file") << "Attendance"
                                                 << "Attendance.mdb";
    QTest::newRow("departments") << "Departments"
                                 << "Attendance.mdb";
}

// Another program holds a database file locked while a screen opens: every screen waits
// for it once, the time the store gives a lock, and then says so once.
void TstIoFaults::fileLockedByAnotherProgramIsWaitedForOnce() {
    QFETCH(QString, screen);
    QFETCH(QString, file);
    TestInstall install;
    office(install);
    int opened = SQLITE_OK;
    // A second connection of the test itself stands in for the other program holding the file.
    Sqlite::Db other = Sqlite::open(install.path(file), SQLITE_OPEN_READWRITE, nullptr, &opened);
    QCOMPARE(opened, SQLITE_OK);
    // An exclusive transaction takes the lock that keeps the screen from reading the file.
    QCOMPARE(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    constexpr int kBusyTimeout = 5000;
    // The busy timeout is set just for this test, since initTestCase set it to 0.
    Store::setBusyTimeout(kBusyTimeout);
    FaultVfs::failAt(0);
    // One Ok is queued for the one error message expected.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Screen* window = ScreenRegistry::show(screen, install.dir());
    const bool shown = window && showActive(window);
    const qint64 waited = FaultVfs::waitedMilliseconds();
    // The lock is released and the timeout put back before the checks, so a failing check does not
    // leave them set for the next row.
    sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Store::setBusyTimeout(0);
    QVERIFY(shown);
    // The whole wait equals one busy timeout, not one per query, so the screen waited only once.
    QCOMPARE(waited, qint64(kBusyTimeout));
    QCOMPARE(prompts().size(), 1);
    // The single message is an error naming the locked file by its full path.
    QVERIFY2(prompts().first().startsWith("Error|") &&
                 prompts().first().contains(QStringLiteral("The database file \"%1\" is in use by another "
                                                           "program")
                                                .arg(install.path(file))),
             qPrintable(prompts().first()));
}

QTEST_MAIN(TstIoFaults)
#include "tst_iofaults.moc"
