/*
 * Drives the two reference-table screens, AbsenceCodes and Departments, through the screen
 * registry and the main menu. Kind holds each screen's table, field and control names and its
 * Add/Find prompt, so one data-driven test body covers both. The tests check layout and the
 * Add/Find paths: new key, existing key, cancel, refused key and case. They also check that typed
 * text is stored only on a record move, Delete down to an empty table, a database path changed
 * while open, a missing database, and the sickness-code file read on activation. Rows come back in
 * rowid order, which is insertion order.
 */
#include "app/personnelmenu.h"
#include "store/cursor.h"
#include "widgets/dialogs.h"
#include "widgets/navigationbar.h"
#include "widgets/screenregistry.h"
#include "widgets/textbox.h"
#include "reference/absencecodes.h"
#include "reference/departments.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace TestSupport;

namespace {
// What a test needs to know of one of the two reference table screens.
struct Kind {
    // Names for one screen. prompt is the Add/Find input box as "title|text", the form in which
    // Dialogs records it.
    QString screen, table, keyField, secondField, keyControl, secondControl, prompt;
    // Set when Add/Find of a new key asks Yes/No before adding. Only Departments asks.
    bool asks = false;
};

// Any name other than AbsenceCodes gets the Departments kind.
Kind kindOf(const QString& screen) {
    if (screen == "AbsenceCodes")
        return {"AbsenceCodes",
                "AbsenceCodes",
                "Code",
                "Description",
                "txtCode",
                "txtDescription",
                "Code Number Add/Find|Please Enter Code Number to Add or Find.",
                false};
    return {"Departments",
            "Departments",
            "DeptID",
            "DepartmentDesc",
            "txtDeptID",
            "txtDeptName",
            "Department Code Add/Find|Please Enter Department Code to Add or Find.",
            true};
}

// A failure to show or activate only logs a warning. The caller gets whatever the registry
// returned, which may be null.
Screen* open(const TestInstall& install, const QString& screen) {
    Screen* s = ScreenRegistry::show(screen, install.dir());
    if (!s || !showActive(s)) qWarning("screen %s did not open", qPrintable(screen));
    return s;
}

// The table and column names are spliced in with arg, and the values are bound as ?1 and ?2. The
// default empty QVariant leaves the second column NULL.
void insert(const TestInstall& install, const Kind& k, const QString& key, const QVariant& second = {}) {
    exec(install.attendanceDb(),
         QString("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)").arg(k.table, k.keyField, k.secondField),
         {key, second});
}

// Ordered by rowid, so expected lists follow the order of the inserts.
QList<QVariantList> tableRows(const TestInstall& install, const Kind& k) {
    return rows(install.attendanceDb(),
                QString("SELECT %2, %3 FROM %1 ORDER BY rowid").arg(k.table, k.keyField, k.secondField));
}

QString shown(Screen* s, const QString& control) {
    return child<QLineEdit>(s, control)->text();
}
QPushButton* button(Screen* s, const QString& name) {
    return child<QPushButton>(s, name);
}
NavigationBar* bar(Screen* s) {
    return s->findChild<NavigationBar*>();
}
} // namespace

class TstReference : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void screens_data();
    void menuOpensTheScreens();
    void layout_data();
    void layout();
    void addFindNewKey_data() { screens_data(); }
    void addFindNewKey();
    void departmentAnsweredNoAddsNothing();
    void addFindExistingKeyShowsIt_data() { screens_data(); }
    void addFindExistingKeyShowsIt();
    void cancelChangesNothing_data() { screens_data(); }
    void cancelChangesNothing();
    void secondFieldStoredByStepping_data() { screens_data(); }
    void secondFieldStoredByStepping();
    void deleteOnEmptyTableAsksNothing_data() { screens_data(); }
    void deleteOnEmptyTableAsksNothing();
    void deletingTheLastRecordEmptiesTheScreen_data() { screens_data(); }
    void deletingTheLastRecordEmptiesTheScreen();
    void deleteCancelledKeepsTheRecord();
    void refusedKeys_data();
    void refusedKeys();
    void keysDifferingInCaseAreTwo();
    void movedDatabaseReachesBothCursors();
    void missingDatabaseFailsGently_data();
    void missingDatabaseFailsGently();
    void sicknessCodesAreReadOnActivation();
};

void TstReference::screens_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("AbsenceCodes") << "AbsenceCodes";
    QTest::newRow("Departments") << "Departments";
}

