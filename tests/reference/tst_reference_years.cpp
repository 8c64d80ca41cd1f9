/*
 * Checks the year setup screen and the rules behind it. These cover the 61-character month line
 * that profileLine builds from 31 day cells, the two-digit year check, and how the screen adds,
 * finds, steps through, deletes and sets up rows of the Years table in the attendance database.
 * Later tests cover closing weekends and bank holidays in the shown year, the region kept in a
 * settings file, and importing a published JSON list into BankHolidays.json. The last group checks
 * the pixel alignment of the day boxes over the month line text. Each test builds its own
 * TestInstall, seeds rows or files, opens the screen, and compares widget text, stored columns and
 * recorded prompts.
 */
#include "app/personnelmenu.h"
#include "attendance/monthlines.h"
#include "widgets/cellfont.h"
#include "widgets/columnruler.h"
#include "widgets/dialogs.h"
#include "widgets/navigationbar.h"
#include "widgets/screenregistry.h"
#include "reference/referencerules.h"
#include "reference/yearsetup.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace TestSupport;

namespace {
// Holds 31 day cells at the even indices 0 to 60, with a bar at each odd index between them, 61
// characters in all. The cell of day d is at 2*d-2, so day 31 is at index 60.
const QString kBlankLine = QString(" |").repeated(30) + " ";

Screen* open(const TestInstall& install) {
    Screen* s = ScreenRegistry::show("YearSetup", install.dir());
    if (!s || !showActive(s)) qWarning("YearSetup did not open");
    return s;
}

// A null january stores SQL NULL rather than an empty string, which is how a month not yet set up
// reads back in storedMonth.
void insertYear(const TestInstall& install, const QString& year, const QString& january = QString()) {
    exec(install.attendanceDb(), "INSERT INTO Years (YearID, January) VALUES (?1, ?2)",
         {year, january.isNull() ? QVariant() : QVariant(january)});
}

// Ordering by rowid gives insertion order, which lets tests see that a year was not added twice.
QList<QVariantList> years(const TestInstall& install) {
    return rows(install.attendanceDb(), "SELECT YearID FROM Years ORDER BY rowid");
}

// The month name is pasted into the SQL as a column name; only the year goes through a bound
// parameter.
QVariant storedMonth(const TestInstall& install, const QString& year, const QString& month) {
    return scalar(install.attendanceDb(), QString("SELECT %1 FROM Years WHERE YearID = ?1").arg(month),
                  {year});
}

QString year(Screen* s) {
    return child<QLineEdit>(s, "txtAttendanceID")->text();
}
QLineEdit* line(Screen* s, int month) {
    // monthFields lists the month column names in order, with index 0 for January. Each month has
    // a line edit named txt plus that column name.
    return child<QLineEdit>(s, "txt" + YearSetup::monthFields()[month]);
}
QLabel* box(Screen* s, int index) {
    return child<QLabel>(s, YearSetup::holidayName(index));
}
QPushButton* button(Screen* s, const QString& name) {
    return child<QPushButton>(s, name);
}
NavigationBar* bar(Screen* s) {
    return s->findChild<NavigationBar*>();
}

QStringList rowCaptions(Screen* s) {
    QStringList out;
    for (int i = 0; i < YearSetup::kDayBoxes; ++i)
        out << box(s, i)->text();
    return out;
}

// The horizontal middle of the dark pixels of an image part, or -1 when it has none.
double inkCentre(const QImage& image, const QRect& area) {
    // Averages the x of every pixel whose grey level is under 160, with both edges of the
    // rectangle included.
    long sum = 0, count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                sum += x;
                ++count;
            }
    return count ? double(sum) / count : -1;
}
} // namespace

