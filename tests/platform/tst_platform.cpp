/*
 * Exercises the screen platform through a small probe screen and the personnel main menu. It
 * covers when activation runs, how a validation rule vetoes a click or a Tab, when text typed into
 * or set on a bound field is written to the attendance database, and how a failing handler rolls
 * back. Later tests cover typing limits, case-blind sorted lists, printing to PDF, the menu tree,
 * file permissions on activation, CRLF Windows-1252 settings files, the department filter,
 * code-page conversion, number text and dates. Each test makes its own TestInstall, and
 * message-box answers are queued before the action that raises the box.
 */
#include "app/personnelmenu.h"
#include "platform/applocale.h"
#include "platform/binding.h"
#include "platform/codepage.h"
#include "platform/cursor.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/screen.h"
#include "platform/sortedboxes.h"
#include "platform/textbox.h"
#include "platform/textfile.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

using namespace TestSupport;

namespace {
// A small screen of the system: a validated field, a plain field, a button and a bound
// cursor, counting its activations.
class ProbeScreen : public Screen {
public:
    // txtField carries validateField and cmdGo runs go. txtDescription is bound to the Description
    // column of an AbsenceCodes cursor, so it shows whatever record that cursor stands on.
    explicit ProbeScreen(const QString& dir, const QString& name) : Screen(dir) {
        setObjectName(name);
        resize(300, 200);
        field = new TextBox(this);
        field->setObjectName("txtField");
        field->setGeometry(10, 10, 100, 24);
        other = new TextBox(this);
        other->setObjectName("txtOther");
        other->setGeometry(10, 40, 100, 24);
        button = new QPushButton("Go", this);
        button->setObjectName("cmdGo");
        button->setGeometry(10, 70, 80, 30);
        onValidate(field, &ProbeScreen::validateField);
        onClick(button, &ProbeScreen::go);
        codes = new Cursor("AbsenceCodes", this);
        description = new TextBox(this);
        description->setObjectName("txtDescription");
        description->setGeometry(10, 110, 100, 24);
        bindField(description, codes, "Description");
    }
    // Counts the activation, then points the cursor at the attendance database named in the
    // settings file and rereads it. A changed path or a missing file therefore shows up on the
    // next activation.
    void activate() override {
        ++activations;
        codes->setDatabaseName(Settings::readFirstLine(installDir(), Settings::kAttendancePos));
        codes->refresh();
        if (messageOnActivate) Dialogs::error("hello");
    }
    // Veto rule: the text "bad" sets cancel, which must keep focus in the field and drop the
    // action that started the move, and it raises an error box that the tests answer beforehand.
    void validateField(bool& cancel) {
        ++validations;
        if (field->text() == "bad") {
            cancel = true;
            Dialogs::error("Bad value");
        }
    }
    // With goWrites set, the click changes the bound field by code rather than by typing.
    void go() {
        ++clicks;
        if (goWrites) description->setText("set by code");
    }
    TextBox* field;
    TextBox* other;
    TextBox* description;
    QPushButton* button;
    Cursor* codes;
    // Counters the tests read to learn how often the platform called each hook.
    int activations = 0, validations = 0, clicks = 0;
    bool messageOnActivate = false, goWrites = false;
};
} // namespace

class TstPlatform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void activationRunsOnlyAfterAnotherScreen();
    void messageBoxDoesNotReactivate();
    void validationCancelKeepsFocusAndDropsClick();
    void validationPassLetsTheClickThrough();
    void tabRunsTheRuleToo();
    void codeChangesAreStoredWhenTheHandlerReturns();
    void typedChangesWaitForTheMove();
    void closingStoresPending();
    void failedHandlerGivesTheTypedChangeBack();
    void nestedHandlerFailureStoresNothingOfTheOuter();
    void tableWithoutABoundFieldIsReported();
    void typingLimitLimitsTypingOnly();
    void sortedBoxesIgnoreCase();
    void printingPutsEachWindowOnAPage();

    void menuTreeAndMainWindow();
    void activationGivesWritePermissionBack();
    void helpMenuWritesAll();

    void settingsFileBytes();
    void settingsFilesBadInput_data();
    void settingsFilesBadInput();
    void readOnlyFolderReportsFailure();
    void departmentFilter_data();
    void departmentFilter();
    void codePageRoundTrip();
    void codePageNearestLetters_data();
    void codePageNearestLetters();
    void generalNumber_data();
    void generalNumber();
    void dates_data();
    void dates();
};

