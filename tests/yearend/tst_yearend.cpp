#include "app/personnelmenu.h"
#include "settings/settings.h"
#include "setup.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/helplabel.h"
#include "widgets/printing.h"
#include "widgets/screenregistry.h"
#include "yearend/bankholidays.h"
#include "yearend/yearend.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// A personnel office at the end of 2026, the department filter on SALES:
//   1 full time, 210 h entitlement, 195 h taken      -> 210 proposed, 15 outstanding
//   2 part time, three days, 126 h, 130 h taken       -> 126 proposed, -4 outstanding
//   3 no contracted hours                             -> no proposal
//   4 left on 30 June 2026                            -> not listed
//   5 works in WORKS                                  -> not listed under the filter
//   6 starts on 1 July 2027                           -> 210 x 184 / 365 = 105.87
void office(const TestInstall& install) {
    const QString p = install.personnelDb(), a = install.attendanceDb();
    auto employee = [&](const QString& clock, const QString& first, const QString& surname,
                        const QString& dept, const QVariantList& hours, const QVariant& start,
                        const QVariant& leaving) {
        exec(p,
             "INSERT INTO Personnel (ClockNo, FirstNames, Surname, Department, HrsMon, HrsTues, HrsWeds, "
             "HrsThurs, HrsFri, HrsSat, HrsSun, StartDate, LeavingDate) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
             QVariantList{clock, first, surname, dept} + hours + QVariantList{start, leaving});
    };
    const QVariantList fullTime{7.5, 7.5, 7.5, 7.5, 7.5, 0.0, 0.0};
    employee("1", "Ann", "Bell", "SALES", fullTime, "2010-01-04", QVariant());
    employee("2", "Ben", "Cole", "SALES", {7.5, 0.0, 7.5, 0.0, 7.5, 0.0, 0.0}, "2015-03-02", QVariant());
    employee("3", QString::fromUtf8("Zo\u00eb"), "Dunn", "SALES", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
             QVariant(), QVariant());
    employee("4", "Di", "Eyre", "SALES", fullTime, "2012-05-01", "2026-06-30");
    employee("5", "Ed", "Fox", "WORKS", fullTime, "2012-05-01", QVariant());
    employee("6", "Flo", "Gale", "SALES", fullTime, "2027-07-01", QVariant());
    exec(a, "INSERT INTO Years (YearID) VALUES ('25'), ('26')");
    addEntitlement(a, 999, "1", "25"); // an older year counts for nothing
    addEntitlement(a, 210, "1", "26");
    addEntry(a, "5/1", "H", 187.5, QVariant(), "1", "26");
    addEntry(a, "6/1", "h", 7.5, QVariant(), "1", "26");
    addEntry(a, "7/1", "S", 7.5, QVariant(), "1", "26"); // sickness is not holiday
    addEntitlement(a, 126, "2", "26");
    addEntry(a, "2/2", "C", 130, QVariant(), "2", "26");
    Settings::writeLine(install.dir(), Settings::kThisDepartment, "SALES");
}

Screen* open(const TestInstall& install) {
    Screen* s = ScreenRegistry::show("YearEnd", install.dir());
    if (!s || !showActive(s)) qWarning("YearEnd did not open");
    return s;
}

QTableWidget* table(Screen* s) {
    return child<QTableWidget>(s, "tblPreview");
}

QStringList shown(Screen* s) {
    QStringList out;
    QTableWidget* t = table(s);
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << cells.join('|');
    }
    return out;
}

// The stored entitlements of 2027: clock number/year, Time, comment.
QList<QVariantList> entitlements2027(const TestInstall& install) {
    return rows(install.attendanceDb(),
                "SELECT AttendanceID, ClockNoYear, Year, LeaveCode, Time, Comments FROM Attendance "
                "WHERE Year = '27' ORDER BY AttendanceID");
}

QString dump(const QString& db, const QString& sql) {
    QStringList out;
    for (const QVariantList& row : rows(db, sql)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? "NULL" : v.toString());
        out << cells.join('|');
    }
    return out.join('\n');
}

void setLimit(Screen* s, const QString& hours) {
    type(child<QLineEdit>(s, "txtCarryLimit"), hours);
    click(child<QPushButton>(s, "cmdPreview"));
}

const QString kTitle = "Year End";

} // namespace

class TstYearEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void openedFromTheUtilitiesMenu();
    void previewOfTheOffice();
    void editedPreviewIsApplied();
    void secondRunAsksBeforeReplacing();
    void failureInTheMiddleStoresNothing();
    void exportIsTabSeparatedWindows1252();
    void printedPages();
    void nothingToRollOver();
};

void TstYearEnd::openedFromTheUtilitiesMenu() {
    TestInstall install;
    PersonnelMenu menu(install.dir());
    QVERIFY(showActive(&menu));
    menuAction(&menu, "mnuYearEnd")->trigger();
    Screen* s = ScreenRegistry::find("YearEnd");
    QVERIFY(s && s->isVisible());
    QCOMPARE(s->windowTitle(), kTitle);
    auto* help = s->findChild<HelpLabel*>();
    QVERIFY(help);
    QCOMPARE(help->heading(), QString("** Year End **"));
    QCOMPARE(Setup::helpText().count("** Year End **"), 1);
    for (QWidget* w : s->findChildren<QWidget*>())
        if (w->parent() == s) QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
}

void TstYearEnd::previewOfTheOffice() {
    TestInstall install;
    office(install);
    Screen* s = open(install);
    QCOMPARE(child<QLabel>(s, "lblYears")->text(), QString("From 2026 to 2027"));
    QCOMPARE(items(child<QComboBox>(s, "lstFromYear")), (QStringList{"2025", "2026"}));
    QCOMPARE(child<QComboBox>(s, "lstFromYear")->currentText(), QString("2026"));
    QCOMPARE(shown(s),
             (QStringList{"1|Ann Bell|SALES|210|-195|15|210|0|210", "2|Ben Cole|SALES|126|-130|-4|126|0|126",
                          QString::fromUtf8("3|Zo\u00eb Dunn|SALES|0|0|0|No contracted hours||"),
                          "6|Flo Gale|SALES|0|0|0|105.87|0|105.87"}));
    // the reason spans the figures it stands for, which cannot be changed
    QCOMPARE(table(s)->columnSpan(2, YearEnd::Proposed), 3);
    QVERIFY(!(table(s)->item(2, YearEnd::Proposed)->flags() & Qt::ItemIsEditable));
    QVERIFY(table(s)->item(0, YearEnd::Proposed)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(table(s)->item(0, YearEnd::Outstanding)->flags() & Qt::ItemIsEditable));
    // the carry-over up to the limit; an overdrawn year carries nothing
    setLimit(s, "7.5");
    QCOMPARE(shown(s).at(0), QString("1|Ann Bell|SALES|210|-195|15|210|7.5|217.5"));
    QCOMPARE(shown(s).at(1), QString("2|Ben Cole|SALES|126|-130|-4|126|0|126"));
    setLimit(s, "20");
    QCOMPARE(shown(s).at(0), QString("1|Ann Bell|SALES|210|-195|15|210|15|225"));
    // the department filter ALL lists the works too
    Settings::writeLine(install.dir(), Settings::kThisDepartment, "ALL");
    click(child<QPushButton>(s, "cmdPreview"));
    QCOMPARE(shown(s).size(), 5);
    QVERIFY(shown(s).at(3).startsWith("5|Ed Fox|WORKS|0|0|0|210|"));
    // a limit that is not a number is refused and the preview stays
    Dialogs::queueAnswer(MsgAnswer::Ok);
    setLimit(s, "lots");
    QCOMPARE(prompts(), QStringList{"Error|The carry-over limit must be a number of hours."});
    QCOMPARE(shown(s).size(), 5);
}