class TstReferenceYears : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void profileLineOfCells();
    void checkYear_data();
    void checkYear();

    void wrongYearInput_data();
    void wrongYearInput();
    void newYearIsCreatedOnce();
    void existingYearIsShown();
    void activationShowsTheLastYear();
    void yearsGoInYearOrder();
    void dayBoxesToggleAndClear();
    void blankRowSetupGivesBlankLine();
    void closedDaysOfFebruaryAreStored();
    void deleteYear();
    void emptyTable();
    void boxesStandOverTheirCells();
    void weekendsAndHolidaysClosedInOneStep();
    void regionIsChosenAndRemembered();
    void regionNamesIgnoreCase_data();
    void regionNamesIgnoreCase();
    void importedListWinsForItsYears();
    void refusedImportChangesNothing_data();
    void refusedImportChangesNothing();
    void badKeptListIsToldAndRulesHold();
};

void TstReferenceYears::profileLineOfCells() {
    // All-blank cells give kBlankLine. Marking the first and last cell then shows the marks land
    // at both ends, with the bars kept beside them.
    QString cells(MonthLines::kDays, ' ');
    QCOMPARE(MonthLines::profileLine(cells), kBlankLine);
    QCOMPARE(kBlankLine.size(), MonthLines::kLineLength);
    cells[0] = '*';
    cells[30] = '*';
    const QString line = MonthLines::profileLine(cells);
    QCOMPARE(line.size(), 61);
    QCOMPARE(line.left(3), QString("*| "));
    QCOMPARE(line.right(3), QString(" |*"));
}

void TstReferenceYears::checkYear_data() {
    using ReferenceRules::YearInput;
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("result");
    // The rows show the order of the checks. Any length other than two is BadFormat, and a
    // two-character string with a sign, blank or point is NotANumber. Any two digits, 00 included,
    // are Valid.
    QTest::newRow("empty") << "" << int(YearInput::BadFormat);
    QTest::newRow("one digit") << "7" << int(YearInput::BadFormat);
    QTest::newRow("four digits") << "2007" << int(YearInput::BadFormat);
    QTest::newRow("letters") << "ab" << int(YearInput::NotANumber);
    QTest::newRow("sign") << "-1" << int(YearInput::NotANumber);
    QTest::newRow("blank first") << " 7" << int(YearInput::NotANumber);
    QTest::newRow("decimal point") << "7." << int(YearInput::NotANumber);
    QTest::newRow("07") << "07" << int(YearInput::Valid);
    QTest::newRow("00") << "00" << int(YearInput::Valid);
    QTest::newRow("99") << "99" << int(YearInput::Valid);
}

void TstReferenceYears::checkYear() {
    QFETCH(QString, input);
    QFETCH(int, result);
    QCOMPARE(int(ReferenceRules::checkYear(input)), result);
}

void TstReferenceYears::wrongYearInput_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    const QString format = "Error|Year entered is Invalid format required yy/mm or yy";
    // The Cancel row queues an empty input, which gets the same format message as a wrong length.
    QTest::newRow("Cancel") << "" << format;
    QTest::newRow("2007") << "2007" << format;
    QTest::newRow("7") << "7" << format;
    QTest::newRow("ab") << "ab"
                        << "Error|Year entered is Invalid";
    QTest::newRow("-1") << "-1"
                        << "Error|Year entered is Invalid";
}

void TstReferenceYears::wrongYearInput() {
    QFETCH(QString, input);
    QFETCH(QString, message);
    TestInstall install;
    insertYear(install, "06");
    Screen* s = open(install);
    // The input is queued before the click, and Ok dismisses the error. prompts records the input
    // box and then the message, while the shown year and the table stay as they were.
    Dialogs::queueInput(input);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdAddFind"));
    QCOMPARE(prompts(), (QStringList{"Year Add/Find|Please Enter Year to create or Change.", message}));
    QCOMPARE(year(s), QString("06"));
    QCOMPARE(years(install), (QList<QVariantList>{{"06"}}));
}

void TstReferenceYears::newYearIsCreatedOnce() {
    TestInstall install;
    insertYear(install, "06", kBlankLine);
    Screen* s = open(install);
    QCOMPARE(line(s, 0)->text(), kBlankLine);
    // Enters 07 twice: the first round creates the row and the second finds it. Both rounds show
    // empty months, because the new row has NULL in every month column.
    for (int round = 0; round < 2; ++round) {
        Dialogs::queueInput("07");
        click(button(s, "cmdAddFind"));
        QCOMPARE(year(s), QString("07"));
        for (int m = 0; m < 12; ++m)
            QCOMPARE(line(s, m)->text(), QString());
    }
    QCOMPARE(prompts(), QStringList(2, "Year Add/Find|Please Enter Year to create or Change."));
    QCOMPARE(years(install), (QList<QVariantList>{{"06"}, {"07"}}));
    QCOMPARE(storedMonth(install, "07", "January"), QVariant());
}