void TstPlatform::activationRunsOnlyAfterAnotherScreen() {
    TestInstall install;
    ProbeScreen a(install.dir(), "A"), b(install.dir(), "B");
    // The first show counts one activation. Showing the same screen again must not count, but
    // coming back after B must, so A reaches 2 while B stays at 1.
    QVERIFY(showActive(&a));
    QCOMPARE(a.activations, 1);
    QVERIFY(showActive(&a)); // already the last active screen
    QCOMPARE(a.activations, 1);
    QVERIFY(showActive(&b));
    QCOMPARE(b.activations, 1);
    QVERIFY(showActive(&a));
    QCOMPARE(a.activations, 2);
    QCOMPARE(b.activations, 1);
}

void TstPlatform::messageBoxDoesNotReactivate() {
    TestInstall install;
    // The timer must find the box by itself here, because the queued answers are not in use.
    Dialogs::setTestMode(false); // a real message box, answered by a timer
    ProbeScreen a(install.dir(), "A");
    a.messageOnActivate = true;
    int boxes = 0;
    QTimer timer;
    // Every 20 ms the timer looks for a modal message box and accepts it, playing the user.
    connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    timer.start(20);
    a.show();
    a.activateWindow();
    // QTRY_COMPARE waits until one box has been seen. The extra 100 ms gives a wrongly repeated
    // activation time to raise a second box, which the final check would catch.
    QTRY_COMPARE(boxes, 1);
    QTest::qWait(100);
    // the screen gets the activation back from its own message box
    QVERIFY(showActive(&a));
    QCOMPARE(a.activations, 1);
    QCOMPARE(boxes, 1);
    // Queued answers are switched back on so that later tests are not affected.
    Dialogs::setTestMode(true);
}

void TstPlatform::validationCancelKeepsFocusAndDropsClick() {
    TestInstall install;
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    a.field->setFocus();
    QTest::keyClicks(a.field, "bad");
    // The answer is queued before the click, because the rule's error box appears during the
    // click.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(a.button);
    QCOMPARE(a.validations, 1);
    // The cancelled validation swallowed the click: go never ran, and focus stayed in the field
    // that failed.
    QCOMPARE(a.clicks, 0);
    QCOMPARE(QApplication::focusWidget(), a.field);
    QCOMPARE(prompts(), QStringList{"Error|Bad value"});
    // the rule's own message box did not set it off again
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(a.other);
    // Clicking the other field runs the rule once more and again holds focus, so the count is 2.
    // It is not 3, which would mean the rule's own box had set it off.
    QCOMPARE(a.validations, 2);
    QCOMPARE(QApplication::focusWidget(), a.field);
}

void TstPlatform::validationPassLetsTheClickThrough() {
    TestInstall install;
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    a.field->setFocus();
    QTest::keyClicks(a.field, "good");
    click(a.button);
    QCOMPARE(a.validations, 1);
    QCOMPARE(a.clicks, 1);
    // A passing rule shows nothing, so no prompt was recorded.
    QVERIFY(prompts().isEmpty());
}

void TstPlatform::tabRunsTheRuleToo() {
    TestInstall install;
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    a.field->setFocus();
    QTest::keyClicks(a.field, "bad");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // Tab leaves the field just as a click does, so the rule runs and "bad" keeps focus.
    QTest::keyClick(a.field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), a.field);
    a.field->clear();
    // Once the field is empty the rule passes and focus moves on, giving two validations in all.
    QTest::keyClick(a.field, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != a.field);
    QCOMPARE(a.validations, 2);
}