void TstReference::menuOpensTheScreens() {
    TestInstall install;
    PersonnelMenu mainWindow(install.dir());
    auto* menu = &mainWindow;
    QVERIFY(showActive(menu));
    const QList<QPair<QString, QString>> items{{"mnuAttendanceCodes", "AbsenceCodes"},
                                               {"mnuDepartments", "Departments"},
                                               {"mnyYears", "YearSetup"},
                                               {"mnuStandardComments", "StandardComments"}};
    // Each menu item must open its screen through the registry: visible, and with the screen's
    // object name.
    for (const auto& [item, screen] : items) {
        QAction* action = menuAction(menu, item);
        QVERIFY(action);
        action->trigger();
        Screen* s = ScreenRegistry::find(screen);
        QVERIFY2(s && s->isVisible(), qPrintable(screen));
        QCOMPARE(s->objectName(), screen);
    }
}

void TstReference::layout_data() {
    screens_data();
    QTest::newRow("YearSetup") << "YearSetup";
    QTest::newRow("StandardComments") << "StandardComments";
}

void TstReference::layout() {
    QFETCH(QString, screen);
    TestInstall install;
    Screen* s = open(install, screen);
    const QRect client = s->rect();
    // every control lies inside the window, the buttons of AbsenceCodes included, and
    // no caption is cut
    for (QWidget* w : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible()) continue;
        QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName() + " lies outside the window"));
        auto* label = qobject_cast<QLabel*>(w);
        if (label && !label->wordWrap() && !label->inherits("ColumnRuler")) // the ruler draws its own numbers
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text() + " is cut"));
        auto* button = qobject_cast<QPushButton*>(w);
        // Buttons need 4 pixels more than their caption's width.
        if (button)
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 4,
                     qPrintable(button->text() + " is cut"));
    }
    if (screen != "AbsenceCodes" && screen != "Departments") return;
    // the key field stands in the middle of the bar and hides none of its buttons
    const Kind k = kindOf(screen);
    NavigationBar* b = bar(s);
    QVERIFY(b);
    const QRect key = child<QLineEdit>(s, k.keyControl)->geometry();
    QVERIFY(b->geometry().contains(key.center()));
    // The navigation buttons' geometry is relative to the bar, so it is moved by the bar's
    // position before being compared with the key field.
    for (QPushButton* navButton : {b->firstButton(), b->previousButton(), b->nextButton(), b->lastButton()})
        QVERIFY(!key.intersects(navButton->geometry().translated(b->pos())));
    // The key field is read-only: a key changes only through Add/Find.
    QVERIFY(child<QLineEdit>(s, k.keyControl)->isReadOnly());
}

void TstReference::addFindNewKey() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "A", "first");
    Screen* s = open(install, screen);
    QCOMPARE(shown(s, k.keyControl), QString("A"));
    Dialogs::queueInput("S");
    // Departments asks before adding, and the answer here is Yes.
    if (k.asks) Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(s, "cmdAddFind"));
    QStringList expected{k.prompt};
    if (k.asks) expected << "Add New Record Yes/No|Add New Record S?";
    QCOMPARE(prompts(), expected);
    QCOMPARE(shown(s, k.keyControl), QString("S"));
    QCOMPARE(shown(s, k.secondControl), QString());
    // The new row gets a NULL second field, and the screen shows it empty.
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"A", "first"}, {"S", QVariant()}}));
}

void TstReference::departmentAnsweredNoAddsNothing() {
    TestInstall install;
    const Kind k = kindOf("Departments");
    insert(install, k, "OFFICE", "Office");
    Screen* s = open(install, "Departments");
    Dialogs::queueInput("SALES");
    // Answering No adds nothing and leaves the screen on the record it showed.
    Dialogs::queueAnswer(MsgAnswer::No);
    click(button(s, "cmdAddFind"));
    QCOMPARE(prompts(), (QStringList{k.prompt, "Add New Record Yes/No|Add New Record SALES?"}));
    QCOMPARE(shown(s, "txtDeptID"), QString("OFFICE"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"OFFICE", "Office"}}));
}

void TstReference::addFindExistingKeyShowsIt() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "A", "first");
    insert(install, k, "B", "second");
    insert(install, k, "C", "third");
    Screen* s = open(install, screen);
    // a description typed on the record shown is stored by the move to the one found
    auto* second = child<QLineEdit>(s, k.secondControl);
    click(second);
    second->selectAll();
    QTest::keyClicks(second, "changed");
    Dialogs::queueInput("C");
    click(button(s, "cmdAddFind"));
    QCOMPARE(prompts(), QStringList{k.prompt}); // found: nothing asked
    QCOMPARE(shown(s, k.keyControl), QString("C"));
    QCOMPARE(shown(s, k.secondControl), QString("third"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"A", "changed"}, {"B", "second"}, {"C", "third"}}));
}