void TstReferenceYears::existingYearIsShown() {
    TestInstall install;
    // These rows hold only January text, which is enough to show that Find loads the stored lines
    // of the year entered.
    insertYear(install, "05", "five");
    insertYear(install, "07", "seven");
    Screen* s = open(install);
    Dialogs::queueInput("05");
    click(button(s, "cmdAddFind"));
    QCOMPARE(year(s), QString("05"));
    QCOMPARE(line(s, 0)->text(), QString("five"));
    QCOMPARE(years(install).size(), 2);
}

void TstReferenceYears::activationShowsTheLastYear() {
    TestInstall install;
    // 08 is inserted before 07 yet is shown on opening, so the screen starts at the highest year,
    // not the last row added.
    insertYear(install, "08");
    insertYear(install, "07");
    Screen* s = open(install);
    QCOMPARE(year(s), QString("08"));
    // a year added elsewhere is there at the next activation, the last one shown
    insertYear(install, "09");
    // Activating another window and then this screen again makes the screen read the table anew.
    PersonnelMenu mainWindow(install.dir());
    auto* menu = &mainWindow;
    QVERIFY(showActive(menu));
    QVERIFY(activate(s));
    QCOMPARE(year(s), QString("09"));
}

void TstReferenceYears::yearsGoInYearOrder() {
    TestInstall install;
    // The years are inserted out of order, yet the navigation bar steps 05, 06, 07, so it follows
    // YearID order.
    insertYear(install, "07");
    insertYear(install, "05");
    insertYear(install, "06");
    Screen* s = open(install);
    QCOMPARE(year(s), QString("07"));
    NavigationBar* b = bar(s);
    click(b->firstButton());
    QCOMPARE(year(s), QString("05"));
    click(b->nextButton());
    QCOMPARE(year(s), QString("06"));
    click(b->nextButton());
    QCOMPARE(year(s), QString("07"));
    click(b->previousButton());
    QCOMPARE(year(s), QString("06"));
}

void TstReferenceYears::dayBoxesToggleAndClear() {
    TestInstall install;
    Screen* s = open(install);
    // A box caption is one space when the day is open and * when it is closed, and each click
    // toggles it. So box 5, clicked twice, ends open, and Clear resets all 31 boxes without
    // asking.
    QCOMPARE(rowCaptions(s), QStringList(31, " "));
    click(box(s, 0));
    click(box(s, 30));
    click(box(s, 5));
    click(box(s, 5));
    QStringList expected(31, " ");
    expected[0] = expected[30] = "*";
    QCOMPARE(rowCaptions(s), expected);
    click(button(s, "cmdClear"));
    QCOMPARE(rowCaptions(s), QStringList(31, " "));
    QVERIFY(prompts().isEmpty());
}

void TstReferenceYears::blankRowSetupGivesBlankLine() {
    TestInstall install;
    insertYear(install, "07");
    Screen* s = open(install);
    // setMonthName gives the Setup button for a month. With no box marked, it writes kBlankLine
    // into that month's line edit and stores it in that month's column.
    click(button(s, YearSetup::setMonthName(0)));
    QCOMPARE(line(s, 0)->text(), kBlankLine);
    QCOMPARE(line(s, 0)->text().size(), 61);
    // stored once the click is done; the other months stay empty
    QCOMPARE(storedMonth(install, "07", "January"), QVariant(kBlankLine));
    QCOMPARE(storedMonth(install, "07", "February"), QVariant());
}