void TstPlatform::codeChangesAreStoredWhenTheHandlerReturns() {
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    ProbeScreen a(install.dir(), "A");
    a.goWrites = true;
    QVERIFY(showActive(&a));
    // On activation the bound field shows the only record's Description.
    QCOMPARE(a.description->text(), QStringLiteral("Holiday"));
    // go sets the field by code, and the value is in the table once the click handler returns,
    // with no move of the cursor.
    click(a.button);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes").toString(),
             QStringLiteral("set by code"));
}

void TstPlatform::typedChangesWaitForTheMove() {
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('S', 'Sick')");
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    a.description->setFocus();
    a.description->selectAll();
    QTest::keyClicks(a.description, "Annual");
    // A click that does not move the cursor leaves the typed text unstored, so H still reads
    // Holiday.
    click(a.button);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='H'").toString(),
             QStringLiteral("Holiday"));
    // The move inside runHandler stores the typed text on H before the field shows the next
    // record, S.
    a.runHandler([&] { a.codes->moveNext(); });
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='H'").toString(),
             QStringLiteral("Annual"));
    QCOMPARE(a.description->text(), QStringLiteral("Sick"));
}

void TstPlatform::closingStoresPending() {
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    auto* a = new ProbeScreen(install.dir(), "A");
    QVERIFY(showActive(a));
    a->description->setFocus();
    a->description->selectAll();
    QTest::keyClicks(a->description, "Leave");
    // The guard turns null once the screen is deleted. Processing deferred deletes after close
    // shows that the screen deletes itself on close, and the typed "Leave" must already be in the
    // table by then.
    QPointer<ProbeScreen> guard(a);
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes").toString(),
             QStringLiteral("Leave"));
}

void TstPlatform::failedHandlerGivesTheTypedChangeBack() {
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('S', 'Sick')");
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    a.description->setFocus();
    a.description->selectAll();
    QTest::keyClicks(a.description, "Annual");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // runHandler returns false when the handler throws StoreError. The queued Ok answers the error
    // box it raises.
    QVERIFY(!a.runHandler([&] {
        a.codes->moveNext(); // stores the typed change inside the handler
        throw StoreError("failed later in the handler");
    }));
    // The write that moveNext made inside the failed handler is undone, so H keeps Holiday.
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='H'").toString(),
             QStringLiteral("Holiday"));
    // the screen is back on the record, with the typed text still there to be stored
    QCOMPARE(a.codes->text("Code"), QStringLiteral("H"));
    QCOMPARE(a.description->text(), QStringLiteral("Annual"));
    // A later handler that succeeds stores the kept text with its own move.
    QVERIFY(a.runHandler([&] { a.codes->moveNext(); }));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='H'").toString(),
             QStringLiteral("Annual"));
}

void TstPlatform::nestedHandlerFailureStoresNothingOfTheOuter() {
    TestInstall install;
    ProbeScreen a(install.dir(), "A");
    QVERIFY(showActive(&a));
    // Adds a record with the given code and seeks to it, which moves the cursor off the new
    // record.
    auto add = [&](const QString& code) {
        a.codes->setIndex("Code");
        a.codes->addNew();
        a.codes->setText("Code", code);
        a.codes->seek("=", code);
    };
    // Two answers are queued: one for the inner failure's error box and one for the plain message.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    const bool stored = a.runHandler([&] {
        add("H");
        // The inner failure marks the whole outer handler failed. H, added before it, and S and C,
        // added after it, are all rolled back, and the outer handler raises no second box.
        a.runHandler([] { throw StoreError("inner failure"); });
        add("S");
        Dialogs::message("a question after the failure"); // commits nothing
        add("C");
    });
    QVERIFY(!stored);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM AbsenceCodes").toInt(), 0);
    // The two records are the inner failure's box and the question. The outer failure is not
    // reported again.
    QCOMPARE(Dialogs::records().size(), 2); // the inner failure was told once
}