void TstReference::cancelChangesNothing() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "A", "first");
    Screen* s = open(install, screen);
    Dialogs::queueInput(""); // Cancel
    click(button(s, "cmdAddFind"));
    // Cancelling the input box asks nothing more and moves nothing.
    QCOMPARE(prompts(), QStringList{k.prompt});
    QCOMPARE(shown(s, k.keyControl), QString("A"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"A", "first"}}));
}

void TstReference::secondFieldStoredByStepping() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "X", "old");
    insert(install, k, "Y", QVariant());
    Screen* s = open(install, screen);
    auto* second = child<QLineEdit>(s, k.secondControl);
    NavigationBar* b = bar(s);

    click(second);
    second->selectAll();
    QTest::keyClicks(second, "Typed one");
    QCOMPARE(scalar(install.attendanceDb(),
                    QString("SELECT %1 FROM %2 WHERE rowid = 1").arg(k.secondField, k.table)),
             QVariant("old")); // typed text waits for the move
    // Stepping to Y stores "Typed one" on X.
    click(b->nextButton());
    QCOMPARE(shown(s, k.keyControl), QString("Y"));
    QCOMPARE(shown(s, k.secondControl), QString());
    click(second);
    QTest::keyClicks(second, "Typed two");
    // Stepping back to the first record stores "Typed two" on Y, and X shows what the earlier move
    // stored.
    click(b->firstButton());
    QCOMPARE(shown(s, k.keyControl), QString("X"));
    QCOMPARE(shown(s, k.secondControl), QString("Typed one"));
    click(b->lastButton());
    QCOMPARE(shown(s, k.secondControl), QString("Typed two"));
    // a step past either end stays on the end record
    click(b->nextButton());
    QCOMPARE(shown(s, k.keyControl), QString("Y"));
    QCOMPARE(shown(s, k.secondControl), QString("Typed two"));
    click(b->previousButton());
    QCOMPARE(shown(s, k.keyControl), QString("X"));
    click(b->previousButton());
    QCOMPARE(shown(s, k.keyControl), QString("X"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"X", "Typed one"}, {"Y", "Typed two"}}));
    // No step along the way raised any box.
    QVERIFY(prompts().isEmpty());
}

void TstReference::deleteOnEmptyTableAsksNothing() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    Screen* s = open(install, screen);
    QCOMPARE(shown(s, k.keyControl), QString());
    // With nothing shown, Delete asks nothing and deletes nothing.
    click(button(s, "cmdDelete"));
    QVERIFY(prompts().isEmpty());
    QVERIFY(tableRows(install, k).isEmpty());
}

void TstReference::deletingTheLastRecordEmptiesTheScreen() {
    QFETCH(QString, screen);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "A", "first");
    insert(install, k, "B", "second");
    Screen* s = open(install, screen);
    // Ok confirms the delete.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdDelete"));
    QCOMPARE(prompts(), QStringList{"Delete Record|Do you really want to Delete this Record"});
    QCOMPARE(shown(s, k.keyControl), QString("B")); // the first record left
    QCOMPARE(shown(s, k.secondControl), QString("second"));
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdDelete"));
    QCOMPARE(shown(s, k.keyControl), QString());
    QCOMPARE(shown(s, k.secondControl), QString());
    QVERIFY(tableRows(install, k).isEmpty());
    // nothing is shown: typing has no record to go to, and Delete does nothing
    QVERIFY(child<QLineEdit>(s, k.secondControl)->isReadOnly());
    Dialogs::clearRecords();
    click(button(s, "cmdDelete"));
    click(bar(s)->nextButton());
    QVERIFY(prompts().isEmpty());
    // adding again works on the emptied table
    Dialogs::queueInput("C");
    if (k.asks) Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(s, "cmdAddFind"));
    QCOMPARE(shown(s, k.keyControl), QString("C"));
    // Adding a record makes the second field editable again.
    QVERIFY(!child<QLineEdit>(s, k.secondControl)->isReadOnly());
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"C", QVariant()}}));
}

void TstReference::deleteCancelledKeepsTheRecord() {
    TestInstall install;
    const Kind k = kindOf("AbsenceCodes");
    insert(install, k, "H", "Holiday");
    Screen* s = open(install, "AbsenceCodes");
    // Cancel, unlike Ok, keeps the record.
    Dialogs::queueAnswer(MsgAnswer::Cancel);
    click(button(s, "cmdDelete"));
    QCOMPARE(shown(s, "txtCode"), QString("H"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"H", "Holiday"}}));
}

