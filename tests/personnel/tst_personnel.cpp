/*
 * Drives the personnel screen through its own controls and checks both what it shows and what
 * reaches the two SQLite files: the personnel file, and the attendance file, whose Personnel table
 * holds one mirror record per employee. Each test builds its own TestInstall, seeds rows with
 * addEmployees or exec, and opens the screen with openPersonnel. It then acts with simulated
 * clicks and keys through pick, retype and click. Dialog answers and typed inputs are queued with
 * Dialogs before the click that raises them, and prompts() afterwards lists what was asked as
 * "title|prompt". Each _data function feeds the test of the same name through QFETCH.
 */
#include "personnel/personnel.h"
#include "settings/settings.h"
#include "store/database.h"
#include "store/sqlite/sqlitehandle.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "widgets/sortedboxes.h"
#include "widgets/textbox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <sqlite3.h>

using namespace TestSupport;

// The personnel screen driven through its controls: layout, opening, the pick lists and
// the name search, Add/Find and Delete with the mirror record, and the field checks.
class TstPersonnel : public QObject {
    Q_OBJECT

private slots:
    // Each test-lib hook only forwards to TestSupport, so its per-test setup and teardown run
    // around every slot below.
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void windowCaptionsAndHelp();
    void emptyTableKeepsTheBanner();
    void activationRebuildsBothListsOnce();
    void choosingAnEmployee();
    void commentsKeepEveryCharacter();
    void choosingADepartmentKeepsTheWholeCode();
    void nameSearch_data();
    void nameSearch();

    void addFindNewEmployee();
    void addFindExistingFillsOnlyItsOwnMirror();
    void addAndDeleteWriteBothFilesOrNeither();
    void employeeFoundWithoutMirrorGetsOne();
    void addFindAnsweredNoOnAnEmptyTable();
    void addFindOnAnEmptyTableHidesTheBanner();
    void addFindRefusesAPartingCharacter_data();
    void addFindRefusesAPartingCharacter();
    void addFindAnsweredNoKeepsTheShownRecord();
    void addFindRefusedOrCancelled_data();
    void addFindRefusedOrCancelled();
    void addFindKeepsAMirrorMadeOutside();
    void deleteWithOkAndCancel();
    void deletingTheLastEmployee();
    void unreachableAttendanceDatabase();

    void numberCheck_data();
    void numberCheck();
    void dateCheck_data();
    void dateCheck();
    void dateCheckWithoutARecord();
};

namespace {

// One row for the personnel table. Only these three columns are written, so every other column of
// a seeded employee, hours included, starts null.
struct Employee {
    QString clockNo, surname, firstNames;
};

// Inserts each employee into the personnel file in list order, so the first entry is the first
// record in the table's own order, the one the screen shows on opening. With mirror set, an
// attendance row carrying only ClockNo is added. Its hours stay null, which lets later tests tell
// a touched mirror (0) from an untouched one (null).
void addEmployees(const TestInstall& install, const QList<Employee>& list, bool mirror = false) {
    for (const Employee& e : list) {
        exec(install.personnelDb(),
             "INSERT INTO Personnel (ClockNo, Surname, FirstNames) VALUES (?1, ?2, ?3)",
             {e.clockNo, e.surname, e.firstNames});
        if (mirror) exec(install.attendanceDb(), "INSERT INTO Personnel (ClockNo) VALUES (?1)", {e.clockNo});
    }
}

// Opens the screen by its registry name and casts it, so the result is null if no Personnel comes
// back. A screen that does not become active is only warned about and is still returned, so the
// test's own checks report it.
Personnel* openPersonnel(const TestInstall& install) {
    auto* screen = qobject_cast<Personnel*>(ScreenRegistry::show("Personnel", install.dir()));
    if (screen && !showActive(screen)) qWarning("the personnel screen did not become active");
    return screen;
}

// Both lookups go through child, and text reads the box at once, so it expects the named box to
// exist.
TextBox* box(QWidget* screen, const QString& name) {
    return child<TextBox>(screen, name);
}
QString text(QWidget* screen, const QString& name) {
    return box(screen, name)->text();
}
SortedComboBox* combo(QWidget* screen, const QString& name) {
    return child<SortedComboBox>(screen, name);
}
QPushButton* button(QWidget* screen, const QString& name) {
    return child<QPushButton>(screen, name);
}
// The banner is the txtNoRecordsEntered text area, and its visibility is what the tests read as
// "the table looked empty".
bool bannerShown(QWidget* screen) {
    return child<QTextEdit>(screen, "txtNoRecordsEntered")->isVisible();
}

// Collects the entries in index order as read through list(i), so comparisons see the order the
// sorted box keeps, not the order of insertion.
QStringList items(SortedComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->list(i);
    return out;
}

// Opens the pick list by its drop-down button (the only part not covered by its field)
// and chooses the item with the keys, as a user would.
void pick(SortedComboBox* list, int index) {
    // The click lands 5 pixels inside the right edge at mid-height, where the drop-down part shows
    // beside the field. QTRY_VERIFY polls until the popup is visible, and on timeout it fails and
    // returns from this helper.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 5, list->height() / 2));
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // Pressing Home first makes the index absolute: from the top, index presses of Down reach the
    // wanted item whatever was current before.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    // Waiting for the popup to close lets the caller check the fields and files after the choice
    // has been handled.
    QTRY_VERIFY(!view->isVisible());
}

// Replaces a field's text by typing, as a user would.
void retype(QLineEdit* field, const QString& typed) {
    // Clicking gives the field focus the way a user would, so the screen's focus handling runs.
    // Select-all plus Delete then clears the field, and an empty typed string leaves it empty.
    click(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
}

QVariant stored(const QString& db, const QString& field, const QString& clockNo) {
    // The column name is pasted into the SQL text, so callers pass a known column name; the clock
    // number is bound as ?1.
    return scalar(db, QStringLiteral("SELECT %1 FROM Personnel WHERE ClockNo = ?1").arg(field), {clockNo});
}

} // namespace

// One row per control: its name, its rectangle in twips, and the typing limit when the control is
// a text box.
void TstPersonnel::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<int>("limit"); // -1: not a text box
    // The row name doubles as the object name looked up on the screen. The limit defaults to -1
    // for lists, buttons and other controls that are not text boxes.
    auto row = [](const char* name, int l, int t, int w, int h, int limit = -1) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h) << limit;
    };
    row("txtClockNo", 1200, 0, 2655, 285, 15);
    row("txtSurname", 1320, 480, 2895, 285, 20);
    row("txtFirstNames", 1320, 840, 2895, 285, 40);
    row("txtTitle", 1320, 1200, 735, 285, 10);
    row("txtMaleFemale", 1320, 1560, 255, 285, 1);
    row("txtAddress1", 120, 2160, 3495, 285, 50);
    row("txtAddress2", 120, 2520, 3495, 285, 50);
    row("txtAddress3", 120, 2880, 3495, 285, 50);
    row("txtAddress4", 120, 3240, 3495, 285, 50);
    row("txtPostCode", 1680, 3600, 1935, 285, 25);
    row("txtTelephone", 1680, 3960, 1935, 285, 25);
    row("txtEMail", 1680, 4320, 1935, 285, 50);
    row("txtNINumber", 1680, 4680, 1935, 285, 25);
    row("txtDOB", 1680, 5040, 1935, 285, 10);
    row("txtDepartment", 5520, 120, 1335, 285, 10);
    row("txtPayPeriod", 5520, 480, 735, 285, 10);
    row("txtHourlyRate", 5520, 840, 1815, 285, 8);
    row("txtMon", 3240, 1680, 495, 285, 8);
    row("txtTue", 3840, 1680, 495, 285, 8);
    row("txtWed", 4440, 1680, 495, 285, 8);
    row("txtThu", 5040, 1680, 495, 285, 8);
    row("txtFri", 5640, 1680, 495, 285, 8);
    row("txtSat", 6240, 1680, 495, 285, 8);
    row("txtSun", 6840, 1680, 495, 285, 8);
    row("txtJobTitle", 4680, 2160, 2655, 285, 50);
    // No limit is given for txtComments, so its typing limit is not checked.
    row("txtComments", 3840, 2760, 3495, 1215);
    row("txtStartDate", 4920, 4080, 1215, 285, 10);
    row("txtStartCode", 6960, 4080, 375, 285, 2);
    row("txtLeavingDate", 4920, 4440, 1215, 285, 10);
    row("txtLeavingCode", 6960, 4440, 375, 285, 2);
    row("txtNextOfKin", 3840, 5040, 3495, 285, 50);
    // Each pick list shares its field's left and top but is wider: lstEmployee ends at
    // 1200+2895=4095 twips against the field's 1200+2655=3855. The extra part sticks out to the
    // right, which windowCaptionsAndHelp relies on.
    row("lstEmployee", 1200, 0, 2895, 315);
    row("lstDepartment", 5520, 120, 1575, 315);
    // A limit of 0 is compared as given, because only negative limits mark a control that is not a
    // text box.
    row("txtSearchName", 4200, 6000, 1935, 285, 0);
    row("cmdFindByName", 6240, 6000, 1095, 375);
    row("cmdAddFind", 2160, 5520, 855, 375);
    row("cmdDelete", 3240, 5520, 855, 375);
    row("cmdOutputToFile", 4320, 5520, 1095, 375);
    row("ProgressBar", 4320, 5880, 1095, 135);
    row("Help", 120, 6000, 495, 255);
    row("txtNoRecordsEntered", 120, 2280, 7215, 1455);
}