void TstReferenceYears::closedDaysOfFebruaryAreStored() {
    TestInstall install;
    insertYear(install, "06");
    insertYear(install, "07");
    Screen* s = open(install);
    QCOMPARE(year(s), QString("07"));
    // The boxes of days 29 to 31 are indices 28 to 30, and in the line they are the cells at 56,
    // 58 and 60. Hence the expected line is the first 56 characters of a blank line followed by
    // *|*|*.
    for (int day = 29; day <= 31; ++day)
        click(box(s, day - 1));
    click(button(s, YearSetup::setMonthName(1)));
    const QString february = kBlankLine.left(56) + "*|*|*";
    QCOMPARE(line(s, 1)->text(), february);
    QCOMPARE(storedMonth(install, "07", "February"), QVariant(february));
    // the row keeps its marks for the next year, and each year keeps its own lines
    click(bar(s)->firstButton());
    QCOMPARE(year(s), QString("06"));
    QCOMPARE(line(s, 1)->text(), QString());
    // With 06 shown, Setup of December stores the row's marks in 06's December only, and 06's
    // February stays NULL.
    click(button(s, YearSetup::setMonthName(11)));
    QCOMPARE(storedMonth(install, "06", "December"), QVariant(february));
    QCOMPARE(storedMonth(install, "06", "February"), QVariant());
    // Back at 07, its February line is the one stored earlier and its December is still empty.
    click(bar(s)->lastButton());
    QCOMPARE(line(s, 1)->text(), february);
    QCOMPARE(line(s, 11)->text(), QString());
    // the cells of days 29 to 31 read "*" in the stored line
    const QString stored = storedMonth(install, "07", "February").toString();
    for (int day = 1; day <= 31; ++day)
        QCOMPARE(stored.at(2 * day - 2), QChar(day >= 29 ? '*' : ' '));
}

void TstReferenceYears::deleteYear() {
    TestInstall install;
    insertYear(install, "06", "six");
    insertYear(install, "07", "seven");
    // One Attendance row for year 07 shows that deleting the year leaves attendance records in
    // place.
    exec(install.attendanceDb(), "INSERT INTO Attendance (AttendanceID, ClockNoYear, Year, LeaveCode, Time) "
                                 "VALUES ('1/2007/01/02', '1/07', '07', 'H', 8)");
    Screen* s = open(install);
    QCOMPARE(year(s), QString("07"));
    // Cancel keeps both years. Ok then deletes the shown year and moves to 06, the remaining year,
    // and shows its line.
    Dialogs::queueAnswer(MsgAnswer::Cancel);
    click(button(s, "cmdDelete"));
    QCOMPARE(years(install).size(), 2);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdDelete"));
    QCOMPARE(prompts(), QStringList(2, "Delete Record|Do you really want to Delete this Record"));
    QCOMPARE(year(s), QString("06"));
    QCOMPARE(line(s, 0)->text(), QString("six"));
    QCOMPARE(years(install), (QList<QVariantList>{{"06"}}));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Attendance").toInt(), 1);
    // deleting the last year leaves the empty screen, and Delete Year then asks nothing
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdDelete"));
    QCOMPARE(year(s), QString());
    for (int m = 0; m < 12; ++m)
        QCOMPARE(line(s, m)->text(), QString());
    QVERIFY(years(install).isEmpty());
    // clearRecords empties the prompt record, so the last check sees only what the final click
    // shows.
    Dialogs::clearRecords();
    click(button(s, "cmdDelete"));
    QVERIFY(prompts().isEmpty());
}

void TstReferenceYears::emptyTable() {
    TestInstall install;
    Screen* s = open(install);
    QCOMPARE(year(s), QString());
    QCOMPARE(line(s, 0)->text(), QString());
    // Navigating on an empty table leaves the fields empty.
    click(bar(s)->nextButton());
    click(bar(s)->lastButton());
    QCOMPARE(year(s), QString());
    // Setup with no year shown says so instead of showing a line that nothing keeps
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, YearSetup::setMonthName(0)));
    QCOMPARE(prompts(),
             QStringList{"Error|There is no year to set up. Please create the year with Add/Find first."});
    QCOMPARE(line(s, 0)->text(), QString());
    // the first year then gets its lines
    Dialogs::queueInput("07");
    click(button(s, "cmdAddFind"));
    click(button(s, YearSetup::setMonthName(0)));
    // Once Add/Find has created 07, the same Setup click stores a blank January line.
    QCOMPARE(storedMonth(install, "07", "January"), QVariant(kBlankLine));
}