void TstPlatform::tableWithoutABoundFieldIsReported() {
    TestInstall install;
    exec(install.attendanceDb(), "INSERT INTO AbsenceCodes VALUES ('H', 'Holiday')");
    // Dropping the bound column makes the binding fail, and showing the screen reports it once,
    // naming the field.
    exec(install.attendanceDb(), "ALTER TABLE AbsenceCodes DROP COLUMN Description");
    ProbeScreen a(install.dir(), "A");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(showActive(&a));
    QCOMPARE(Dialogs::records().size(), 1);
    QVERIFY(Dialogs::records().first().prompt.contains("has no field \"Description\""));
    // typing into the field ends nothing and writes nothing
    a.description->setFocus();
    QTest::keyClicks(a.description, "x");
    // A move after typing must not write either: the table still holds one row.
    a.runHandler([&] { a.codes->moveFirst(); });
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM AbsenceCodes").toInt(), 1);
}

void TstPlatform::typingLimitLimitsTypingOnly() {
    TextBox box;
    box.setTypingLimit(9);
    box.setText("17/05/1970"); // set by code: kept whole
    QCOMPARE(box.text(), QStringLiteral("17/05/1970"));
    box.show();
    box.setFocus();
    // end(false) puts the caret at the end without selecting. The box already holds 10 characters,
    // one over the limit of 9, so A is refused while Backspace still works.
    box.end(false);
    QTest::keyClick(&box, Qt::Key_A);
    QCOMPARE(box.text(), QStringLiteral("17/05/1970"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("17/05/197"));
    box.clear();
    QTest::keyClicks(&box, "12345678901");
    // Of 11 digits typed into an empty box, only the first 9 are kept.
    QCOMPARE(box.text(), QStringLiteral("123456789"));
}

void TstPlatform::sortedBoxesIgnoreCase() {
    SortedComboBox combo;
    for (const char* t : {"b", "A", "c", "  | 7", "a"})
        combo.addItem(t);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.list(i);
    // The sort ignores case, and A stays ahead of a as they were added. Leading blanks sort before
    // any letter.
    QCOMPARE(items, (QStringList{"  | 7", "A", "a", "b", "c"}));
    // An index past the end gives an empty string.
    QCOMPARE(combo.list(99), QString());
}

void TstPlatform::printingPutsEachWindowOnAPage() {
    QTemporaryDir dir;
    QWidget first, second;
    first.resize(400, 300);
    second.resize(400, 300);
    auto* label = new QLabel("Attendance Report", &first);
    label->setGeometry(10, 10, 200, 20);
    auto* list = new SortedListBox(&second, false);
    list->setGeometry(10, 10, 300, 200);
    list->addItem("1234/2007/03/05  H  8");
    const QString pdf = dir.filePath("report.pdf");
    const auto result = Printing::printWindowsToPdf({&first, &second}, pdf);
    QVERIFY(result.ok);
    const QByteArray bytes = fileBytes(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // Page objects are counted by "/Type /Page" followed by a line end or a blank, which leaves
    // out "/Type /Pages". Two windows must give two pages.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

void TstPlatform::menuTreeAndMainWindow() {
    TestInstall install;
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QCOMPARE(menu.windowTitle(), QStringLiteral("Corvath"));
    // The main window opens at a fixed position.
    QCOMPARE(menu.pos(), QPoint(12, 50));
    QStringList tree;
    // Each top-level entry is named after its submenu when it has one, and that submenu's items
    // follow, indented by two blanks.
    for (QAction* top : menu.menuBar()->actions()) {
        tree << top->objectName() + QStringLiteral("|") + top->text();
        if (top->menu()) {
            tree.last() = top->menu()->objectName() + QStringLiteral("|") + top->text();
            for (QAction* item : top->menu()->actions())
                tree << QStringLiteral("  ") + item->objectName() + QStringLiteral("|") + item->text();
        }
    }
    const QStringList expected{"mnuPersonnelData|Personnel",
                               "  mnuPersonnelRecords|Personnel Records",
                               "  mnuDepartments|Department Codes",
                               "mnuAttendance|Attendance",
                               "  mnuAttendanceRecords|Attendance Records",
                               "  mnuAttendanceDetail|Attendance Detail",
                               "  mnuAttendanceCodes|Attendance Codes",
                               "  mnuStandardComments|Standard Comments",
                               "mnuUtilities|Utilities",
                               "  mnyYears|Year Setup",
                               "  mnuHelpEdit|Help Edit",
                               "  mnuDataBaseRepair|Databases Repair",
                               "  mnuCompactDatabase|Compact Database",
                               "  mnuSetDataBasePath|Set Database Path",
                               "mnuCorvathHelp|Help"};
    QCOMPARE(tree, expected);
    // the four menus stand on one row: the window is just the menu bar
    QCOMPARE(menu.height(), menu.menuBar()->sizeHint().height());
}

void TstPlatform::activationGivesWritePermissionBack() {
    TestInstall install;
    const QString db = install.personnelDb();
    // Both databases are made read-only before the menu shows. Its activation must give the owner
    // write access back.
    QFile::setPermissions(db, QFile::ReadOwner);
    QFile::setPermissions(install.attendanceDb(), QFile::ReadOwner);
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QVERIFY(QFile::permissions(db) & QFile::WriteOwner);
    QVERIFY(QFile::permissions(install.attendanceDb()) & QFile::WriteOwner);
    // again on returning from another screen
    ProbeScreen other(install.dir(), "Other");
    QVERIFY(showActive(&other));
    // The personnel file is made read-only again, to show that activation repeats the grant each
    // time.
    QFile::setPermissions(db, QFile::ReadOwner);
    QVERIFY(showActive(&menu));
    QVERIFY(QFile::permissions(db) & QFile::WriteOwner);
    // a missing file is left alone
    QFile::remove(install.attendanceDb());
    Dialogs::queueAnswer(MsgAnswer::Ok); // the probe screen reports the missing file
    QVERIFY(showActive(&other));
    QVERIFY(showActive(&menu));
    QVERIFY(!QFile::exists(install.attendanceDb()));
}

void TstPlatform::helpMenuWritesAll() {
    TestInstall install;
    TextFile::writeLines(install.path("HelpModuleItem.ini"), {"** Year Setup **"});
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QAction* help = menuAction(&menu, "mnuCorvathHelp");
    QVERIFY(help);
    // Help writes "All" and a CRLF over whatever the file held before.
    help->trigger();
    QCOMPARE(fileBytes(install.path("HelpModuleItem.ini")), QByteArray("All\r\n"));
}

void TstPlatform::settingsFileBytes() {
    TestInstall install;
    QVERIFY(Settings::writeLine(install.dir(), Settings::kThisYear, "07"));
    // A settings line is stored with a CRLF line end.
    QCOMPARE(fileBytes(install.path("ThisYear.ini")), QByteArray("07\r\n"));
    QVERIFY(Settings::writeLines(install.dir(), Settings::kStandardComments,
                                 {"A", QString::fromUtf8("b £"), "c"}));
    // The pound sign is stored as one Windows-1252 byte and reads back as the same character.
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray("A\r\nb \xa3\r\nc\r\n"));
    QCOMPARE(Settings::readAllLines(install.dir(), Settings::kStandardComments),
             (QStringList{"A", "b \u00a3", "c"}));
    // An empty list gives an empty file, with no line end at all.
    QVERIFY(Settings::writeLines(install.dir(), Settings::kStandardComments, {}));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray());
}

void TstPlatform::settingsFilesBadInput_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lines");
    // No file is written for this row, so it is read as missing rather than empty.
    QTest::newRow("missing") << QByteArray() << QString() << 0;
    QTest::newRow("empty") << QByteArray("") << QString() << 0;
    QTest::newRow("no line end") << QByteArray("07") << QString("07") << 1;
    // A bare LF also ends a line.
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QString("a") << 2;
    // A blank line in the middle is kept as a line of its own.
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb\r\n") << QString("a") << 3;
    // Bytes are converted one for one through Windows-1252, NUL included, and the CRLF after them
    // still splits off the second line.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\x80\r\nx", 7)
                            << QString::fromUtf16(u"\u0000\u0001\u00ff\u20ac", 4) << 2;
    // A first line of 200,000 characters is cut to 65,536 when read.
    QTest::newRow("very long") << QByteArray(200000, 'x') << QString(65536, 'x') << 1;
}