void TstPersonnel::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(int, limit);
    TestInstall install;
    // Constructed directly on the stack and never shown, so only the layout is read, with no
    // activation.
    Personnel screen(install.dir());
    QWidget* control = child<QWidget>(&screen, name);
    QVERIFY(control);
    // Each twip figure goes through tw separately. For example, txtClockNo's 1200, 0, 2655 and 285
    // give the expected position and size.
    const QRect expected(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // a button is widened where its caption needs it, never narrowed
        QCOMPARE(control->pos(), expected.topLeft());
        QCOMPARE(control->height(), expected.height());
        QVERIFY(control->width() >= expected.width());
        // Besides never being narrowed, the button must be more than 8 pixels wider than its
        // caption's advance in its own font.
        QVERIFY(control->width() > button->fontMetrics().horizontalAdvance(button->text()) + 8);
    } else {
        QCOMPARE(control->geometry(), expected);
    }
    // Rows with a limit of 0 or more are looked up again as TextBox to read typingLimit.
    if (limit >= 0) QCOMPARE(box(&screen, name)->typingLimit(), limit);
    // Every control must lie wholly within the screen's own rectangle.
    QVERIFY(screen.rect().contains(control->geometry()));
}

void TstPersonnel::windowCaptionsAndHelp() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Personnel Records"));
    // The size is 7455 by 6405 twips through tw, and neither the minimise nor the maximise hint
    // may be set.
    QCOMPARE(screen->size(), QSize(tw(7455), tw(6405)));
    QVERIFY(!(screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // All label texts are gathered first, so each caption below only needs to appear on some
    // label, in any order.
    QStringList captions;
    for (QLabel* label : screen->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption :
         {"Clock Number",  "Surame",         "First Names",  "Title",        "Male/Female",
          "Address",       "Post Code",      "Telephone No", "EMail Number", "NI Number",
          "Date of Birth", "Department",     "Pay Period",   "Rate/Hour",    "Standard Hours",
          "Job Title",     "Comments",       "Start Date",   "Code",         "Leaving Date",
          "Next of Kin",   "Search By Name", "Help",         "Mon",          "Tues",
          "Wed",           "Thur",           "Fri",          "Sat",          "Sun"})
        QVERIFY2(captions.contains(QString::fromLatin1(caption)), caption);
    // The tooltip text is compared whole, path included.
    QCOMPARE(button(screen, "cmdOutputToFile")->toolTip(),
             QStringLiteral("Outputs Personnel records to c:\\MyDocuments\\Personnel.txt"));
    // These objects are looked up by name as plain QObjects, so only their presence is checked,
    // not their type.
    for (const char* name : {"datPersonnel", "datPersonnelFind", "datDepartment", "datAttendPers"})
        QVERIFY2(screen->findChild<QObject*>(name), name);
    // The banner text is compared exactly, including the blank before each line break and the
    // final break.
    QCOMPARE(child<QTextEdit>(screen, "txtNoRecordsEntered")->toPlainText(),
             QStringLiteral("No data appears to have been entered \ninto the database please enter first \n"
                            "record via Add/Find button.\n"));
    // These attendance-side boxes exist on the screen but must stay hidden.
    for (const char* name : {"txtAttClockNo", "txtAttMon", "txtAttSun", "txtAttSurname", "txtAttFirstnames",
                             "txtAttDepartment", "txtAttStartDate", "txtAttLeavingDate", "txtAttJobTitle"})
        QVERIFY2(!box(screen, name)->isVisible(), name);

    // only the pick lists' drop-down buttons show beside their fields
    for (auto [list, field] :
         {std::pair{"lstEmployee", "txtClockNo"}, std::pair{"lstDepartment", "txtDepartment"}}) {
        QWidget* l = child<QWidget>(screen, list);
        QWidget* f = child<QWidget>(screen, field);
        // childAt at the field's centre must hit the field itself, so the field lies over its
        // list. A point 3 pixels inside the list's right edge must hit the list, in the strip the
        // field leaves uncovered.
        QCOMPARE(screen->childAt(f->geometry().center()), f);
        QCOMPARE(screen->childAt(QPoint(l->geometry().right() - 3, l->geometry().center().y())), l);
    }

    // Help is a label, yet clicking it writes HelpModuleItem.ini with the screen's heading and a
    // CRLF, and registers a help screen that find can locate.
    click(child<QLabel>(screen, "Help"));
    QCOMPARE(fileBytes(install.path("HelpModuleItem.ini")), QByteArray("** Personnel Records **\r\n"));
    QVERIFY(ScreenRegistry::find("CorvathHelp"));
}

void TstPersonnel::emptyTableKeepsTheBanner() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    // An empty personnel file shows the banner, no clock number and an empty employee list.
    QVERIFY(bannerShown(screen));
    QCOMPARE(text(screen, "txtClockNo"), QString());
    QCOMPARE(combo(screen, "lstEmployee")->count(), 0);
    // Find by name on an empty table changes nothing and raises no dialog.
    click(button(screen, "cmdFindByName"));
    QVERIFY(bannerShown(screen));
    QCOMPARE(text(screen, "txtClockNo"), QString());
    QVERIFY(prompts().isEmpty());
}