void TstYearEnd::editedPreviewIsApplied() {
    TestInstall install;
    office(install);
    Screen* s = open(install);
    setLimit(s, "7.5");
    // a changed proposal gives a new total; a total typed stands as typed
    table(s)->item(1, YearEnd::Proposed)->setText("130");
    QCOMPARE(table(s)->item(1, YearEnd::NewTotal)->text(), QString("130"));
    table(s)->item(0, YearEnd::NewTotal)->setText("220");
    QCOMPARE(table(s)->item(0, YearEnd::Proposed)->text(), QString("210"));
    click(child<QPushButton>(s, "cmdApply"));
    QVERIFY(prompts().isEmpty());
    QCOMPARE(
        entitlements2027(install),
        (QList<QVariantList>{{"1/2027/00/00", "1/27", "27", QVariant(), 220.0, "Holiday Entitlement"},
                             {"2/2027/00/00", "2/27", "27", QVariant(), 130.0, "Holiday Entitlement"},
                             {"6/2027/00/00", "6/27", "27", QVariant(), 105.87, "Holiday Entitlement"}}));
    QCOMPARE(child<QLabel>(s, "lblStatus")->text(), QString("3 entitlements stored for 2027"));
    // the new year's profile, closed as the year setup closes a year
    const QStringList closed =
        BankHolidays::closeWeekendsAndHolidays({}, 2027, BankHolidays::Region::EnglandAndWales);
    for (int m = 0; m < 12; ++m)
        QCOMPARE(
            scalar(install.attendanceDb(),
                   QString("SELECT %1 FROM Years WHERE YearID = '27'").arg(MonthLines::monthField(m + 1)))
                .toString(),
            closed[m]);
    // the attendance screen shows the new year at its next activation
    Settings::writeLine(install.dir(), Settings::kCurrentEmployee, "1");
    Settings::writeLine(install.dir(), Settings::kThisYear, "27");
    Screen* attendance = ScreenRegistry::show("Attendance", install.dir());
    QVERIFY(showActive(attendance));
    QCOMPARE(child<QLineEdit>(attendance, "txtHolidayThisYr")->text(), QString("220"));
    QCOMPARE(child<QLineEdit>(attendance, "txtJanuaryx")->text().left(7), QString("*|*|*| "));
}

void TstYearEnd::secondRunAsksBeforeReplacing() {
    TestInstall install;
    office(install);
    addEntitlement(install.attendanceDb(), 200, "1", "27");
    addEntitlement(install.attendanceDb(), 100, "2", "27");
    exec(install.attendanceDb(), "INSERT INTO Years (YearID, January) VALUES ('27', 'kept')");
    Screen* s = open(install);
    // the last year is 2027 now: the year to close is chosen
    QCOMPARE(child<QComboBox>(s, "lstFromYear")->currentText(), QString("2027"));
    choose(child<QComboBox>(s, "lstFromYear"), "2026");
    QCOMPARE(child<QLabel>(s, "lblYears")->text(), QString("From 2026 to 2027"));
    const QString question =
        "Year End|2 of the 3 employees already have a holiday entitlement for 2027.\n\n"
        "Replace them with the new totals? No keeps them as they are and stores the others.";
    // No: the stored ones stay, the missing one is added
    Dialogs::queueAnswer(MsgAnswer::No);
    click(child<QPushButton>(s, "cmdApply"));
    QCOMPARE(prompts(), QStringList{question});
    QCOMPARE(Dialogs::records().first().buttons, MsgButtons::YesNo);
    QVERIFY(Dialogs::records().first().secondDefault);
    QCOMPARE(dump(install.attendanceDb(), "SELECT AttendanceID, Time FROM Attendance WHERE Year = '27' "
                                          "ORDER BY AttendanceID"),
             QString("1/2027/00/00|200\n2/2027/00/00|100\n6/2027/00/00|105.87"));
    QCOMPARE(child<QLabel>(s, "lblStatus")->text(), QString("1 entitlements stored for 2027"));
    // run again: all three are stored now, and Yes replaces them; the profile stays
    Dialogs::clearRecords();
    table(s)->item(3, YearEnd::NewTotal)->setText("100.5");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(child<QPushButton>(s, "cmdApply"));
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts().first().startsWith("Year End|3 of the 3 employees"));
    QCOMPARE(dump(install.attendanceDb(), "SELECT AttendanceID, Time FROM Attendance WHERE Year = '27' "
                                          "ORDER BY AttendanceID"),
             QString("1/2027/00/00|210\n2/2027/00/00|126\n6/2027/00/00|100.5"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Attendance WHERE Year = '27'").toInt(), 3);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT January FROM Years WHERE YearID = '27'").toString(),
             QString("kept"));
}