void TstPlatform::settingsFilesBadInput() {
    QFETCH(QByteArray, content);
    QFETCH(QString, firstLine);
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("ThisYear.ini");
    // Only the "missing" row skips writing. "empty" writes a zero-byte file.
    if (QTest::currentDataTag() != QByteArray("missing")) writeBytes(path, content);
    QCOMPARE(TextFile::readFirstLine(path), firstLine);
    QCOMPARE(TextFile::readAllLines(path).size(), lines);
}

void TstPlatform::readOnlyFolderReportsFailure() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ThisYear.ini");
    writeBytes(path, "07\r\n");
    // The folder loses write permission, so no file can be created in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool written = TextFile::writeLines(path, {"08"}, &error);
    // Permission is restored before any check, so that QTemporaryDir can still remove the folder
    // if a check fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The skip comes after the restore, so the folder can still be removed when the test is
    // skipped.
    if (::geteuid() == 0) QSKIP("root writes into a read-only folder");
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("07\r\n")); // the old file is whole
}

void TstPlatform::departmentFilter_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("listed");
    QTest::newRow("ALL lists everyone") << "ALL"
                                        << "SALES" << true;
    QTest::newRow("ALL lists no department") << "ALL"
                                             << "" << true;
    QTest::newRow("single code") << "SALES"
                                 << "SALES" << true;
    QTest::newRow("not a prefix") << "SALES"
                                  << "SALESX" << false;
    QTest::newRow("case counts") << "SALES"
                                 << "sales" << false;
    QTest::newRow("several codes") << "SALES OFFICE"
                                   << "OFFICE" << true;
    QTest::newRow("several codes, other") << "SALES OFFICE"
                                          << "STORES" << false;
    QTest::newRow("empty line lists empty department") << ""
                                                       << "" << true;
    QTest::newRow("empty line, named department") << ""
                                                  << "SALES" << false;
    // Two blanks leave an empty code between them, which matches an empty department. A single
    // blank does not.
    QTest::newRow("two spaces list empty department") << "SALES  OFFICE"
                                                      << "" << true;
    QTest::newRow("single space between codes") << "SALES OFFICE"
                                                << "" << false;
    // ALL counts as "everyone" only when it stands alone. Among other codes it is just one more
    // code.
    QTest::newRow("ALL among codes is one more code") << "ALL SALES"
                                                      << "OFFICE" << false;
    QTest::newRow("ALL among codes, named one") << "ALL SALES"
                                                << "SALES" << true;
}