void TstPersonnel::activationRebuildsBothListsOnce() {
    TestInstall install;
    // The employees are inserted out of sorted order, one with a lower-case surname, so the list's
    // sorting and the table's own order can be told apart.
    addEmployees(install, {{"30", "smith", "John"}, {"10", "Adams", "Mary"}, {"20", "Brown", "Ann"}});
    exec(install.attendanceDb(), "INSERT INTO Departments (DeptID) VALUES ('SALES'), ('ADMIN')");
    Personnel* screen = openPersonnel(install);
    QVERIFY(!bannerShown(screen));
    // Each item is the surname, a blank, the first names, " | ", then the clock number. The list
    // sorts them, giving 10, 20, 30 here.
    const QStringList employees{"Adams Mary | 10", "Brown Ann | 20", "smith John | 30"};
    QCOMPARE(items(combo(screen, "lstEmployee")), employees);
    // Departments come from the attendance file and are sorted as well.
    QCOMPARE(items(combo(screen, "lstDepartment")), (QStringList{"ADMIN", "SALES"}));
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("30")); // the table's own order

    // After Home, index 1 is "Brown Ann | 20".
    pick(combo(screen, "lstEmployee"), 1);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("20"));
    QCOMPARE(text(screen, "txtSurname"), QStringLiteral("Brown"));

    // another screen of the system, then back: lists rebuilt, the first record again
    Screen* help = ScreenRegistry::show("CorvathHelp", install.dir());
    // Activating another screen makes this one inactive; the department added meanwhile must
    // appear once this screen is active again.
    QVERIFY(showActive(help));
    exec(install.attendanceDb(), "INSERT INTO Departments (DeptID) VALUES ('WORKS')");
    QVERIFY(showActive(screen));
    // The list holds the same three employees, not six, so a rebuild replaces the entries rather
    // than appending. The shown record returns to 30, the first in table order, not the 20 picked
    // before.
    QCOMPARE(items(combo(screen, "lstEmployee")), employees);
    QCOMPARE(items(combo(screen, "lstDepartment")), (QStringList{"ADMIN", "SALES", "WORKS"}));
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("30"));
    QVERIFY(prompts().isEmpty());
}

// A comment edited on the screen is stored as typed: a no-break space in it stays one.
void TstPersonnel::commentsKeepEveryCharacter() {
    TestInstall install;
    // Two employees, so that picking the second moves off the first and stores its edit.
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}});
    // The stored comment holds a no-break space and a CRLF pair, and both must survive being
    // loaded and written back.
    exec(install.personnelDb(), "UPDATE Personnel SET Comments = ?1 WHERE ClockNo = '1'",
         {QString::fromUtf8("Room\u00a012\r\nLine two")});
    Personnel* screen = openPersonnel(install);
    auto* comments = child<TextArea>(screen, "txtComments");
    click(comments);
    // Typing at the end marks the record changed without touching the existing text.
    comments->moveCursor(QTextCursor::End);
    QTest::keyClicks(comments, "!");
    // Moving to Brown is what stores record 1.
    pick(combo(screen, "lstEmployee"), 1);
    QCOMPARE(stored(install.personnelDb(), "Comments", "1").toString(),
             QString::fromUtf8("Room\u00a012\r\nLine two!"));
}