void TstReferenceYears::boxesStandOverTheirCells() {
    // The cell font must advance each of the 62 characters of *| repeated 31 times by exactly
    // kCellCharWidth. Otherwise the boxes and the month line drift apart across the row.
    QCOMPARE(QFontMetricsF(cellFont()).horizontalAdvance(QString("*|").repeated(31)), 62.0 * kCellCharWidth);
    TestInstall install;
    // a line with only the cells of days 1, 2, 16 and 31 marked, and no separators
    QString january(61, ' ');
    for (int day : {1, 2, 16, 31})
        january[2 * day - 2] = '*';
    insertYear(install, "07", january);
    Screen* s = open(install);
    // The same days are marked in the boxes, so each of those days has ink both in its box and in
    // its cell of the January line.
    for (int day : {1, 2, 16, 31})
        click(box(s, day - 1));
    const QImage image = s->grab().toImage();
    auto* ruler = s->findChild<ColumnRuler*>();
    QVERIFY(ruler);
    for (int day = 1; day <= 31; ++day) {
        const QRect boxRect = box(s, day - 1)->geometry();
        QCOMPARE(boxRect.width(), 2 * kCellCharWidth);
        // Box d starts (d-1)*2*kCellCharWidth after box 1, since each day takes two characters:
        // one cell and one bar.
        QCOMPARE(boxRect.left(), box(s, 0)->x() + (day - 1) * 2 * kCellCharWidth);
        // QRect::center rounds down, so for an even width 2w it gives left+w-1. Adding one gives
        // the true middle, which must be where the ruler places that day's centre.
        QVERIFY(ruler->geometry().left() + ColumnRuler::cellCentre(day) == boxRect.center().x() + 1);
    }
    const QRect lineRect = line(s, 0)->geometry();
    for (int day : {1, 2, 16, 31}) {
        const QRect boxRect = box(s, day - 1)->geometry();
        // Shrinking by 2 pixels keeps the box border out of the ink count. inLine takes the box's
        // columns over the height of the line edit.
        const QRect inBox = boxRect.adjusted(2, 2, -2, -2);
        const QRect inLine(boxRect.left(), lineRect.top(), boxRect.width(), lineRect.height());
        const double fromBox = inkCentre(image, inBox), fromLine = inkCentre(image, inLine);
        QVERIFY2(fromBox > 0 && fromLine > 0, qPrintable(QString::number(day)));
        // The two ink centres must agree within one pixel, so each marked box stands over its
        // marked cell.
        QVERIFY2(qAbs(fromBox - fromLine) <= 1.0,
                 qPrintable(QString("day %1: box %2, line %3").arg(day).arg(fromBox).arg(fromLine)));
    }
}

// 2026 in England and Wales, closed by hand: every Saturday and Sunday, the bank holidays
// (1 January, 3 and 6 April, 4 and 25 May, 31 August, 25 and 28 December) and the days
// the month does not have.
const QStringList kClosed2026 = {
    "*| |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*", // January
    "*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*|*|*", // February
    "*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | ", // March
    " | |*|*|*|*| | | | |*|*| | | | | |*|*| | | | | |*|*| | | | |*", // April
    " |*|*|*| | | | |*|*| | | | | |*|*| | | | | |*|*|*| | | | |*|*", // May
    " | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | |*", // June
    " | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | ", // July
    "*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*|*", // August
    " | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | |*", // September
    " | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*", // October
    "*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*| |*", // November
    " | | | |*|*| | | | | |*|*| | | | | |*|*| | | | |*|*|*|*| | | ", // December
};