void TstPlatform::departmentFilter() {
    QFETCH(QString, line);
    QFETCH(QString, department);
    QFETCH(bool, listed);
    QCOMPARE(Settings::departmentListed(Settings::departmentFilterText(line), department), listed);
    // For "SALES OFFICE" the filter text is the codes joined by stars and enclosed in stars.
    // departmentListed then takes only a whole code between stars, so SALESX and the empty
    // department fail.
    if (line == "SALES OFFICE")
        QCOMPARE(Settings::departmentFilterText(line), QStringLiteral("*SALES*OFFICE*"));
}

void TstPlatform::codePageRoundTrip() {
    const QString text = QString::fromUtf8("Rate £ € – “x” é");
    const QByteArray bytes = toWindows1252(text);
    // Each character here has a single Windows-1252 byte, and converting back gives the same text.
    QCOMPARE(bytes, QByteArray("Rate \xa3 \x80 \x96 \x93x\x94 \xe9"));
    QCOMPARE(fromWindows1252(bytes), text);
    // A character with no byte and no near letter becomes "?".
    QCOMPARE(toWindows1252(QString::fromUtf8("日")), QByteArray("?"));
}

// What the code page lacks is written as the nearest plain letter, else "?", and counted.
void TstPlatform::codePageNearestLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("changed");
    // Letters that Windows-1252 holds, Œ and ß among them, pass unchanged and are not counted.
    QTest::newRow("held") << QString::fromUtf8("Renée Müller Œ ß")
                          << QByteArray("Ren\xe9"
                                        "e M\xfcller \x8c \xdf")
                          << 0;
    // Letters with a stroke lose it: Ł, Đ and đ count three.
    QTest::newRow("stroke") << QString::fromUtf8("Łukasz Đorđe") << QByteArray("Lukasz Dorde") << 3;
    // á and Ç exist in the code page and stay. ř, Ő and ğ lose their marks and count three.
    QTest::newRow("marks") << QString::fromUtf8("Dvořák Őrs Çağlar")
                           << QByteArray("Dvor\xe1k Ors \xc7"
                                         "aglar")
                           << 3;
    // The ligature splits into its two letters but counts as one change.
    QTest::newRow("ligature") << QString::fromUtf8("ﬁle") << QByteArray("file") << 1;
    QTest::newRow("no letter") << QString::fromUtf8("王伟") << QByteArray("??") << 2;
    // The emoji is one character although it takes two UTF-16 units: one "?", counted once.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a😀b") << QByteArray("a?b") << 1;
}

