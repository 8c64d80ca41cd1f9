/*
 * Drives the standard comments screen through its widgets, with a fresh installation for each
 * test. Each test writes StandardComments.ini and opens the screen through ScreenRegistry. It then
 * types into txtComment, clicks list rows, and presses cmdUpdateCharacters to add a line or
 * cmdUpdateComments to write the file. It checks the list rows and the exact file bytes.
 * Dialogs::queueAnswer supplies replies to message boxes, and prompts() returns what those boxes
 * showed.
 */
#include "app/personnelmenu.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "widgets/sortedboxes.h"
#include "testsupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace TestSupport;

namespace {
// Writes the file before showing the screen, because the screen loads the file when it opens. A
// failure only warns: QVERIFY returns void, so it cannot be used in a function that returns a
// pointer.
Screen* open(const TestInstall& install, const QByteArray& file) {
    writeBytes(install.path("StandardComments.ini"), file);
    Screen* s = ScreenRegistry::show("StandardComments", install.dir());
    if (!s || !showActive(s)) qWarning("StandardComments did not open");
    return s;
}

SortedListBox* list(Screen* s) {
    return child<SortedListBox>(s, "lstComments");
}
QLineEdit* comment(Screen* s) {
    return child<QLineEdit>(s, "txtComment");
}
QPushButton* button(Screen* s, const QString& name) {
    return child<QPushButton>(s, name);
}

QStringList items(Screen* s) {
    QStringList out;
    for (int i = 0; i < list(s)->count(); ++i)
        out << list(s)->list(i);
    return out;
}

// selectAll makes the typed text replace whatever the field holds, so the line added is exactly
// text.
void addLine(Screen* s, const QString& text) {
    click(comment(s));
    comment(s)->selectAll();
    QTest::keyClicks(comment(s), text);
    click(button(s, "cmdUpdateCharacters"));
}

// Clicks the centre of the row's rectangle in the viewport, so the row is chosen by the same mouse
// path a user takes.
void clickItem(Screen* s, int row) {
    SortedListBox* box = list(s);
    const QRect r = box->visualItemRect(box->item(row));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class TstReferenceComments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void loadsSortedAndDropsEmptyLines_data();
    void loadsSortedAndDropsEmptyLines();
    void addedCommentsAreWrittenSorted();
    void emptyCommentAddsNothing();
    void clickTakesTheItemOut();
    void keyboardTakesTheItemOutToo();
    void switchingAwayRestoresTheFileList();
    void writeFailureIsReported();
};

// Each row gives the file bytes, the rows shown after loading, and the bytes cmdUpdateComments
// writes back. Sorting ignores case, empty lines are dropped but whitespace-only lines are kept,
// and duplicates stay. LF endings come back as CRLF, and the non-ASCII byte of the code page row
// is written back unchanged.
void TstReferenceComments::loadsSortedAndDropsEmptyLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("sorted ignoring case")
        << QByteArray("beta\r\nAlpha\r\ngamma\r\n") << QStringList{"Alpha", "beta", "gamma"}
        << QByteArray("Alpha\r\nbeta\r\ngamma\r\n");
    QTest::newRow("empty lines") << QByteArray("b\r\n\r\na\r\n\r\n") << QStringList{"a", "b"}
                                 << QByteArray("a\r\nb\r\n");
    QTest::newRow("blanks kept") << QByteArray("  \r\nx\r\n") << QStringList{"  ", "x"}
                                 << QByteArray("  \r\nx\r\n");
    QTest::newRow("twice") << QByteArray("Off sick\nOff sick\n") << QStringList{"Off sick", "Off sick"}
                           << QByteArray("Off sick\r\nOff sick\r\n");
    QTest::newRow("code page") << QByteArray("Caf\xe9 closed\r\n")
                               << QStringList{QString::fromUtf8("Café closed")}
                               << QByteArray("Caf\xe9 closed\r\n");
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QByteArray();
}

void TstReferenceComments::loadsSortedAndDropsEmptyLines() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, written);
    TestInstall install;
    Screen* s = open(install, file);
    QCOMPARE(items(s), shown);
    click(button(s, "cmdUpdateComments"));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), written);
}