void TstReference::refusedKeys_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    // An absence code is one character long.
    QTest::newRow("code of two") << "AbsenceCodes"
                                 << "HX"
                                 << "Error|\"HX\" is too long: an absence code is one character.";
    // A department code is at most 15 characters long.
    QTest::newRow("department of 16") << "Departments"
                                      << "ABCDEFGHIJKLMNOP"
                                      << "Error|\"ABCDEFGHIJKLMNOP\" is too long: a department code has 15 "
                                         "characters at most.";
    QTest::newRow("blank code") << "AbsenceCodes"
                                << " "
                                << "Error|A blank cannot be an absence code: a blank code means \"remove the "
                                   "entry\" when attendance is amended. Please enter a letter or a sign.";
    QTest::newRow("blank department")
        << "Departments"
        << "   "
        << "Error|A department code of blanks only cannot be told from no code. "
           "Please enter a code that can be seen.";
}

void TstReference::refusedKeys() {
    QFETCH(QString, screen);
    QFETCH(QString, key);
    QFETCH(QString, message);
    const Kind k = kindOf(screen);
    TestInstall install;
    insert(install, k, "A", "first");
    Screen* s = open(install, screen);
    Dialogs::queueInput(key);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdAddFind"));
    QCOMPARE(prompts(), (QStringList{k.prompt, message}));
    QCOMPARE(shown(s, k.keyControl), QString("A"));
    // A refused key changes neither the screen nor the table.
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"A", "first"}}));
    // a key of the full width is taken
    if (!key.trimmed().isEmpty()) {
        // The refused key less its last character is the widest key accepted: H for the absence
        // code, 15 letters for the department. Blank keys are skipped.
        const QString fits = key.left(key.size() - 1);
        Dialogs::queueInput(fits);
        if (k.asks) Dialogs::queueAnswer(MsgAnswer::Yes);
        click(button(s, "cmdAddFind"));
        QCOMPARE(shown(s, k.keyControl), fits);
    }
}

void TstReference::keysDifferingInCaseAreTwo() {
    TestInstall install;
    const Kind k = kindOf("AbsenceCodes");
    insert(install, k, "H", "Holiday");
    Screen* s = open(install, "AbsenceCodes");
    // Lower-case h is a key apart from H. AbsenceCodes adds it without asking.
    Dialogs::queueInput("h");
    click(button(s, "cmdAddFind"));
    QCOMPARE(shown(s, "txtCode"), QString("h"));
    QCOMPARE(shown(s, "txtDescription"), QString());
    auto* description = child<QLineEdit>(s, "txtDescription");
    click(description);
    QTest::keyClicks(description, "Half day holiday");
    // Finding H moves off h, which stores the description typed on h.
    Dialogs::queueInput("H");
    click(button(s, "cmdAddFind"));
    QCOMPARE(shown(s, "txtDescription"), QString("Holiday"));
    QCOMPARE(tableRows(install, k), (QList<QVariantList>{{"H", "Holiday"}, {"h", "Half day holiday"}}));
}

void TstReference::movedDatabaseReachesBothCursors() {
    TestInstall install;
    const Kind k = kindOf("Departments");
    insert(install, k, "OFFICE", "Office");
    Screen* s = open(install, "Departments");
    QCOMPARE(shown(s, "txtDeptID"), QString("OFFICE"));

    // another attendance database, chosen while the screen is open
    const QString moved = install.path("Moved.mdb");
    QVERIFY(QFile::copy(install.attendanceDb(), moved));
    exec(moved, "DELETE FROM Departments");
    exec(moved, "INSERT INTO Departments (DeptID, DepartmentDesc) VALUES ('STORES', 'Stores')");
    // The settings file now names the copy, which holds only STORES.
    QVERIFY(Settings::writeLine(install.dir(), Settings::kAttendancePos, moved));
    PersonnelMenu mainWindow(install.dir());
    auto* menu = &mainWindow;
    QVERIFY(showActive(menu));
    // Activating the open screen after the menu makes it read the new file, so it shows STORES.
    QVERIFY(activate(s));
    QCOMPARE(shown(s, "txtDeptID"), QString("STORES"));

    // the find twin finds the new file's department, and OFFICE is new there
    Dialogs::queueInput("STORES");
    click(button(s, "cmdAddFind"));
    QCOMPARE(shown(s, "txtDeptName"), QString("Stores"));
    Dialogs::queueInput("OFFICE");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(button(s, "cmdAddFind"));
    QCOMPARE(prompts().last(), QString("Add New Record Yes/No|Add New Record OFFICE?"));
    QCOMPARE(rows(moved, "SELECT DeptID FROM Departments ORDER BY DeptID"),
             (QList<QVariantList>{{"OFFICE"}, {"STORES"}}));
    // The original file is untouched: OFFICE was added only to the moved one.
    QCOMPARE(rows(install.attendanceDb(), "SELECT DeptID FROM Departments"),
             (QList<QVariantList>{{"OFFICE"}}));
}