void TstReferenceYears::weekendsAndHolidaysClosedInOneStep() {
    TestInstall install;
    // Wednesday 7 January closed already: it stays closed
    QString january = kBlankLine;
    // Index 2*7-2 = 12 is the cell of day 7.
    january[2 * 7 - 2] = '*';
    insertYear(install, "25");
    insertYear(install, "26", january);
    Screen* s = open(install);
    QCOMPARE(year(s), QString("26"));
    // With no region file, the list shows England and Wales, whose holidays kClosed2026 follows.
    QCOMPARE(child<QComboBox>(s, "lstRegion")->currentText(), QString("England and Wales"));
    click(button(s, "cmdCloseHolidays"));
    QStringList expected = kClosed2026;
    // Closing only adds marks, so the cell already closed stays * in the expected January.
    expected[0][2 * 7 - 2] = '*';
    for (int m = 0; m < 12; ++m) {
        QCOMPARE(line(s, m)->text(), expected[m]);
        QCOMPARE(storedMonth(install, "26", YearSetup::monthFields()[m]), QVariant(expected[m]));
    }
    // a second click changes nothing; the other year is left alone
    click(button(s, "cmdCloseHolidays"));
    QCOMPARE(storedMonth(install, "26", "December"), QVariant(expected[11]));
    QCOMPARE(storedMonth(install, "25", "January"), QVariant());
    QVERIFY(prompts().isEmpty());
    // no year shown: said as for Setup
    TestInstall empty;
    // Closing the screen and flushing deferred deletes before the next open means the screen
    // opened next works on the empty installation.
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = open(empty);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdCloseHolidays"));
    QCOMPARE(prompts(),
             QStringList{"Error|There is no year to set up. Please create the year with Add/Find first."});
}

void TstReferenceYears::regionIsChosenAndRemembered() {
    TestInstall install;
    insertYear(install, "26");
    Screen* s = open(install);
    choose(child<QComboBox>(s, "lstRegion"), "Scotland");
    // Choosing a region writes the file at once, as one line with CRLF, and the reopened screen
    // reads it back.
    QCOMPARE(fileBytes(install.path(Settings::kBankHolidayRegion)), QByteArray("Scotland\r\n"));
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = open(install);
    QCOMPARE(child<QComboBox>(s, "lstRegion")->currentText(), QString("Scotland"));
    click(button(s, "cmdCloseHolidays"));
    // Scotland: 2 January, the first Monday of August and St Andrew's Day closed, Easter
    // Monday and the last Monday of August open
    auto cellOf = [&](const QString& month, int day) {
        // Reads a day's cell from the stored month of year 26, at index 2*day-2.
        return storedMonth(install, "26", month).toString().at(2 * day - 2);
    };
    QCOMPARE(cellOf("January", 2), QChar('*'));
    QCOMPARE(cellOf("April", 6), QChar(' '));
    QCOMPARE(cellOf("August", 3), QChar('*'));
    QCOMPARE(cellOf("August", 31), QChar(' '));
    QCOMPARE(cellOf("November", 30), QChar('*'));
    // the one-off of Monday 15 June 2026, proclaimed for Scotland alone
    QCOMPARE(cellOf("June", 15), QChar('*'));
    QCOMPARE(cellOf("June", 16), QChar(' '));
    // a file of another text counts as England and Wales, and the user is told
    TestSupport::writeBytes(install.path(Settings::kBankHolidayRegion), "Wales\r\n");
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Ok is queued before opening, because the unknown region is reported while the screen opens.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    s = open(install);
    QCOMPARE(child<QComboBox>(s, "lstRegion")->currentText(), QString("England and Wales"));
    QCOMPARE(prompts().size(), 1);
    QVERIFY(prompts()[0].contains("names the bank holiday region \"Wales\""));
}

// Names compare without regard to case; a name that is none of the three is told once a
// run, not at every activation.
void TstReferenceYears::regionNamesIgnoreCase_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower case") << QByteArray("scotland\r\n") << "Scotland";
    QTest::newRow("upper case, blanks") << QByteArray(" NORTHERN IRELAND \r\n") << "Northern Ireland";
    QTest::newRow("mixed") << QByteArray("England And Wales\r\n") << "England and Wales";
    QTest::newRow("empty") << QByteArray("\r\n") << "England and Wales";
    QTest::newRow("unknown") << QByteArray("Cornwall\r\n") << "England and Wales";
}