void TstPlatform::codePageNearestLetters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, changed);
    // The count starts at -1, so a row expecting 0 still shows that the function set it.
    int count = -1;
    QCOMPARE(toWindows1252(text, &count), bytes);
    QCOMPARE(count, changed);
}

void TstPlatform::generalNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("half") << 7.5 << "7.5";
    QTest::newRow("negative") << -15.5 << "-15.5";
    QTest::newRow("zero") << 0.0 << "0";
    // Minus zero shows as "0", with no sign.
    QTest::newRow("minus zero") << -0.0 << "0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("large") << 1234567.0 << "1234567";
    // Three sevens-point-one do not add to exactly 21.3 in binary, yet the text must read "21.3",
    // so the binary error is rounded away.
    QTest::newRow("sum of tenths") << (7.1 + 7.1 + 7.1) << "21.3";
    QTest::newRow("negative sum of tenths") << (0 - 7.1 - 7.1 - 7.1) << "-21.3";
    // A subtraction of tenths from a half must still read "150.5".
    QTest::newRow("entitlement less tenths") << (187.5 - 7.4 * 5) << "150.5";
}

void TstPlatform::generalNumber() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(AppLocale::generalNumber(value), text);
}

void TstPlatform::dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("four-digit year") << "17/05/1970" << QDate(1970, 5, 17);
    // A two-digit year of 03 means 2003, while 70 means 1970.
    QTest::newRow("two-digit year") << "1/2/03" << QDate(2003, 2, 1);
    QTest::newRow("old two-digit year") << "1/2/70" << QDate(1970, 2, 1);
    // The 31st of February gives no date rather than rolling over into March.
    QTest::newRow("no such day") << "31/02/03" << QDate();
    QTest::newRow("month name") << "5 March 2007" << QDate(2007, 3, 5);
    QTest::newRow("iso") << "2007-03-05" << QDate(2007, 3, 5);
    QTest::newRow("text") << "abc" << QDate();
    // Two parts alone are not a date.
    QTest::newRow("two parts") << "5/3" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TstPlatform::dates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto parsed = AppLocale::toDate(text);
    QCOMPARE(parsed.value_or(QDate()), date);
    // Each valid date must survive dateText followed by toDate unchanged.
    if (date.isValid()) QCOMPARE(AppLocale::toDate(AppLocale::dateText(date)).value_or(QDate()), date);
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