void TstYearEnd::failureInTheMiddleStoresNothing() {
    TestInstall install;
    office(install);
    addEntitlement(install.attendanceDb(), 200, "1", "27");
    // the engine refuses the last employee's entitlement, after the others were written
    exec(install.attendanceDb(),
         "CREATE TRIGGER refuse BEFORE INSERT ON Attendance "
         "WHEN NEW.AttendanceID = '6/2027/00/00' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QString attendanceBefore = dump(install.attendanceDb(), "SELECT * FROM Attendance ORDER BY rowid");
    const QString yearsBefore = dump(install.attendanceDb(), "SELECT * FROM Years ORDER BY rowid");
    Screen* s = open(install);
    Dialogs::queueAnswer(MsgAnswer::Yes); // replace the stored one
    Dialogs::queueAnswer(MsgAnswer::Ok);  // the error
    click(child<QPushButton>(s, "cmdApply"));
    QCOMPARE(prompts().size(), 2);
    QVERIFY2(prompts().at(1).startsWith("Error|") && prompts().at(1).contains("refused"),
             qPrintable(prompts().at(1)));
    QCOMPARE(dump(install.attendanceDb(), "SELECT * FROM Attendance ORDER BY rowid"), attendanceBefore);
    QCOMPARE(dump(install.attendanceDb(), "SELECT * FROM Years ORDER BY rowid"), yearsBefore);
    // with the cause gone, the same preview is stored whole
    exec(install.attendanceDb(), "DROP TRIGGER refuse");
    Dialogs::queueAnswer(MsgAnswer::Yes);
    click(child<QPushButton>(s, "cmdApply"));
    QCOMPARE(entitlements2027(install).size(), 3);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Years WHERE YearID = '27'").toInt(), 1);
}

void TstYearEnd::exportIsTabSeparatedWindows1252() {
    TestInstall install;
    office(install);
    Screen* s = open(install);
    table(s)->item(0, YearEnd::CarryOver)->setText("7.5");
    const QString path = install.path("YearEnd.txt");
    Dialogs::queueFile(path);
    click(child<QPushButton>(s, "cmdExport"));
    QCOMPARE(
        fileBytes(path),
        QByteArray("Year End\tFrom 2026 to 2027\tDepartment SALES\r\n"
                   "Clock No\tName\tDepartment\tOld Entitlement\tTaken\tOutstanding\tProposed\tCarry-over\t"
                   "New Total\r\n"
                   "1\tAnn Bell\tSALES\t210\t-195\t15\t210\t7.5\t217.5\r\n"
                   "2\tBen Cole\tSALES\t126\t-130\t-4\t126\t0\t126\r\n"
                   "3\tZo\xeb Dunn\tSALES\t0\t0\t0\tNo contracted hours\t\t\r\n"
                   "6\tFlo Gale\tSALES\t0\t0\t0\t105.87\t0\t105.87\r\n"));
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts().first().endsWith("|YearEnd.txt"));
}

void TstYearEnd::printedPages() {
    TestInstall install;
    office(install);
    QTemporaryDir pdfs;
    Printing::setPdfFolderForTests(pdfs.path());
    QList<QStringList> pages;
    Printing::setPageObserver([&pages](QWidget* page) { pages << Printing::pageTexts(page); });
    Screen* s = open(install);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(child<QPushButton>(s, "cmdPrint"));
    Printing::setPageObserver(nullptr);
    Printing::setPdfFolderForTests({});
    QCOMPARE(pages.size(), 1);
    const QStringList& texts = pages.first();
    QVERIFY(texts.first().startsWith("Year End From 2026 to 2027"));
    QVERIFY(texts.first().endsWith("Page 1 of 1"));
    QVERIFY(texts.contains(YearEndRules::printHeaderLine()));
    QVERIFY(texts.contains(
        YearEndRules::printLine({"1", "Ann Bell", "SALES", "210", "-195", "15", "210", "0", "210", {}})));
    QVERIFY(texts.contains(YearEndRules::printLine({"3",
                                                    QString::fromUtf8("Zo\u00eb Dunn"),
                                                    "SALES",
                                                    "0",
                                                    "0",
                                                    "0",
                                                    {},
                                                    {},
                                                    {},
                                                    "No contracted hours"})));
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts().first().startsWith("Year End|No printer is set up"));
    QCOMPARE(QDir(pdfs.path()).entryList({"*.pdf"}).size(), 1);
}

void TstYearEnd::nothingToRollOver() {
    TestInstall install;
    Screen* s = open(install);
    QCOMPARE(child<QLabel>(s, "lblYears")->text(),
             QString("There is no year in Year Setup to roll over from."));
    QCOMPARE(table(s)->rowCount(), 0);
    QVERIFY(!child<QPushButton>(s, "cmdApply")->isEnabled());
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    exec(install.attendanceDb(), "INSERT INTO Years (YearID) VALUES ('89'), ('90')");
    s = open(install);
    QCOMPARE(child<QLabel>(s, "lblYears")->text(),
             QString("The year after 2090 cannot be kept with two digits."));
    QVERIFY(!child<QPushButton>(s, "cmdApply")->isEnabled());
}

QTEST_MAIN(TstYearEnd)
#include "tst_yearend.moc"