void TstReferenceYears::regionNamesIgnoreCase() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    TestInstall install;
    const QString file = install.path(Settings::kBankHolidayRegion);
    TestSupport::writeBytes(file, line);
    // Only the unknown row expects a message, so naming Cornwall in it fits that row alone.
    const QStringList told = {"Error|The file \"" + file +
                              "\" names the bank holiday region \"Cornwall\", which is none of England and "
                              "Wales, Scotland and Northern Ireland. The bank holidays of England and Wales "
                              "are used until a region is "
                              "chosen in Year Setup."};
    // currentDataTag picks out the unknown row. Only there is a prompt expected, so only there is
    // an answer queued.
    const bool unknown = QTest::currentDataTag() == QByteArray("unknown");
    if (unknown) Dialogs::queueAnswer(MsgAnswer::Ok);
    Screen* s = open(install);
    QCOMPARE(child<QComboBox>(s, "lstRegion")->currentText(), shown);
    QCOMPARE(prompts(), unknown ? told : QStringList());
    // the next activation does not tell it again; the file is left as it was
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = open(install);
    QCOMPARE(child<QComboBox>(s, "lstRegion")->currentText(), shown);
    // prompts still holds only the message from the first open, so the second open added none. The
    // file bytes show that nothing rewrote the file.
    QCOMPARE(prompts(), unknown ? told : QStringList());
    QCOMPARE(fileBytes(file), line);
}

namespace {
// A list as the government publishes it: Scotland's 2028 with two substitute days and a
// one-off, England and Wales with one day of 2028, Northern Ireland with none.
const QString kPublished = QStringLiteral(STAVREL_FIXTURES "/bank-holidays.json");

// The installation's own copy of that list.
const QByteArray kKept =
    R"({"england-and-wales":{"division":"england-and-wales","events":[)"
    R"({"bunting":true,"date":"2028-01-03","notes":"Substitute day","title":"New Year’s Day"}]},)"
    R"("scotland":{"division":"scotland","events":[)"
    R"({"bunting":true,"date":"2028-01-03","notes":"Substitute day","title":"New Year’s Day"},)"
    R"({"bunting":true,"date":"2028-01-04","notes":"Substitute day","title":"2nd January"},)"
    R"({"bunting":true,"date":"2028-06-09","notes":"","title":"Extra bank holiday"}]}})";

QString knownTo(Screen* s) {
    return child<QLabel>(s, "lblHolidaysKnown")->text();
}
} // namespace

void TstReferenceYears::importedListWinsForItsYears() {
    TestInstall install;
    insertYear(install, "28");
    TestSupport::writeBytes(install.path(Settings::kBankHolidayRegion), "Scotland\r\n");
    Screen* s = open(install);
    // Before any import, the label gives 2027 as the last year with known bank holidays for
    // Scotland.
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2027"));
    // queueFile answers the file dialog, which prompts records as the Import Bank Holidays title
    // with empty text. The summary message after it is answered with the queued Ok.
    Dialogs::queueFile(kPublished);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdImportHolidays"));
    QCOMPARE(prompts(),
             (QStringList{"Import Bank Holidays|",
                          "Import Bank Holidays|Bank holidays imported:\nEngland and Wales: 2028\n"
                          "Scotland: 2028\n\nPress \"Close Weekends & Holidays\" to close them in the "
                          "year shown."}));
    // The kept copy must match kKept byte for byte. That means compact JSON, keys in alphabetical
    // order, and no northern-ireland entry, since the list has no events for it.
    QCOMPARE(fileBytes(install.path("BankHolidays.json")), kKept);
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2028"));
    choose(child<QComboBox>(s, "lstRegion"), "Northern Ireland");
    // The label follows the region: the list holds nothing for Northern Ireland, so the label
    // falls back to 2027.
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2027"));
    // the kept list is read at the next activation; Scotland's 2028 is the list's, not the rules'
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Choosing Northern Ireland rewrote the region file, so Scotland is written again before
    // reopening.
    TestSupport::writeBytes(install.path(Settings::kBankHolidayRegion), "Scotland\r\n");
    s = open(install);
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2028"));
    click(button(s, "cmdCloseHolidays"));
    auto cellOf = [&](const QString& month, int day) {
        return storedMonth(install, "28", month).toString().at(2 * day - 2);
    };
    QCOMPARE(cellOf("January", 3), QChar('*')); // substitute days of 1 and 2 January
    QCOMPARE(cellOf("January", 4), QChar('*'));
    QCOMPARE(cellOf("January", 5), QChar(' '));
    QCOMPARE(cellOf("June", 9), QChar('*'));   // the one-off
    QCOMPARE(cellOf("August", 7), QChar(' ')); // the rules' summer holiday, not on the list
    // St Andrew's Day stays open too. For a year the list covers, only the list's days are closed,
    // not those the rules give.
    QCOMPARE(cellOf("November", 30), QChar(' '));
}