void TstPersonnel::choosingAnEmployee() {
    TestInstall install;
    // In sorted order the list reads Adams, Brown, Clark, so index 2 is Clark with clock 3.
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}, {"3", "Clark", "Tom"}});
    Personnel* screen = openPersonnel(install);
    // a change typed into the shown record is stored when another employee is chosen
    retype(box(screen, "txtSurname"), "Adamson");
    pick(combo(screen, "lstEmployee"), 2);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("3"));
    QCOMPARE(stored(install.personnelDb(), "Surname", "1").toString(), QStringLiteral("Adamson"));

    // an employee removed meanwhile by another copy of the system: the first record
    // shows and the stale item leaves the list
    exec(install.personnelDb(), "DELETE FROM Personnel WHERE ClockNo = '2'");
    // The list still names Brown, so picking index 1 asks for a record that is no longer in the
    // file.
    pick(combo(screen, "lstEmployee"), 1);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    // The rebuilt list shows the stored surname Adamson, which confirms the earlier edit reached
    // the file.
    QCOMPARE(items(combo(screen, "lstEmployee")), (QStringList{"Adamson Mary | 1", "Clark Tom | 3"}));
    QVERIFY(prompts().isEmpty());
}

void TstPersonnel::choosingADepartmentKeepsTheWholeCode() {
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}});
    // WAREHOUSE-NORTH has 15 characters and a hyphen, while txtDepartment's typing limit is 10.
    // Sorted after ADMIN, it is index 1.
    exec(install.attendanceDb(), "INSERT INTO Departments (DeptID) VALUES ('WAREHOUSE-NORTH'), ('ADMIN')");
    Personnel* screen = openPersonnel(install);
    pick(combo(screen, "lstDepartment"), 1);
    QCOMPARE(text(screen, "txtDepartment"), QStringLiteral("WAREHOUSE-NORTH"));
    // The choice is written to the shown employee at once, without moving to another record.
    QCOMPARE(stored(install.personnelDb(), "Department", "1").toString(), QStringLiteral("WAREHOUSE-NORTH"));
}

void TstPersonnel::nameSearch_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("shown"); // clock number after each click
    // Each click searches onward from the shown record, matching against the surname and first
    // names joined without a blank, ignoring case. Reaching the end shows the first record. From
    // record 1, "SMITHJ" first fits "SMITHJOHN", clock 2.
    QTest::newRow("joined names") << "SMITHJ" << 1 << QStringList{"2"};
    QTest::newRow("any case") << "sMiThJ" << 1 << QStringList{"2"};
    // With the blank, no joined name fits, so the search runs to the end and record 1 shows.
    QTest::newRow("a blank between the names") << "Smith John" << 1 << QStringList{"1"};
    // SMITH fits record 2, then "JohnsSmithers" at 4, and then the end brings back 1.
    QTest::newRow("next match") << "SMITH" << 3 << QStringList{"2", "4", "1"};
    // An empty search fits every record, so the clicks step to 2, 3 and 4, then back to 1.
    QTest::newRow("empty steps, then wraps") << "" << 4 << QStringList{"2", "3", "4", "1"};
    // Adams is record 1, behind the starting point, so each click passes 2 to 4 and ends on 1.
    QTest::newRow("first record found only by wrapping") << "adams" << 2 << QStringList{"1", "1"};
    // Ignoring case, "hns" sits inside "Johns" of record 4, while "smithjohn" of record 2 has no
    // such run.
    QTest::newRow("middle of the names") << "hnS" << 1 << QStringList{"4"};
}

void TstPersonnel::nameSearch() {
    QFETCH(QString, search);
    QFETCH(int, clicks);
    QFETCH(QStringList, shown);
    TestInstall install;
    addEmployees(
        install,
        {{"1", "Adams", "Mary"}, {"2", "Smith", "John"}, {"3", "Brown", "Ann"}, {"4", "Johns", "Smithers"}});
    Personnel* screen = openPersonnel(install);
    // keyClicks types into the search box without clicking it first, and the search reads the
    // box's text.
    QTest::keyClicks(box(screen, "txtSearchName"), search);
    QStringList seen;
    for (int i = 0; i < clicks; ++i) {
        click(button(screen, "cmdFindByName"));
        seen << text(screen, "txtClockNo");
    }
    QCOMPARE(seen, shown);
    // The surname shown must belong to the last record reached, so the whole record moved, not
    // only the clock number.
    QCOMPARE(text(screen, "txtSurname"), stored(install.personnelDb(), "Surname", seen.last()).toString());
}

