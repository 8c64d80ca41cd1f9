/*
 * Tests the help viewer CorvathHelp and how other screens open it. helpHeadingLine picks the line
 * to scroll to from the help lines and a heading. Each time the viewer becomes active it reads
 * CorvathHelp.txt and HelpModuleItem.ini from the install folder and puts that line at the top of
 * its lstCorvathHelp list. A screen's Help label writes its heading into HelpModuleItem.ini and
 * raises a single viewer through ScreenRegistry, and the main menu's help item writes "All".
 * TestInstall gives each test its own install folder.
 */
#include "app/personnelmenu.h"
#include "help/corvathhelp.h"
#include "help/helptextfile.h"
#include "widgets/helplabel.h"
#include "widgets/screenregistry.h"
#include "widgets/sortedboxes.h"
#include "core/textfile.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>

using namespace TestSupport;

class TstHelp : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once and init and cleanup around every test function; all three
    // pass on to TestSupport.
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void headingLine_data();
    void headingLine();
    void viewerOpensAtTheHeadingOnEveryActivation();
    void helpMenuShowsOneViewer();
    void missingFilesShowNothing();
    void viewerOpensAtTheLastLineHoldingTheHeading_data();
    void viewerOpensAtTheLastLineHoldingTheHeading();
    void everyHelpLabelOpensItsSection_data();
    void everyHelpLabelOpensItsSection();
    void helpFromAnotherScreenBringsTheOpenViewerToItsSection();
};

void TstHelp::headingLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("line");
    // The heading appears both in a contents line and on its own line, and the later index, 2, is
    // returned.
    const QStringList text{"Contents: ** Year Setup **", "intro", "** Year Setup **", "body"};
    QTest::newRow("the later section line wins") << text << "** Year Setup **" << 2;
    // A heading found nowhere, or differing only in case, gives 0, the top.
    QTest::newRow("not found: top") << text << "** Departments **" << 0;
    QTest::newRow("case counts") << text << "** year setup **" << 0;
    // The match is a substring, so "All" is found inside "Allowance" at index 1.
    QTest::newRow("All inside a word") << QStringList{"a", "Allowance", "b"} << "All" << 1;
    // An empty heading gives the top rather than the last line, even though an empty string is
    // contained in every line.
    QTest::newRow("empty heading: top") << text << "" << 0;
}

void TstHelp::headingLine() {
    QFETCH(QStringList, lines);
    QFETCH(QString, heading);
    QFETCH(int, line);
    QCOMPARE(helpHeadingLine(lines, heading), line);
}

void TstHelp::viewerOpensAtTheHeadingOnEveryActivation() {
    TestInstall install;
    QStringList text;
    for (int i = 0; i < 200; ++i)
        text << QStringLiteral("line %1").arg(i);
    // The heading sits at 150 of 200, with 50 lines below it, so the list can scroll it to the
    // very top.
    text[150] = "** Departments **";
    TextFile::writeLines(install.path("CorvathHelp.txt"), text);
    TextFile::writeLines(install.path("HelpModuleItem.ini"), {"** Departments **"});
    auto* viewer = new CorvathHelp(install.dir());
    QVERIFY(showActive(viewer));
    auto* list = child<SortedListBox>(viewer, "lstCorvathHelp");
    QCOMPARE(list->count(), 200);
    QCOMPARE(list->topIndex(), 150);
    // switching away and back re-reads both files
    TextFile::writeLines(install.path("HelpModuleItem.ini"), {"All"});
    // Activating the menu takes focus from the viewer, so showing the viewer again counts as a new
    // activation.
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QVERIFY(showActive(viewer));
    // "All" matches none of these lines, so the list returns to the top.
    QCOMPARE(list->topIndex(), 0);
}

void TstHelp::helpMenuShowsOneViewer() {
    TestInstall install;
    TextFile::writeLines(install.path("HelpModuleItem.ini"), {"** Year Setup **"});
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    menuAction(&menu, "mnuCorvathHelp")->trigger();
    // The second trigger must reuse the open viewer rather than add a second one.
    menuAction(&menu, "mnuCorvathHelp")->trigger();
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        viewers += w->isVisible() && qobject_cast<CorvathHelp*>(w) ? 1 : 0;
    QCOMPARE(viewers, 1);
    // The menu replaced the "** Year Setup **" heading with "All", ending in CR LF.
    QCOMPARE(fileBytes(install.path("HelpModuleItem.ini")), QByteArray("All\r\n"));
}

void TstHelp::missingFilesShowNothing() {
    TestInstall install;
    QFile::remove(install.path("CorvathHelp.txt"));
    // With both files gone, the viewer opens with an empty list.
    QFile::remove(install.path("HelpModuleItem.ini"));
    auto* viewer = new CorvathHelp(install.dir());
    QVERIFY(showActive(viewer));
    QCOMPARE(child<SortedListBox>(viewer, "lstCorvathHelp")->count(), 0);
}

void TstHelp::viewerOpensAtTheLastLineHoldingTheHeading_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("headingLines");
    QTest::addColumn<int>("top");
    QTest::newRow("contents, then the section") << 200 << QList<int>{5, 120} << 120;
    QTest::newRow("only line 0") << 200 << QList<int>{0} << 0;
    QTest::newRow("none") << 200 << QList<int>{} << 0;
    // The heading at 35000 lies past index 32767 and must still be reached.
    QTest::newRow("past 32767 lines") << 40000 << QList<int>{3, 35000} << 35000;
}