void TstReference::missingDatabaseFailsGently_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyControl");
    QTest::newRow("AbsenceCodes") << "AbsenceCodes"
                                  << "H"
                                  << "txtCode";
    QTest::newRow("Departments") << "Departments"
                                 << "SALES"
                                 << "txtDeptID";
    QTest::newRow("YearSetup") << "YearSetup"
                               << "07"
                               << "txtAttendanceID";
}

void TstReference::missingDatabaseFailsGently() {
    QFETCH(QString, screen);
    QFETCH(QString, key);
    QFETCH(QString, keyControl);
    TestInstall install;
    const QString missing = install.path("Gone.mdb");
    QVERIFY(Settings::writeLine(install.dir(), Settings::kAttendancePos, missing));
    // Ok answers the error box that opening the screen raises for the missing file.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Screen* s = open(install, screen);
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts().first().startsWith("Error|"));
    QCOMPARE(shown(s, keyControl), QString());
    // nothing shown: Delete and the bar do nothing, Add/Find says why it cannot add
    Dialogs::clearRecords();
    click(button(s, "cmdDelete"));
    click(bar(s)->lastButton());
    QVERIFY(prompts().isEmpty());
    Dialogs::queueInput(key);
    // Departments asks Yes/No before adding, then reports the error.
    if (screen == "Departments") Dialogs::queueAnswer(MsgAnswer::Yes);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdAddFind"));
    QVERIFY(prompts().last().startsWith("Error|"));
    QCOMPARE(shown(s, keyControl), QString());
    // The failed add must not create the missing file, and the screen stays open.
    QVERIFY(!QFile::exists(missing));
    QVERIFY(s->isVisible());
}

void TstReference::sicknessCodesAreReadOnActivation() {
    TestInstall install;
    const Kind k = kindOf("AbsenceCodes");
    for (const char* code : {"H", "S", "C"})
        insert(install, k, code);
    // a large file, under the size limit: 145,000 short lines, C and S among them
    QByteArray lines;
    // 145,000 base-36 numbers are written one to a line, with C after the number 70000 and S at
    // the very end, so both codes are found only by reading the whole file.
    for (int i = 0; i < 145000; ++i)
        lines += QByteArray::number(i, 36) + (i == 70000 ? "\r\nC\r\n" : "\r\n");
    writeBytes(install.path(Settings::kSicknessCodes), lines + "S\r\n");
    Screen* s = open(install, "AbsenceCodes");
    QVERIFY(s);
    auto* box = child<QCheckBox>(s, "chkSickness");
    // the code shown, and whether the box says it is sickness
    auto state = [&] { return shown(s, "txtCode") + (box->isChecked() ? " sickness" : ""); };
    QCOMPARE(state(), QString("H"));
    click(bar(s)->nextButton());
    QCOMPARE(state(), QString("S sickness"));
    click(bar(s)->lastButton());
    QCOMPARE(state(), QString("C sickness"));

    // another program changes the file: the screen keeps what it read until it is
    // activated again, and then shows the file's choice
    writeBytes(install.path(Settings::kSicknessCodes), "H\r\n");
    click(bar(s)->firstButton());
    QCOMPARE(state(), QString("H"));
    // Opening Departments and then activating AbsenceCodes again makes it reread the file.
    QVERIFY(open(install, "Departments"));
    QVERIFY(TestSupport::activate(s));
    QCOMPARE(state(), QString("H sickness"));
    click(bar(s)->lastButton());
    QCOMPARE(state(), QString("C"));

    // a click keeps the choice in the file and shows what the file then holds
    click(box);
    QCOMPARE(state(), QString("C sickness"));
    QCOMPARE(fileBytes(install.path(Settings::kSicknessCodes)), QByteArray("H\r\nC\r\n"));
}

QTEST_MAIN(TstReference)
#include "tst_reference.moc"