void TstPersonnel::addFindNewEmployee() {
    TestInstall install;
    // Employee 1 gets a mirror with null hours, so the check below can tell it was left untouched.
    addEmployees(install, {{"1", "Adams", "Mary"}}, true);
    Personnel* screen = openPersonnel(install);
    // The input and the Yes are queued before the click, and the dialogs use them in that order.
    Dialogs::queueInput("7");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(prompts(), (QStringList{"Clock Number Add/Find|Clock Number to Add or Find.",
                                     "Add New Record Yes/No|Add New Record 7?"}));
    // The second dialog offers Yes and No, and its second button is not the default.
    QCOMPARE(Dialogs::records().at(1).buttons, MsgButtons::YesNo);
    QVERIFY(!Dialogs::records().at(1).secondDefault);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("7"));
    QVERIFY(!bannerShown(screen));
    // Every day's hours and the rate show 0 for the new record.
    for (const char* name :
         {"txtMon", "txtTue", "txtWed", "txtThu", "txtFri", "txtSat", "txtSun", "txtHourlyRate"})
        QCOMPARE(text(screen, name), QStringLiteral("0"));
    // The new personnel row has ClockNo 7, a null surname, and every hour and the rate at 0.0.
    QCOMPARE(rows(install.personnelDb(),
                  "SELECT ClockNo, Surname, HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, "
                  "HrsSat, HrsSun, RatePerHour FROM Personnel WHERE ClockNo = '7'"),
             (QList<QVariantList>{{"7", QVariant(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
    // The mirror row gets the same zero hours, while its surname stays null.
    QCOMPARE(rows(install.attendanceDb(),
                  "SELECT ClockNo, HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, "
                  "HrsSun, Surname FROM Personnel WHERE ClockNo = '7'"),
             (QList<QVariantList>{{"7", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, QVariant()}}));
    // the other employee's mirror is untouched
    QCOMPARE(scalar(install.attendanceDb(), "SELECT HrsMon FROM Personnel WHERE ClockNo = '1'"), QVariant());
    // two blanks, "|", a blank, the clock number: it sorts before the named employees
    QCOMPARE(items(combo(screen, "lstEmployee")), (QStringList{"  | 7", "Adams Mary | 1"}));
}

void TstPersonnel::addFindExistingFillsOnlyItsOwnMirror() {
    TestInstall install;
    // Both employees are mirrored with null hours. Employee 2 then gets Monday 7.5 in both files
    // and Tuesday 8 only in the personnel file.
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}}, true);
    exec(install.personnelDb(), "UPDATE Personnel SET HrsMon = 7.5, HrsTues = 8 WHERE ClockNo = '2'");
    exec(install.attendanceDb(), "UPDATE Personnel SET HrsMon = 7.5 WHERE ClockNo = '2'");
    Personnel* screen = openPersonnel(install);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    // No Yes/No follows for a clock number that already exists, so only the input is queued.
    Dialogs::queueInput("2");
    click(button(screen, "cmdAddFind"));
    QCOMPARE(prompts(), QStringList{"Clock Number Add/Find|Clock Number to Add or Find."});
    QCOMPARE(text(screen, "txtSurname"), QStringLiteral("Brown"));
    QCOMPARE(text(screen, "txtMon"), QStringLiteral("7.5"));
    // Found record 2 keeps 7.5 and 8, and its null hours and rate become 0.0.
    QCOMPARE(rows(install.personnelDb(),
                  "SELECT HrsMon, HrsTues, HrsWeds, HrsSun, RatePerHour FROM Personnel "
                  "WHERE ClockNo = '2'"),
             (QList<QVariantList>{{7.5, 8.0, 0.0, 0.0, 0.0}}));
    // Mirror 2 keeps 7.5 and gets 0.0 where it was null, without taking Tuesday's 8 from the
    // personnel file. Mirror 1 stays all null.
    QCOMPARE(rows(install.attendanceDb(),
                  "SELECT ClockNo, HrsMon, HrsTues, HrsSun FROM Personnel ORDER BY ClockNo"),
             (QList<QVariantList>{{"1", QVariant(), QVariant(), QVariant()}, {"2", 7.5, 0.0, 0.0}}));
    // Record 1 was shown when the screen opened, yet it was left before any zero-filling, so its
    // Monday stays null.
    QCOMPARE(rows(install.personnelDb(), "SELECT HrsMon FROM Personnel WHERE ClockNo = '1'"),
             (QList<QVariantList>{{QVariant()}}));
    // Finding an existing employee adds no row.
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 2);
    QVERIFY(!bannerShown(screen));
}

// Another program reads Attendance.mdb while an employee is added or deleted: the
// employee and the mirror record are stored, or removed, together or not at all.
void TstPersonnel::addAndDeleteWriteBothFilesOrNeither() {
    STAVREL_FILES_ONLY(); // a lock of another program on one file of two
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}}, true);
    Personnel* screen = openPersonnel(install);
    // Counts the rows for one clock number in either file.
    auto count = [&](const QString& db, const QString& clockNo) {
        return scalar(db, "SELECT count(*) FROM Personnel WHERE ClockNo = ?1", {clockNo}).toInt();
    };
    int opened = SQLITE_OK;
    // A second, read-only connection to the attendance file, apart from the screen's own
    // connection; opened receives its result code.
    Sqlite::Db reader = Sqlite::open(install.attendanceDb(), SQLITE_OPEN_READONLY, nullptr, &opened);
    QCOMPARE(opened, SQLITE_OK);
    // BEGIN followed by a SELECT holds a read transaction open on the attendance file until the
    // COMMIT further down.
    QCOMPARE(sqlite3_exec(reader.get(), "BEGIN; SELECT count(*) FROM Personnel", nullptr, nullptr, nullptr),
             SQLITE_OK);
    // A short busy timeout of 50 makes the screen's blocked write give up soon; 5000 is restored
    // once the reader is gone.
    Store::setBusyTimeout(50);

    // The queue holds input 7, Yes to add, then OK for the error dialog.
    Dialogs::queueInput("7");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdAddFind"));
    QVERIFY2(prompts().last().startsWith("Error|"), qPrintable(prompts().last()));
    // Neither file holds 7: the personnel row was not kept even though only the attendance file
    // was held.
    QCOMPARE(count(install.personnelDb(), "7"), 0);
    QCOMPARE(count(install.attendanceDb(), "7"), 0);

    Dialogs::clearRecords();
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    // One OK confirms the delete and the second closes the error.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdDelete"));
    QVERIFY2(prompts().last().startsWith("Error|"), qPrintable(prompts().last()));
    // Employee 1 remains in both files.
    QCOMPARE(count(install.personnelDb(), "1"), 1);
    QCOMPARE(count(install.attendanceDb(), "1"), 1);

    // Committing and closing the reader frees the file. With the normal timeout back, the same add
    // now reaches both files.
    sqlite3_exec(reader.get(), "COMMIT", nullptr, nullptr, nullptr);
    reader.reset();
    Store::setBusyTimeout(5000);
    Dialogs::queueInput("7");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(count(install.personnelDb(), "7"), 1);
    QCOMPARE(count(install.attendanceDb(), "7"), 1);
}

// An employee stored without a mirror record gets one when Add/Find finds it.
void TstPersonnel::employeeFoundWithoutMirrorGetsOne() {
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}}, true);
    // The mirror for 2 is removed, leaving an employee with no attendance row.
    exec(install.attendanceDb(), "DELETE FROM Personnel WHERE ClockNo = '2'");
    Personnel* screen = openPersonnel(install);
    Dialogs::queueInput("2");
    click(button(screen, "cmdAddFind"));
    QCOMPARE(text(screen, "txtSurname"), QStringLiteral("Brown"));
    // The new mirror 2 has its hours at 0.0 but a null surname, and mirror 1 is left all null.
    QCOMPARE(rows(install.attendanceDb(),
                  "SELECT ClockNo, Surname, HrsMon, HrsSun FROM Personnel ORDER BY ClockNo"),
             (QList<QVariantList>{{"1", QVariant(), QVariant(), QVariant()}, {"2", QVariant(), 0.0, 0.0}}));
}