void TstHelp::viewerOpensAtTheLastLineHoldingTheHeading() {
    QFETCH(int, lines);
    QFETCH(QList<int>, headingLines);
    QFETCH(int, top);
    TestInstall install;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("line %1 of the year setup").arg(i); // case counts: no match
    for (int line : headingLines)
        text[line] = QStringLiteral("  ** Year Setup ** (section %1)").arg(line);
    QVERIFY(TextFile::writeLines(install.path("CorvathHelp.txt"), text));
    QVERIFY(TextFile::writeLines(install.path("HelpModuleItem.ini"), {"** Year Setup **"}));
    auto* viewer = ScreenRegistry::show("CorvathHelp", install.dir());
    QVERIFY(showActive(viewer));
    auto* list = child<SortedListBox>(viewer, "lstCorvathHelp");
    QCOMPARE(list->count(), lines);
    QCOMPARE(list->topIndex(), top);
    // The top row holds exactly the heading line's text.
    QCOMPARE(list->list(top), text[top]);
}

void TstHelp::everyHelpLabelOpensItsSection_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("heading");
    QTest::newRow("personnel") << "Personnel"
                               << "** Personnel Records **";
    QTest::newRow("attendance") << "Attendance"
                                << "** Attendance Record **";
    QTest::newRow("attendance detail") << "AttendanceDisp"
                                       << "** Attendance Detail Record **";
    QTest::newRow("absence codes") << "AbsenceCodes"
                                   << "** Absence Codes **";
    QTest::newRow("departments") << "Departments"
                                 << "** Departments **";
    QTest::newRow("year setup") << "YearSetup"
                                << "** Year Setup **";
    QTest::newRow("standard comments") << "StandardComments"
                                       << "** Standard Comments **";
    QTest::newRow("set database path") << "SetDatabasePath"
                                       << "** Set Database Path **";
    QTest::newRow("repair") << "StavrelRepair"
                            << "** Repair Databases **";
    QTest::newRow("compact") << "StavrelCompact"
                             << "** Compact Databases **";
}

void TstHelp::everyHelpLabelOpensItsSection() {
    QFETCH(QString, screen);
    QFETCH(QString, heading);
    TestInstall install(true);
    Screen* window = ScreenRegistry::show(screen, install.dir());
    QVERIFY(showActive(window));
    auto* label = child<HelpLabel>(window, "Help");
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Help"));
    // The label may be made bold either through its font or through a style sheet.
    QVERIFY(label->font().bold() || label->styleSheet().contains("bold"));
    QVERIFY(window->rect().contains(label->geometry()));
    click(label);
    // Clicking Help writes the screen's heading in Latin-1, followed by CR LF.
    QCOMPARE(fileBytes(install.path("HelpModuleItem.ini")), heading.toLatin1() + "\r\n");
    auto* viewer = ScreenRegistry::find("CorvathHelp");
    QVERIFY(viewer && QTest::qWaitForWindowActive(viewer));
    // the setup program's help text has a section for the screen, opened at its heading
    auto* list = child<SortedListBox>(viewer, "lstCorvathHelp");
    const QStringList text = TextFile::readAllLines(install.path("CorvathHelp.txt"));
    // Finds the last line containing the heading, the same rule helpHeadingLine uses. Escaping
    // makes the "*" characters match literally.
    const int line = int(text.lastIndexOf(QRegularExpression(QRegularExpression::escape(heading))));
    // Index above 0 shows a real section was found, not the top fallback.
    QVERIFY(line > 0);
    QCOMPARE(text[line].trimmed(), heading);
    // at the top, or as near as the list scrolls for the last section
    const bool atEnd = list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum();
    // A section near the end cannot scroll to the top. There the scrollbar must be at its maximum,
    // and the next line checks that the heading row is still visible.
    QVERIFY(list->topIndex() == line || (atEnd && list->topIndex() < line));
    QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(line))));
}

void TstHelp::helpFromAnotherScreenBringsTheOpenViewerToItsSection() {
    TestInstall install;
    Screen* years = ScreenRegistry::show("YearSetup", install.dir());
    QVERIFY(showActive(years));
    click(child<HelpLabel>(years, "Help"));
    auto* viewer = ScreenRegistry::find("CorvathHelp");
    QVERIFY(viewer && QTest::qWaitForWindowActive(viewer));
    auto* list = child<SortedListBox>(viewer, "lstCorvathHelp");
    QCOMPARE(list->list(list->topIndex()), QStringLiteral("** Year Setup **"));
    list->setTopIndex(0); // the user scrolls away

    Screen* departments = ScreenRegistry::show("Departments", install.dir());
    QVERIFY(showActive(departments));
    click(child<HelpLabel>(departments, "Help"));
    // The second Help click reuses the same viewer object.
    QCOMPARE(ScreenRegistry::find("CorvathHelp"), viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // The viewer moves to the new heading even though the user had scrolled away.
    QCOMPARE(list->list(list->topIndex()), QStringLiteral("** Departments **"));
}

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