void TstReferenceComments::addedCommentsAreWrittenSorted() {
    TestInstall install;
    // Adding b, A, c in that order shows A, b, c. So each add places the line by case-insensitive
    // order and then empties the field.
    Screen* s = open(install, QByteArray());
    for (const char* text : {"b", "A", "c"})
        addLine(s, text);
    QCOMPARE(items(s), (QStringList{"A", "b", "c"}));
    QCOMPARE(comment(s)->text(), QString());
    // text left in the comment field is not written
    click(comment(s));
    QTest::keyClicks(comment(s), "left over");
    click(button(s, "cmdUpdateComments"));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray("A\r\nb\r\nc\r\n"));
    QVERIFY(prompts().isEmpty());
}

void TstReferenceComments::emptyCommentAddsNothing() {
    TestInstall install;
    // With an empty field the add button changes nothing. A line padded with spaces is kept as
    // typed, and it sorts before x because a space sorts before letters.
    Screen* s = open(install, "x\r\n");
    click(button(s, "cmdUpdateCharacters"));
    QCOMPARE(items(s), QStringList{"x"});
    addLine(s, " padded ");
    QCOMPARE(items(s), (QStringList{" padded ", "x"}));
}

void TstReferenceComments::clickTakesTheItemOut() {
    TestInstall install;
    Screen* s = open(install, "a\r\nb\r\nc\r\nd\r\n");
    // Row 1 is b: clicking moves it into the field and out of the list, so the next click on row 1
    // takes c.
    clickItem(s, 1);
    QCOMPARE(comment(s)->text(), QString("b"));
    QCOMPARE(items(s), (QStringList{"a", "c", "d"}));
    clickItem(s, 1);
    QCOMPARE(comment(s)->text(), QString("c"));
    QCOMPARE(items(s), (QStringList{"a", "d"}));
    // edited and put back
    comment(s)->setFocus();
    QTest::keyClicks(comment(s), "hanged");
    click(button(s, "cmdUpdateCharacters"));
    QCOMPARE(items(s), (QStringList{"a", "changed", "d"}));
    click(button(s, "cmdUpdateComments"));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray("a\r\nchanged\r\nd\r\n"));
    // every item clicked away writes an empty file
    for (int i = 0; i < 3; ++i)
        clickItem(s, 0);
    // Taking an item replaces the field's text, so after three clicks on row 0 the field holds d,
    // the last item taken.
    QCOMPARE(comment(s)->text(), QString("d"));
    QVERIFY(items(s).isEmpty());
    click(button(s, "cmdUpdateComments"));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray());
}

void TstReferenceComments::keyboardTakesTheItemOutToo() {
    TestInstall install;
    Screen* s = open(install, "a\r\nb\r\n");
    // taking the focus selects nothing and so takes nothing out
    list(s)->setFocus(Qt::TabFocusReason);
    QCOMPARE(items(s), (QStringList{"a", "b"}));
    // Key_Down may land on either row depending on the current item, so the test accepts a or b
    // and checks only that the other one remains.
    QTest::keyClick(list(s), Qt::Key_Down);
    const QString taken = comment(s)->text();
    QVERIFY(taken == "a" || taken == "b");
    QCOMPARE(items(s), QStringList{taken == "a" ? "b" : "a"});
}

void TstReferenceComments::switchingAwayRestoresTheFileList() {
    TestInstall install;
    Screen* s = open(install, "x\r\ny\r\n");
    addLine(s, "z");
    clickItem(s, 0);
    QCOMPARE(items(s), (QStringList{"y", "z"}));
    // Activating the main menu and then this screen again makes it reload the file. The added z
    // and the taken-out x are discarded, and the file itself is not written.
    PersonnelMenu mainWindow(install.dir());
    auto* menu = &mainWindow;
    QVERIFY(showActive(menu));
    QVERIFY(activate(s));
    QCOMPARE(items(s), (QStringList{"x", "y"}));
    QCOMPARE(fileBytes(install.path("StandardComments.ini")), QByteArray("x\r\ny\r\n"));
}

void TstReferenceComments::writeFailureIsReported() {
    TestInstall install;
    Screen* s = open(install, "x\r\n");
    // a folder where the file should be: no write can replace it
    QFile::remove(install.path("StandardComments.ini"));
    QVERIFY(QDir(install.dir()).mkdir("StandardComments.ini"));
    // Ok is queued before the click so the error box is answered at once. The list still shows x
    // after the failed write.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdUpdateComments"));
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts().first().startsWith(
        "Error|The standard comments could not be written to StandardComments.ini."));
    QCOMPARE(items(s), QStringList{"x"});
}

QTEST_MAIN(TstReferenceComments)
#include "tst_reference_comments.moc"