void TstPersonnel::addFindAnsweredNoOnAnEmptyTable() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    // Answering No declines adding 9.
    Dialogs::queueInput("9");
    Dialogs::queueAnswer(MsgAnswer::No);
    click(button(screen, "cmdAddFind"));
    // Exactly two dialogs appear: the input and the Yes/No.
    QCOMPARE(prompts().size(), 2);
    QVERIFY(bannerShown(screen));
    // Focus returns to the Add/Find button.
    QCOMPARE(QApplication::focusWidget(), button(screen, "cmdAddFind"));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(combo(screen, "lstEmployee")->count(), 0);
}

void TstPersonnel::addFindOnAnEmptyTableHidesTheBanner() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    QVERIFY(bannerShown(screen));
    // Adding to an empty table hides the banner and lists the new, nameless employee.
    Dialogs::queueInput("9");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(screen, "cmdAddFind"));
    QVERIFY(!bannerShown(screen));
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("9"));
    QCOMPARE(items(combo(screen, "lstEmployee")), QStringList{"  | 9"});
}

void TstPersonnel::addFindRefusesAPartingCharacter_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("part");
    // every employee list reads the clock number back from behind "|"
    QTest::newRow("bar") << "A|B"
                         << "|";
    // the attendance keys part clock number, year and date by "/": 12/3 would book its
    // attendance to employee 12
    QTest::newRow("slash") << "12/3"
                           << "/";
}

void TstPersonnel::addFindRefusesAPartingCharacter() {
    QFETCH(QString, answer);
    QFETCH(QString, part);
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    Dialogs::queueInput(answer);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(Dialogs::records().last().title, QStringLiteral("Error"));
    // The message names the refused character and the whole answer, for example "/" and "12/3".
    QCOMPARE(Dialogs::records().last().prompt,
             QStringLiteral("A clock number may not contain \"%1\": \"%2\".\n\n"
                            "Nothing was added or found.")
                 .arg(part, answer));
    // The refusal comes before any write, so neither file gains a row and the banner stays.
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QVERIFY(bannerShown(screen));
}

void TstPersonnel::addFindAnsweredNoKeepsTheShownRecord() {
    // the record stays shown and its empty hours still become 0
    TestInstall install;
    // Employee 1 and its mirror start with null hours.
    addEmployees(install, {{"1", "Adams", "Mary"}}, true);
    Personnel* screen = openPersonnel(install);
    Dialogs::queueInput("9");
    Dialogs::queueAnswer(MsgAnswer::No);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    // Answering No still zero-fills the shown record's null hours in both files; Friday is the day
    // checked.
    QCOMPARE(stored(install.personnelDb(), "HrsFri", "1"), QVariant(0.0));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT HrsFri FROM Personnel WHERE ClockNo = '1'"),
             QVariant(0.0));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 1);
    QVERIFY(!bannerShown(screen));
}

void TstPersonnel::addFindRefusedOrCancelled_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("shown");
    const QString ask = "Clock Number Add/Find|Clock Number to Add or Find.";
    // An empty input is taken as a cancel, and no further dialog follows.
    QTest::newRow("cancel") << QString() << QStringList{ask};
    // Sixteen characters is one more than the 15 that txtClockNo allows, and the error gives both
    // counts.
    QTest::newRow("sixteen characters")
        << "1234567890123456"
        << QStringList{ask, "Error|A clock number has at most 15 characters; \"1234567890123456\" has 16.\n\n"
                            "Nothing was added or found."};
}

void TstPersonnel::addFindRefusedOrCancelled() {
    QFETCH(QString, answer);
    QFETCH(QStringList, shown);
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    Dialogs::queueInput(answer);
    // An OK is queued only when an error dialog is expected, which is for a non-empty answer.
    if (!answer.isEmpty()) Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(prompts(), shown);
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QVERIFY(bannerShown(screen));
}

void TstPersonnel::addFindKeepsAMirrorMadeOutside() {
    TestInstall install;
    // A mirror for 5 exists with Monday 7.5 but has no personnel row.
    exec(install.attendanceDb(), "INSERT INTO Personnel (ClockNo, HrsMon) VALUES ('5', 7.5)");
    Personnel* screen = openPersonnel(install);
    Dialogs::queueInput("5");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(screen, "cmdAddFind"));
    // Adding 5 keeps that single mirror and its 7.5, zero-filling only the null Tuesday.
    QCOMPARE(rows(install.attendanceDb(), "SELECT ClockNo, HrsMon, HrsTues FROM Personnel"),
             (QList<QVariantList>{{"5", 7.5, 0.0}}));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 1);
}