// A file that is not a published list is refused with its reason; the kept list stays.
void TstReferenceYears::refusedImportChangesNothing_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "The file is empty.";
    QTest::newRow("a spreadsheet") << QByteArray("Date,Holiday\r\n2028-06-09,Extra\r\n")
                                   << "The file is not in JSON format (illegal value at character 1).";
    QTest::newRow("unknown division")
        << QByteArray(R"({"wales": {"division": "wales", "events": []}})")
        << R"(The file names the division "wales", which is none of "england-and-wales", "scotland" and )"
           R"("northern-ireland".)";
    // The data is three times the size limit, all { characters, and the reason given is the size.
    QTest::newRow("huge") << QByteArray(BankHolidays::kMaxPublishedBytes * 3, '{')
                          << "The file is larger than 1024 KB, far larger than a list of bank holidays.";
}

void TstReferenceYears::refusedImportChangesNothing() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    TestInstall install;
    // A kept list is in place first, so the test can show that a refused import leaves both the
    // file and the 2028 label unchanged.
    TestSupport::writeBytes(install.path("BankHolidays.json"), kKept);
    const QString saved = install.path("bank-holidays.json");
    TestSupport::writeBytes(saved, data);
    TestSupport::writeBytes(install.path(Settings::kBankHolidayRegion), "Scotland\r\n");
    Screen* s = open(install);
    Dialogs::queueFile(saved);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(button(s, "cmdImportHolidays"));
    QCOMPARE(prompts(),
             (QStringList{"Import Bank Holidays|", "Error|The bank holidays of \"" + saved +
                                                       "\" were not imported; the known lists are as "
                                                       "they were.\n\n" +
                                                       reason}));
    QCOMPARE(fileBytes(install.path("BankHolidays.json")), kKept);
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2028"));
}

// A kept list that cannot be read is told, and the rules close the year.
void TstReferenceYears::badKeptListIsToldAndRulesHold() {
    TestInstall install;
    insertYear(install, "26");
    const QString kept = install.path("BankHolidays.json");
    // The first 100 bytes end inside a string, so parsing fails at character 101.
    TestSupport::writeBytes(kept, kKept.left(100));
    TestSupport::writeBytes(install.path(Settings::kBankHolidayRegion), "Scotland\r\n");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    Screen* s = open(install);
    QCOMPARE(prompts(),
             QStringList{"Error|The file \"" + kept +
                         "\" does not hold bank holiday lists as published. The file is not in JSON "
                         "format (unterminated string at character 101).\n\nThe bank holidays follow "
                         "the rules alone until a list is imported again in Year Setup."});
    QCOMPARE(knownTo(s), QString("Bank holidays known to 2027"));
    click(button(s, "cmdCloseHolidays"));
    // The cell of day 15 in June is closed: the rules alone still close Scotland's one-off. The
    // damaged file is left as it was.
    QCOMPARE(storedMonth(install, "26", "June").toString().at(2 * 15 - 2), QChar('*'));
    QCOMPARE(fileBytes(kept), kKept.left(100));
}

QTEST_MAIN(TstReferenceYears)
#include "tst_reference_years.moc"
