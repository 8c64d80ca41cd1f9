#include "app/personnelmenu.h"
#include "help/corvathhelp.h"
#include "platform/screenregistry.h"
#include "platform/sortedboxes.h"
#include "platform/textfile.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>

using namespace TestSupport;

class TstHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void headingLine_data();
    void headingLine();
    void viewerOpensAtTheHeadingOnEveryActivation();
    void helpMenuShowsOneViewer();
    void missingFilesShowNothing();
};

void TstHelp::headingLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("line");
    const QStringList text{"Contents: ** Year Setup **", "intro", "** Year Setup **", "body"};
    QTest::newRow("the later section line wins") << text << "** Year Setup **" << 2;
    QTest::newRow("not found: top") << text << "** Departments **" << 0;
    QTest::newRow("case counts") << text << "** year setup **" << 0;
    QTest::newRow("All inside a word") << QStringList{"a", "Allowance", "b"} << "All" << 1;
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
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QVERIFY(showActive(viewer));
    QCOMPARE(list->topIndex(), 0);
}

void TstHelp::helpMenuShowsOneViewer() {
    TestInstall install;
    TextFile::writeLines(install.path("HelpModuleItem.ini"), {"** Year Setup **"});
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    menuAction(&menu, "mnuCorvathHelp")->trigger();
    menuAction(&menu, "mnuCorvathHelp")->trigger();
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        viewers += w->isVisible() && qobject_cast<CorvathHelp*>(w) ? 1 : 0;
    QCOMPARE(viewers, 1);
    QCOMPARE(fileBytes(install.path("HelpModuleItem.ini")), QByteArray("All\r\n"));
}

void TstHelp::missingFilesShowNothing() {
    TestInstall install;
    QFile::remove(install.path("CorvathHelp.txt"));
    QFile::remove(install.path("HelpModuleItem.ini"));
    auto* viewer = new CorvathHelp(install.dir());
    QVERIFY(showActive(viewer));
    QCOMPARE(child<SortedListBox>(viewer, "lstCorvathHelp")->count(), 0);
}

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