void TstPersonnel::deleteWithOkAndCancel() {
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}, {"3", "Clark", "Tom"}}, true);
    // An attendance entry for employee 2, whose key starts with the clock number and "/".
    exec(install.attendanceDb(),
         "INSERT INTO Attendance (AttendanceID, ClockNoYear) VALUES ('2/2007/01/05', '2/07')");
    Personnel* screen = openPersonnel(install);

    // Cancel: nothing removed, but the list is rebuilt and the first record shows
    pick(combo(screen, "lstEmployee"), 1);
    // Record 2 is shown, then employee 4 is added to the file from outside.
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname, FirstNames) VALUES ('4', 'Dunn', 'Al')");
    Dialogs::queueAnswer(MsgAnswer::Cancel);
    click(button(screen, "cmdDelete"));
    QCOMPARE(prompts(), QStringList{"Delete Record|Do you really want to Delete this Record"});
    // The confirmation uses OK and Cancel buttons.
    QCOMPARE(Dialogs::records().at(0).buttons, MsgButtons::OkCancel);
    // Cancel still rebuilds the list, which now includes Dunn, and shows record 1, the first in
    // table order.
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    QCOMPARE(items(combo(screen, "lstEmployee")),
             (QStringList{"Adams Mary | 1", "Brown Ann | 2", "Clark Tom | 3", "Dunn Al | 4"}));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel").toInt(), 3);

    // OK: the employee and the mirror record go, the attendance entries stay
    pick(combo(screen, "lstEmployee"), 1);
    // Index 1 is Brown again, clock 2.
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("2"));
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdDelete"));
    // Gives the clock numbers in insertion order, joined with commas.
    const auto clockNos = [](const QString& db) {
        QStringList out;
        for (const QVariantList& row : rows(db, "SELECT ClockNo FROM Personnel ORDER BY rowid"))
            out << row[0].toString();
        return out.join(',');
    };
    // Personnel loses 2 and keeps 4, which has no mirror. Attendance Personnel goes from 1,2,3 to
    // 1,3.
    QCOMPARE(clockNos(install.personnelDb()), QStringLiteral("1,3,4"));
    QCOMPARE(clockNos(install.attendanceDb()), QStringLiteral("1,3"));
    // The attendance entry booked to 2 stays.
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Attendance").toInt(), 1);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));
    QCOMPARE(items(combo(screen, "lstEmployee")),
             (QStringList{"Adams Mary | 1", "Clark Tom | 3", "Dunn Al | 4"}));
    QVERIFY(!bannerShown(screen));

    // adding the clock number again brings its attendance entries back into view
    Dialogs::queueInput("2");
    // Re-adding 2 creates a fresh mirror, so the kept entry belongs to a listed employee again.
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel WHERE ClockNo = '2'").toInt(), 1);
}

void TstPersonnel::deletingTheLastEmployee() {
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}}, true);
    Personnel* screen = openPersonnel(install);
    QVERIFY(!bannerShown(screen));
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdDelete"));
    // Deleting the only employee clears the fields, empties the list and shows the banner.
    QCOMPARE(text(screen, "txtClockNo"), QString());
    QCOMPARE(text(screen, "txtSurname"), QString());
    QCOMPARE(combo(screen, "lstEmployee")->count(), 0);
    QVERIFY(bannerShown(screen));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    // with no record shown, Delete asks nothing
    Dialogs::clearRecords();
    click(button(screen, "cmdDelete"));
    QVERIFY(prompts().isEmpty());
    QVERIFY(bannerShown(screen));
}

void TstPersonnel::unreachableAttendanceDatabase() {
    STAVREL_FILES_ONLY(); // a missing file
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}});
    // A path under a folder the installation does not have.
    const QString missing = install.path("elsewhere/Attendance.mdb");
    // The settings line at kAttendancePos now points the screen's attendance file at that path.
    QVERIFY(Settings::writeLine(install.dir(), Settings::kAttendancePos, missing));
    const QString notThere = QStringLiteral("Error|The database file \"%1\" does not exist.").arg(missing);

    // told once; the employees are still there to work with
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // The OK for the not-there error is queued before opening, because the error comes up while
    // the screen opens.
    Personnel* screen = openPersonnel(install);
    // Only one error is shown, and the employee list still loads from the personnel file. The
    // department list, read from the attendance file, stays empty.
    QCOMPARE(prompts(), QStringList{notThere});
    QCOMPARE(items(combo(screen, "lstEmployee")), QStringList{"Adams Mary | 1"});
    QCOMPARE(combo(screen, "lstDepartment")->count(), 0);

    // an employee is not added without the mirror record
    Dialogs::clearRecords();
    // The queue holds the input, Yes, then OK for the same error repeated.
    Dialogs::queueInput("2");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdAddFind"));
    QCOMPARE(prompts().last(), notThere);
    // No personnel row is added, and record 1 stays shown.
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 1);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));

    // nor deleted without it
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // One OK confirms the delete and the other closes the error, so employee 1 remains.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdDelete"));
    QCOMPARE(prompts().last(), notThere);
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 1);
    QCOMPARE(text(screen, "txtClockNo"), QStringLiteral("1"));

    // once the file is there, both go
    QVERIFY(QDir().mkpath(install.path("elsewhere")));
    QVERIFY(QFile::copy(install.attendanceDb(), missing));
    exec(missing, "INSERT INTO Personnel (ClockNo) VALUES ('1')");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(screen, "cmdDelete"));
    QCOMPARE(scalar(install.personnelDb(), "SELECT count(*) FROM Personnel").toInt(), 0);
    QCOMPARE(scalar(missing, "SELECT count(*) FROM Personnel").toInt(), 0);
    QVERIFY(bannerShown(screen));
}

void TstPersonnel::numberCheck_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    // Every hours field shares one message, and the rate has its own.
    const QString hours = "Error|Hours Entered must be numeric";
    QTest::newRow("Mon") << "txtMon"
                         << "HrsMon" << hours;
    QTest::newRow("Tue") << "txtTue"
                         << "HrsTues" << hours;
    QTest::newRow("Wed") << "txtWed"
                         << "HrsWeds" << hours;
    QTest::newRow("Thu") << "txtThu"
                         << "HrsThurs" << hours;
    QTest::newRow("Fri") << "txtFri"
                         << "HrsFri" << hours;
    QTest::newRow("Sat") << "txtSat"
                         << "HrsSat" << hours;
    QTest::newRow("Sun") << "txtSun"
                         << "HrsSun" << hours;
    QTest::newRow("rate") << "txtHourlyRate"
                          << "RatePerHour"
                          << "Error|Rate Entered must be numeric";
}

