#include "app/commandline.h"
#include "app/personnelmenu.h"
#include "settings/settings.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace TestSupport;

// The files of personal data that the program writes, through its screens, are its user's
// alone: this process starts as the program does.
class TstPrivacy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        CommandLine::keepNewFilesPrivate();
        TestSupport::initTestCase();
    }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void filesTheProgramWritesAreItsUsersAlone();
};

void TstPrivacy::filesTheProgramWritesAreItsUsersAlone() {
    TestInstall install(true);

    // the start of the day: the daily copy under Backups
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    QCOMPARE(QDir(install.path("Backups")).entryList({"Daily-*"}, QDir::Dirs).size(), 1);

    // a settings file: the personnel path chosen again, into a new file
    QVERIFY(QFile::remove(install.path(Settings::kPersonnelPos)));
    menuAction(&menu, "mnuSetDataBasePath")->trigger();
    Screen* paths = ScreenRegistry::find("SetDatabasePath");
    QVERIFY(paths && QTest::qWaitForWindowActive(paths));
    Dialogs::queueFile(install.personnelDb());
    click(child<QPushButton>(paths, "cmdPersonnel"));
    QCOMPARE(fileBytes(install.path(Settings::kPersonnelPos)), install.personnelDb().toUtf8() + "\r\n");
    paths->close();

    // an export, into a folder of the user's choice
    QTemporaryDir exports;
    const QString exported = exports.filePath("Personnel.txt");
    menuAction(&menu, "mnuPersonnelRecords")->trigger();
    Screen* personnel = ScreenRegistry::find("Personnel");
    QVERIFY(personnel && QTest::qWaitForWindowActive(personnel));
    Dialogs::queueFile(exported);
    click(child<QPushButton>(personnel, "cmdOutputToFile"));
    QVERIFY(fileBytes(exported).startsWith("ClockNo\t"));
    personnel->close();

    // the safety copies of a repair
    menuAction(&menu, "mnuDataBaseRepair")->trigger();
    Screen* repair = ScreenRegistry::find("StavrelRepair");
    QVERIFY(repair && QTest::qWaitForWindowActive(repair));
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(repair, "cmdActionRepair"));
    QCOMPARE(QDir(install.path("Backups")).entryList({"*.mdb"}, QDir::Files).size(), 2);
    repair->close();

    QCOMPARE(notPrivate(install.dir()), QStringList());
    QCOMPARE(fileMode(exported), 0600);
}

QTEST_MAIN(TstPrivacy)
#include "tst_privacy.moc"