void TstPersonnel::numberCheck() {
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, message);
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}});
    // Every record gets 8 in the column under test, so any later 0 or -1.5 can only come from the
    // screen.
    exec(install.personnelDb(), QStringLiteral("UPDATE Personnel SET %1 = 8").arg(field));
    Personnel* screen = openPersonnel(install);
    TextBox* number = box(screen, name);

    // abc: refused with the message, the focus stays, the click elsewhere is dropped
    retype(number, "abc");
    // The click on the surname box tries to leave the number field, and the queued OK answers the
    // refusal.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(box(screen, "txtSurname"));
    QCOMPARE(prompts(), QStringList{message});
    // The refusal dialog carries no icon.
    QCOMPARE(Dialogs::records().at(0).icon, MsgIcon::None);
    QCOMPARE(QApplication::focusWidget(), number);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // Tab is refused the same way: a second message appears and the focus stays in the field.
    QTest::keyClick(number, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), number);
    QCOMPARE(prompts().size(), 2);

    // a negative number passes, and is stored with the record on the next move
    retype(number, "-1.5");
    // -1.5 passes, so Tab moves the focus on with no dialog.
    QTest::keyClick(number, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != number);
    // Moving to Brown stores record 1 with -1.5.
    pick(combo(screen, "lstEmployee"), 1);
    QCOMPARE(stored(install.personnelDb(), field, "1"), QVariant(-1.5));

    // left empty: becomes 0 and passes
    retype(number, "");
    // Record 2 is shown now. Emptying its field and leaving it writes 0 and stores it at once,
    // replacing the 8.
    click(box(screen, "txtSurname"));
    QCOMPARE(number->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), box(screen, "txtSurname"));
    QCOMPARE(stored(install.personnelDb(), field, "2"), QVariant(0.0));
    // No dialog is added after the two refusals.
    QCOMPARE(prompts().size(), 2);
}

void TstPersonnel::dateCheck_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");         // the field after leaving it
    QTest::addColumn<QVariant>("storedAtOnce"); // null: nothing stored yet
    // There is no 31 February, so the field empties and a null is stored at once.
    QTest::newRow("no such day") << "txtLeavingDate"
                                 << "LeavingDate"
                                 << "31/02/03"
                                 << "" << QVariant("");
    QTest::newRow("emptied by hand") << "txtStartDate"
                                     << "StartDate"
                                     << ""
                                     << "" << QVariant("");
    // Text that is no date at all ends the same way as an impossible day.
    QTest::newRow("not a date") << "txtDOB"
                                << "DateOfBirth"
                                << "abc"
                                << "" << QVariant("");
    // A valid 1/2/03 stays as typed and is stored only when another record is chosen, as
    // 2003-02-01.
    QTest::newRow("a date waits for the move") << "txtDOB"
                                               << "DateOfBirth"
                                               << "1/2/03"
                                               << "1/2/03" << QVariant();
}

void TstPersonnel::dateCheck() {
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVariant, storedAtOnce);
    TestInstall install;
    addEmployees(install, {{"1", "Adams", "Mary"}, {"2", "Brown", "Ann"}});
    // All three dates are set on every record. They are stored as year-month-day and shown as
    // day/month/year.
    exec(install.personnelDb(), "UPDATE Personnel SET DateOfBirth = '1970-05-17', StartDate = '2001-03-01', "
                                "LeavingDate = '2007-12-31'");
    Personnel* screen = openPersonnel(install);
    TextBox* date = box(screen, name);
    // For example, 1970-05-17 shows as 17/05/1970.
    QCOMPARE(box(screen, "txtDOB")->text(), QStringLiteral("17/05/1970"));

    // another edit of the record is pending when the date is left
    retype(box(screen, "txtSurname"), "Adamson");
    // The surname edit comes first, so the test can see whether leaving the date stores the whole
    // record or nothing yet.
    retype(date, typed);
    QTest::keyClick(date, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != date);
    QCOMPARE(date->text(), shown);
    QVERIFY(prompts().isEmpty());
    // storedAtOnce holds an empty string, and so is valid, for the rows whose date ends up empty.
    if (storedAtOnce.isValid()) {
        // the empty date and the other edit are both stored at once
        QCOMPARE(stored(install.personnelDb(), field, "1"), QVariant());
        QCOMPARE(stored(install.personnelDb(), "Surname", "1").toString(), QStringLiteral("Adamson"));
    } else {
        // A valid date leaves the record unstored, surname included, until a move.
        QCOMPARE(stored(install.personnelDb(), "Surname", "1").toString(), QStringLiteral("Adams"));
        pick(combo(screen, "lstEmployee"), 1);
        // The two-digit year 03 is stored as 2003.
        QCOMPARE(stored(install.personnelDb(), field, "1").toString(), QStringLiteral("2003-02-01"));
        QCOMPARE(stored(install.personnelDb(), "Surname", "1").toString(), QStringLiteral("Adamson"));
        pick(combo(screen, "lstEmployee"), 0);
        // Back on record 1, the date shows with a two-digit day and month and a four-digit year.
        QCOMPARE(date->text(), QStringLiteral("01/02/2003"));
    }
    // the other records are untouched
    QCOMPARE(rows(install.personnelDb(),
                  "SELECT DateOfBirth, StartDate, LeavingDate FROM Personnel WHERE ClockNo = '2'"),
             (QList<QVariantList>{{"1970-05-17", "2001-03-01", "2007-12-31"}}));

    // the date shown can be retyped whole (ten characters), and no more
    retype(date, "17/05/19701");
    // The eleventh character is refused by the typing limit of 10.
    QCOMPARE(date->text(), QStringLiteral("17/05/1970"));
    const QString clockNo = text(screen, "txtClockNo");
    // close returns true here, and the field's text is what reaches the file.
    QVERIFY(screen->close()); // stores what the field shows
    QCOMPARE(stored(install.personnelDb(), field, clockNo).toString(), QStringLiteral("1970-05-17"));
}

void TstPersonnel::dateCheckWithoutARecord() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    TextBox* date = box(screen, "txtLeavingDate");
    // With no record shown, text that is not a date is left as typed, with no dialog, and the
    // focus is free to move.
    retype(date, "abc");
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->text(), QStringLiteral("abc"));
    QVERIFY(QApplication::focusWidget() != date);
    QVERIFY(prompts().isEmpty());
}

// QTEST_MAIN supplies main for this class, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstPersonnel)
#include "tst_personnel.moc"
