/*
 * Checks two modules through Qt Test. BankHolidays computes UK bank holidays per region from rules
 * or from a published list, marks closed days in month lines, and parses, merges and writes the
 * published JSON. YearEndRules reads two-digit years, proposes statutory hours, caps carry-over
 * and builds old-year figures, export lines and print lines. Each data-driven case pairs a *_data
 * slot, which adds columns and rows, with the slot of the same name, which fetches them by column
 * name. The slots share no state: each builds its own inputs, and the published-list cases each
 * reread the same JSON file.
 */
#include "yearend/bankholidays.h"
#include "yearend/yearendrules.h"

#include <QFile>
#include <QTest>

using BankHolidays::Region;
using YearEndRules::Week;

// Lets Region be the type of a QTest data column and be read back with QFETCH; addColumn<Region>
// needs this declaration.
Q_DECLARE_METATYPE(Region)

namespace {
// "d/m" texts of a year as dates
QList<QDate> on(int year, const QStringList& dayMonths) {
    QList<QDate> out;
    for (const QString& dm : dayMonths) {
        // Each text splits on '/', so parts[0] is the day and parts[1] the month: for 2026, "15/6"
        // gives QDate(2026, 6, 15). Every text must hold a slash.
        const QStringList parts = dm.split('/');
        out << QDate(year, parts[1].toInt(), parts[0].toInt());
    }
    // The output keeps the input order, so expected lists are written in date order to compare
    // equal with the calendar functions.
    return out;
}
} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data runs first and fills
// the table for the slot of the same name.
class TstYearEndRules : public QObject {
    Q_OBJECT

private slots:
    void publishedBankHolidays_data();
    void publishedBankHolidays();
    void oneOffsBefore2019_data();
    void oneOffsBefore2019();
    void substituteDaysAreNamed();
    void regionNames();
    void closingAYearKeepsClosedDays();
    void malformedListsAreRefused_data();
    void malformedListsAreRefused();
    void publishedListWinsForItsYears();
    void importedYearsReplaceKeptOnes();

    void yearsRollOver_data();
    void yearsRollOver();
    void statutoryProposal_data();
    void statutoryProposal();
    void leaversBeforeTheYearAreNotEmployed();
    void carryOverLimit_data();
    void carryOverLimit();
    void oldYearFiguresAsTheAttendanceScreenCounts();
    void exportAndPrintLines();
};

// The bank holidays as gov.uk publishes them, substitute days included.
void TstYearEndRules::publishedBankHolidays_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<Region>("region");
    QTest::addColumn<QStringList>("expected");
    const Region ew = Region::EnglandAndWales, sc = Region::Scotland, ni = Region::NorthernIreland;
    // Each row is named by year and region name, e.g. "2026 Scotland", so a failure shows which
    // list differed. The values stream in column order: year, region, days.
    auto row = [](int year, Region region, const QStringList& days) {
        QTest::addRow("%d %s", year, qPrintable(BankHolidays::regionName(region))) << year << region << days;
    };
    row(2019, ew, {"1/1", "19/4", "22/4", "6/5", "27/5", "26/8", "25/12", "26/12"});
    row(2020, ew, {"1/1", "10/4", "13/4", "8/5", "25/5", "31/8", "25/12", "28/12"});
    // A holiday on a weekend moves to the next free weekday. In 2021, 25 December is a Saturday
    // and 26 December a Sunday, so they become 27 and 28 December.
    row(2021, ew, {"1/1", "2/4", "5/4", "3/5", "31/5", "30/8", "27/12", "28/12"});
    row(2022, ew, {"3/1", "15/4", "18/4", "2/5", "2/6", "3/6", "29/8", "19/9", "26/12", "27/12"});
    row(2023, ew, {"2/1", "7/4", "10/4", "1/5", "8/5", "29/5", "28/8", "25/12", "26/12"});
    row(2024, ew, {"1/1", "29/3", "1/4", "6/5", "27/5", "26/8", "25/12", "26/12"});
    row(2025, ew, {"1/1", "18/4", "21/4", "5/5", "26/5", "25/8", "25/12", "26/12"});
    row(2026, ew, {"1/1", "3/4", "6/4", "4/5", "25/5", "31/8", "25/12", "28/12"});
    row(2027, ew, {"1/1", "26/3", "29/3", "3/5", "31/5", "30/8", "27/12", "28/12"});

    // Scotland's lists add 2 January and 30 November and use the first Monday of August. In 2019,
    // 30 November is a Saturday, so the day falls on Monday 2 December.
    row(2019, sc, {"1/1", "2/1", "19/4", "6/5", "27/5", "5/8", "2/12", "25/12", "26/12"});
    row(2020, sc, {"1/1", "2/1", "10/4", "8/5", "25/5", "3/8", "30/11", "25/12", "28/12"});
    // New Year's Day 2021 is a Friday, so 2 January, a Saturday, moves to Monday 4 January.
    row(2021, sc, {"1/1", "4/1", "2/4", "3/5", "31/5", "2/8", "30/11", "27/12", "28/12"});
    row(2022, sc, {"3/1", "4/1", "15/4", "2/5", "2/6", "3/6", "1/8", "19/9", "30/11", "26/12", "27/12"});
    row(2023, sc, {"2/1", "3/1", "7/4", "1/5", "8/5", "29/5", "7/8", "30/11", "25/12", "26/12"});
    row(2024, sc, {"1/1", "2/1", "29/3", "6/5", "27/5", "5/8", "2/12", "25/12", "26/12"});
    row(2025, sc, {"1/1", "2/1", "18/4", "5/5", "26/5", "4/8", "1/12", "25/12", "26/12"});
    // the one-off of 15 June 2026, proclaimed for Scotland alone
    row(2026, sc, {"1/1", "2/1", "3/4", "4/5", "25/5", "15/6", "3/8", "30/11", "25/12", "28/12"});
    row(2027, sc, {"1/1", "4/1", "26/3", "3/5", "31/5", "2/8", "30/11", "27/12", "28/12"});

    // Northern Ireland adds 17 March and 12 July, each moved to Monday from a weekend. 17 March
    // 2019 is a Sunday, giving 18/3, and 12 July 2025 is a Saturday, giving 14/7.
    row(2019, ni, {"1/1", "18/3", "19/4", "22/4", "6/5", "27/5", "12/7", "26/8", "25/12", "26/12"});
    row(2020, ni, {"1/1", "17/3", "10/4", "13/4", "8/5", "25/5", "13/7", "31/8", "25/12", "28/12"});
    row(2021, ni, {"1/1", "17/3", "2/4", "5/4", "3/5", "31/5", "12/7", "30/8", "27/12", "28/12"});
    row(2022, ni,
        {"3/1", "17/3", "15/4", "18/4", "2/5", "2/6", "3/6", "12/7", "29/8", "19/9", "26/12", "27/12"});
    row(2023, ni, {"2/1", "17/3", "7/4", "10/4", "1/5", "8/5", "29/5", "12/7", "28/8", "25/12", "26/12"});
    row(2024, ni, {"1/1", "18/3", "29/3", "1/4", "6/5", "27/5", "12/7", "26/8", "25/12", "26/12"});
    row(2025, ni, {"1/1", "17/3", "18/4", "21/4", "5/5", "26/5", "14/7", "25/8", "25/12", "26/12"});
    row(2026, ni, {"1/1", "17/3", "3/4", "6/4", "4/5", "25/5", "13/7", "31/8", "25/12", "28/12"});
    row(2027, ni, {"1/1", "17/3", "26/3", "29/3", "3/5", "31/5", "12/7", "30/8", "27/12", "28/12"});
}

void TstYearEndRules::publishedBankHolidays() {
    QFETCH(int, year);
    QFETCH(Region, region);
    QFETCH(QStringList, expected);
    // The whole ordered list is compared, so a missing, extra or misplaced day fails the row.
    QCOMPARE(BankHolidays::dates(year, region), on(year, expected));
}

// The changes made by proclamation before the published lists above.
void TstYearEndRules::oneOffsBefore2019_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // An absent list shows a day that was moved: here the 1 May Monday gives way to 8 May.
    QTest::newRow("1995 VE day") << 1995 << QStringList{"8/5"} << QStringList{"1/5"};
    QTest::newRow("1999 millennium") << 1999 << QStringList{"31/12"} << QStringList{};
    QTest::newRow("2002 golden jubilee") << 2002 << QStringList{"3/6", "4/6"} << QStringList{"27/5"};
    QTest::newRow("2011 royal wedding") << 2011 << QStringList{"29/4", "2/5", "30/5"} << QStringList{};
    QTest::newRow("2012 diamond jubilee") << 2012 << QStringList{"4/6", "5/6"} << QStringList{"28/5"};
}

void TstYearEndRules::oneOffsBefore2019() {
    QFETCH(int, year);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Every region is checked, because each of these one-offs must appear in all three lists.
    for (Region region : {Region::EnglandAndWales, Region::Scotland, Region::NorthernIreland}) {
        const QList<QDate> dates = BankHolidays::dates(year, region);
        for (const QDate& d : on(year, present))
            QVERIFY2(dates.contains(d), qPrintable(d.toString() + " " + BankHolidays::regionName(region)));
        for (const QDate& d : on(year, absent))
            QVERIFY2(!dates.contains(d), qPrintable(d.toString() + " " + BankHolidays::regionName(region)));
    }
}

void TstYearEndRules::substituteDaysAreNamed() {
    // In 2021 Boxing Day is a Sunday, so the last entry is its substitute, Tuesday 28 December,
    // and its name carries the substitute suffix.
    const QList<BankHolidays::Holiday> h = BankHolidays::holidays(2021, Region::EnglandAndWales);
    QCOMPARE(h.last().date, QDate(2021, 12, 28));
    QCOMPARE(h.last().name, QString("Boxing Day (substitute day)"));
    QCOMPARE(h.first().name, QString("New Year's Day"));
    // Easter is checked across several centuries to land on a Sunday. The two checks below pin the
    // earliest and latest dates it can take.
    for (int year : {1818, 1900, 1961, 2000, 2038, 2285})
        QCOMPARE(BankHolidays::easterSunday(year).dayOfWeek(), int(Qt::Sunday));
    QCOMPARE(BankHolidays::easterSunday(2285), QDate(2285, 3, 22)); // the earliest date there is
    QCOMPARE(BankHolidays::easterSunday(1943), QDate(1943, 4, 25)); // the latest
}

void TstYearEndRules::regionNames() {
    // The names come in this fixed order, the same order the tests use for the three regions.
    QCOMPARE(BankHolidays::regionNames(), (QStringList{"England and Wales", "Scotland", "Northern Ireland"}));
    QCOMPARE(BankHolidays::regionFromName("Scotland"), Region::Scotland);
    QCOMPARE(BankHolidays::regionFromName("Northern Ireland "), Region::NorthernIreland);
    // An empty name falls back to EnglandAndWales, as does any unknown name further down. Code
    // that must tell an unknown name apart calls findRegion, which returns an empty optional.
    QCOMPARE(BankHolidays::regionFromName(""), Region::EnglandAndWales);
    // case and blanks do not count; any other name is none of the three
    QCOMPARE(BankHolidays::regionFromName("scotland"), Region::Scotland);
    // Leading blanks and the doubled inner blank do not count, so the words are matched regardless
    // of spacing.
    QCOMPARE(BankHolidays::regionFromName(" NORTHERN  ireland"), Region::NorthernIreland);
    QCOMPARE(BankHolidays::findRegion("england AND wales"), std::optional(Region::EnglandAndWales));
    QVERIFY(!BankHolidays::findRegion("Wales"));
    QCOMPARE(BankHolidays::regionFromName("Wales"), Region::EnglandAndWales);
}

void TstYearEndRules::closingAYearKeepsClosedDays() {
    // Twelve empty month lines. Months three to twelve start empty and are still filled to full
    // width.
    QStringList lines(12);
    // A month line holds 31 one-character cells split by '|', 61 characters in all. Day d's cell
    // sits at index 2*d - 2.
    lines[0] = QString(" |").repeated(30) + " ";
    // Index 12 is day 7's cell. A '*' already in the input is kept as closed.
    lines[0][2 * 7 - 2] = '*';      // Wednesday 7 January 2026, closed by hand
    lines[1] = QStringLiteral("*"); // a short line: only day 1 has a cell
    const QStringList closed = BankHolidays::closeWeekendsAndHolidays(lines, 2026, Region::Scotland);
    // The output is always twelve lines, however short or empty the input lines were.
    QCOMPARE(closed.size(), 12);
    // January 2026: Thursday 1, Friday 2 (Scotland), weekends 3/4, 10/11, 17/18, 24/25, 31
    QCOMPARE(closed[0], QString("*|*|*|*| | |*| | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*"));
    // February: day 1 kept (a Sunday anyway); 29 to 31 do not exist
    QCOMPARE(closed[1], QString("*| | | | | |*|*| | | | | |*|*| | | | | |*|*| | | | | |*|*|*|*"));
    // Every line is padded to the full 61 characters. In February, days 29 to 31 are closed
    // because they do not exist.
    for (const QString& line : closed)
        QCOMPARE(line.size(), 61);
}

// Files that are not the government's published lists, each refused with its reason.
void TstYearEndRules::malformedListsAreRefused_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    // The same list of division names ends two of the messages below.
    const QString divisions = R"("england-and-wales", "scotland" and "northern-ireland")";
    QTest::newRow("empty file") << QByteArray() << "The file is empty.";
    // A file holding only marker bytes and blank lines is reported as empty, not as bad JSON.
    QTest::newRow("blank lines") << QByteArray("\xEF\xBB\xBF \r\n\r\n") << "The file is empty.";
    // One byte past kMaxPublishedBytes is enough to be refused. The message states the limit in
    // KB.
    QTest::newRow("huge file") << QByteArray(BankHolidays::kMaxPublishedBytes + 1, ' ')
                               << "The file is larger than 1024 KB, far larger than a list of bank holidays.";
    // The parser's own wording and character offset go into the message, so these texts depend on
    // that wording: '<' fails at character 1.
    QTest::newRow("web page") << QByteArray("<html><body>Bank holidays</body></html>")
                              << "The file is not in JSON format (illegal value at character 1).";
    QTest::newRow("cut short") << QByteArray(R"({"scotland": {"division": "scotland", "events": [)")
                               << "The file is not in JSON format (unterminated array at character 49).";
    QTest::newRow("array at the top")
        << QByteArray(R"([{"division": "scotland", "events": []}])")
        << "The file does not hold the published divisions: an object naming " + divisions + ".";
    QTest::newRow("unknown division")
        << QByteArray(R"({"wales": {"division": "wales", "events": []}})")
        << R"(The file names the division "wales", which is none of )" + divisions + ".";
    // The key and the "division" member inside it must match.
    QTest::newRow("division of another name")
        << QByteArray(R"({"scotland": {"division": "england-and-wales", "events": []}})")
        << R"(The division "scotland" is not an object naming itself in its "division" member.)";
    QTest::newRow("division missing events") << QByteArray(R"({"scotland": {"division": "scotland"}})")
                                             << R"(The division "scotland" has no list of "events".)";
    QTest::newRow("event without a date")
        << QByteArray(R"({"scotland": {"division": "scotland", "events": [{"title": "2nd January"}]}})")
        << R"(An event of "scotland" has no "date".)";
    // The text has the YYYY-MM-DD shape, but 30 February is not a real day, so the date is checked
    // as a day and not just as a pattern.
    QTest::newRow("day that does not exist")
        << QByteArray(R"({"scotland": {"division": "scotland", "events": [
               {"title": "Extra day", "date": "2026-02-30", "notes": "", "bunting": true}]}})")
        << R"(An event of "scotland" has the date "2026-02-30", which is not a day written YYYY-MM-DD.)";
    QTest::newRow("date in another form")
        << QByteArray(R"({"scotland": {"division": "scotland", "events": [
               {"title": "Extra day", "date": "15/06/2026", "notes": "", "bunting": true}]}})")
        << R"(An event of "scotland" has the date "15/06/2026", which is not a day written YYYY-MM-DD.)";
    // All three members are needed. The valid events show that notes may be an empty string.
    QTest::newRow("event without a title")
        << QByteArray(R"({"scotland": {"division": "scotland", "events": [
               {"date": "2026-06-15", "notes": "", "bunting": true}]}})")
        << R"(The event of "scotland" on 2026-06-15 does not have a "title" with text, "notes" with text )"
           R"(and a true or false "bunting".)";
    // A file that is well formed but has no events in any division is still refused.
    QTest::newRow("no holidays at all")
        << QByteArray(R"({"scotland": {"division": "scotland", "events": []}})")
        << "The file lists no bank holidays.";
}

void TstYearEndRules::malformedListsAreRefused() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QString told;
    // parsePublished gives a value that tests false on failure and writes the reason through the
    // pointer.
    QVERIFY(!BankHolidays::parsePublished(data, &told));
    QCOMPARE(told, reason);
}

namespace {
// A list as the government publishes it: Scotland's 2028 with two substitute days (out of
// date order) and a one-off, England and Wales with one day of 2028, Northern Ireland
// with none.
QByteArray published() {
    // If the file cannot be opened, the result is an empty array. parsePublished then refuses it
    // as empty, and the QVERIFY2 below prints that reason.
    QFile file(QStringLiteral(STAVREL_FIXTURES "/bank-holidays.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void TstYearEndRules::publishedListWinsForItsYears() {
    QString reason;
    const auto known = BankHolidays::parsePublished(published(), &reason);
    QVERIFY2(known, qPrintable(reason));
    // Scotland's 2028 is the list as published, in date order: the rules' other days of
    // that year (Good Friday, St Andrew's Day ...) are not added
    const QList<BankHolidays::Holiday> h = BankHolidays::holidays(2028, Region::Scotland, *known);
    // The list replaces the rules' days for its region and year only. The two substitute days come
    // out sorted, though the file holds them out of order.
    QCOMPARE(h.size(), 3);
    QCOMPARE(h[0].date, QDate(2028, 1, 3));
    // The typographic apostrophe is kept exactly as the list publishes it.
    QCOMPARE(h[0].name, QString("New Year’s Day (substitute day)"));
    QCOMPARE(h[2].date, QDate(2028, 6, 9));
    QCOMPARE(h[2].name, QString("Extra bank holiday"));
    // a year or a region the list does not hold goes by the rules
    QCOMPARE(BankHolidays::dates(2027, Region::Scotland, *known),
             BankHolidays::dates(2027, Region::Scotland));
    QCOMPARE(BankHolidays::dates(2028, Region::NorthernIreland, *known),
             BankHolidays::dates(2028, Region::NorthernIreland));
    QCOMPARE(BankHolidays::dates(2028, Region::EnglandAndWales, *known), QList<QDate>{QDate(2028, 1, 3)});
    // knownTo gives the last year a region's list covers. For a region the list does not hold, it
    // gives kRulesCheckedTo.
    QCOMPARE(BankHolidays::knownTo(Region::Scotland, *known), 2028);
    QCOMPARE(BankHolidays::knownTo(Region::NorthernIreland, *known), BankHolidays::kRulesCheckedTo);
    // the closed lines of the year follow the list too
    const QStringList closed = BankHolidays::closeWeekendsAndHolidays({}, 2028, Region::Scotland, *known);
    // 1 January 2028 is a Saturday, so Monday 3 and Tuesday 4 are the substitutes for 1 and 2
    // January.
    QCOMPARE(closed[0].left(12), QString("*|*|*|*| | |")); // Saturday 1 ... Tuesday 4 January
    // Index 16 is day 9's cell.
    QCOMPARE(closed[5].mid(2 * 9 - 2, 1), QString("*"));   // Friday 9 June
    QCOMPARE(closed[3].mid(2 * 14 - 2, 1), QString(" "));  // Good Friday 14 April: not on the list
}

void TstYearEndRules::importedYearsReplaceKeptOnes() {
    QString reason;
    const auto kept = BankHolidays::parsePublished(published(), &reason);
    const auto imported = BankHolidays::parsePublished(R"({"scotland": {"division": "scotland", "events": [
        {"title": "Extra bank holiday", "date": "2028-06-16", "notes": "", "bunting": true},
        {"title": "New Year's Day", "date": "2029-01-01", "notes": "", "bunting": true}]}})",
                                                       &reason);
    QVERIFY2(kept && imported, qPrintable(reason));
    // For each region and year the import holds, its days replace the kept ones wholesale. Regions
    // and years it lacks keep their days.
    const BankHolidays::Published both = BankHolidays::merged(*kept, *imported);
    // Scotland's 2028 is the new list's; England and Wales keeps its 2028
    QCOMPARE(BankHolidays::dates(2028, Region::Scotland, both), QList<QDate>{QDate(2028, 6, 16)});
    QCOMPARE(BankHolidays::dates(2029, Region::Scotland, both), QList<QDate>{QDate(2029, 1, 1)});
    QCOMPARE(BankHolidays::dates(2028, Region::EnglandAndWales, both), QList<QDate>{QDate(2028, 1, 3)});
    // kept in the published format, each division's days in date order, and read back the same
    const QByteArray expected =
        R"({"england-and-wales":{"division":"england-and-wales","events":[)"
        R"({"bunting":true,"date":"2028-01-03","notes":"Substitute day","title":"New Year’s Day"}]},)"
        R"("scotland":{"division":"scotland","events":[)"
        R"({"bunting":true,"date":"2028-06-16","notes":"","title":"Extra bank holiday"},)"
        R"({"bunting":true,"date":"2029-01-01","notes":"","title":"New Year's Day"}]}})";
    const QByteArray json = BankHolidays::publishedJson(both);
    QCOMPARE(json, expected);
    // Reading the written JSON and writing it again gives identical bytes, so saving a loaded list
    // does not change it.
    const auto again = BankHolidays::parsePublished(json, &reason);
    QVERIFY(again);
    QCOMPARE(BankHolidays::publishedJson(*again), json);
}

void TstYearEndRules::yearsRollOver_data() {
    QTest::addColumn<QString>("yy");
    QTest::addColumn<int>("full");
    QTest::addColumn<QString>("next");
    QTest::newRow("26") << "26" << 2026 << "27";
    // "99" maps to 1999 but "90" maps to 2090, and the next year after "99" wraps to "00".
    QTest::newRow("99") << "99" << 1999 << "00";
    QTest::newRow("09") << "09" << 2009 << "10";
    // "90" has no next year, and neither has an unreadable "2a", which gives -1.
    QTest::newRow("90") << "90" << 2090 << "";
    QTest::newRow("bad") << "2a" << -1 << "";
}

void TstYearEndRules::yearsRollOver() {
    QFETCH(QString, yy);
    QFETCH(int, full);
    QFETCH(QString, next);
    QCOMPARE(YearEndRules::fullYear(yy), full);
    QCOMPARE(YearEndRules::nextYear(yy), next);
    // latestYear ranks by full year, so "01" (2001) beats "99" (1999), and "x" is skipped. An
    // empty list gives an empty string.
    QCOMPARE(YearEndRules::latestYear({"98", "99", "00", "x", "01"}), QString("01"));
    QCOMPARE(YearEndRules::latestYear({"98", "99"}), QString("99"));
    QCOMPARE(YearEndRules::latestYear({}), QString());
}

void TstYearEndRules::statutoryProposal_data() {
    QTest::addColumn<Week>("week");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("leaving");
    QTest::addColumn<bool>("made");
    QTest::addColumn<double>("hours");
    // Week holds seven daily hour figures. The statutory entitlement is 5.6 weeks of the weekly
    // total, capped at 28 average days.
    const Week fullTime{7.5, 7.5, 7.5, 7.5, 7.5, 0, 0};
    // 5.6 x 37.5 = 210 = 28 x 7.5
    QTest::newRow("full time 5 x 7.5") << fullTime << QDate() << QDate() << true << 210.0;
    // 5.6 x 22.5 = 126, below 28 x 7.5
    QTest::newRow("part time 3 days")
        << Week{7.5, 0, 7.5, 0, 7.5, 0, 0} << QDate() << QDate() << true << 126.0;
    // 5.6 x 45 = 252, capped at 28 x 7.5 = 210
    QTest::newRow("six-day week") << Week{7.5, 7.5, 7.5, 7.5, 7.5, 7.5, 0} << QDate() << QDate() << true
                                  << 210.0;
    // uneven days: 5.6 x 30 = 168; average day 30 / 4 = 7.5, cap 210
    QTest::newRow("uneven days") << Week{9, 9, 6, 6, 0, 0, 0} << QDate() << QDate() << true << 168.0;
    // 1 July to 31 December 2027: 184 of 365 days, 210 x 184 / 365 = 105.863...
    QTest::newRow("starts 1 July") << fullTime << QDate(2027, 7, 1) << QDate() << true << 105.87;
    // 1 January to 31 March 2027: 90 days, 210 x 90 / 365 = 51.780...
    QTest::newRow("leaves 31 March") << fullTime << QDate(2015, 3, 2) << QDate(2027, 3, 31) << true << 51.79;
    // 1 April to 30 June: 91 days of 126 x 91 / 365 = 31.413...
    QTest::newRow("part time, part year")
        << Week{7.5, 0, 7.5, 0, 7.5, 0, 0} << QDate(2027, 4, 1) << QDate(2027, 6, 30) << true << 31.42;
    // A start after 2027 still makes a proposal, with no hours, since none of the year is worked.
    QTest::newRow("starts after the year") << fullTime << QDate(2028, 1, 3) << QDate() << true << 0.0;
    // With zero or only negative weekly hours, no proposal is made and a reason is given instead.
    QTest::newRow("no contracted hours") << Week{} << QDate() << QDate() << false << 0.0;
    QTest::newRow("negative hours only")
        << Week{-7.5, 0, 0, 0, 0, 0, 0} << QDate() << QDate() << false << 0.0;
}

void TstYearEndRules::statutoryProposal() {
    QFETCH(Week, week);
    QFETCH(QDate, start);
    QFETCH(QDate, leaving);
    QFETCH(bool, made);
    QFETCH(double, hours);
    // The year is 2027 in every row, so part-year figures divide by 365 days.
    const YearEndRules::Proposal p = YearEndRules::propose(week, 2027, start, leaving);
    QCOMPARE(p.made, made);
    // QCOMPARE on doubles is a fuzzy relative compare, so the hours must come back already
    // rounded. The rows show rounding up to the next hundredth: 105.863 becomes 105.87, and 51.780
    // becomes 51.79.
    QCOMPARE(p.hours, hours);
    // A reason is given exactly when no proposal is made.
    QCOMPARE(p.reason.isEmpty(), made);
}

void TstYearEndRules::leaversBeforeTheYearAreNotEmployed() {
    // A null leaving date means still employed. Leaving on 1 January of the year still counts;
    // leaving the day before does not.
    QVERIFY(YearEndRules::employedInYear(2027, QDate()));
    QVERIFY(YearEndRules::employedInYear(2027, QDate(2027, 1, 1)));
    QVERIFY(!YearEndRules::employedInYear(2027, QDate(2026, 12, 31)));
    // leap year: a whole year of 366 days
    QCOMPARE(YearEndRules::partOfYear(2028, QDate(2028, 12, 31), QDate()), 1.0 / 366.0);
}

void TstYearEndRules::carryOverLimit_data() {
    QTest::addColumn<double>("outstanding");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("carried");
    // The carried hours are the outstanding hours limited to the limit, and never below zero. A
    // zero or negative limit carries nothing, and so do negative outstanding hours.
    QTest::newRow("default limit 0") << 15.0 << 0.0 << 0.0;
    QTest::newRow("below the limit") << 15.0 << 37.5 << 15.0;
    QTest::newRow("above the limit") << 60.0 << 37.5 << 37.5;
    QTest::newRow("overtaken") << -7.5 << 37.5 << 0.0;
    QTest::newRow("negative limit") << 15.0 << -5.0 << 0.0;
}

void TstYearEndRules::carryOverLimit() {
    QFETCH(double, outstanding);
    QFETCH(double, limit);
    QFETCH(double, carried);
    QCOMPARE(YearEndRules::carryOver(outstanding, limit), carried);
}

void TstYearEndRules::oldYearFiguresAsTheAttendanceScreenCounts() {
    // Each key begins with the clock number and year, then month and day. The 00/00 entry holds
    // the year's entitlement rather than a day.
    QList<MonthLines::Entry> entries = {
        {"7/2026/01/05", "H", "7.5"},  {"7/2026/00/00", "", "210"}, {"7/2026/02/06", "h", "3.75"},
        {"7/2026/03/02", "S", "7.5"},  {"7/2026/04/07", "X", ""},   {"7/2026/05/08", "C", "7.5"},
        {"7/2026/06/09", "Hx", "7.5"}, // not a holiday code: two letters
    };
    const YearEndRules::Figures f = YearEndRules::yearFigures(entries);
    // Taken is the negated sum of the counted entries, 7.5 + 3.75 + 7.5 = 18.75. Outstanding is
    // 210 - 18.75 = 191.25.
    QCOMPARE(f.entitlement, QString("210"));
    QCOMPARE(f.taken, QString("-18.75"));
    QCOMPARE(f.outstanding, QString("191.25"));
    const YearEndRules::Figures none = YearEndRules::yearFigures({});
    // With no entries, each figure is the text "0".
    QCOMPARE(none.entitlement + none.taken + none.outstanding, QString("000"));
}

void TstYearEndRules::exportAndPrintLines() {
    // The Row fields are: clock number, name, department, old entitlement, taken, outstanding,
    // proposed, carry-over, new total and note. The new total here is 210 + 7.5.
    YearEndRules::Row row{"7", "Ann Bell", "SALES", "210", "-195", "15", "210", "7.5", "217.5", {}};
    QCOMPARE(
        YearEndRules::exportHeaderLine(),
        QString("Clock No\tName\tDepartment\tOld Entitlement\tTaken\tOutstanding\tProposed\tCarry-over\tNew "
                "Total"));
    QCOMPARE(YearEndRules::exportLine(row), QString("7\tAnn Bell\tSALES\t210\t-195\t15\t210\t7.5\t217.5"));
    const QString printed = YearEndRules::printLine(row);
    // Print lines are fixed width, matching the header. The clock column takes eleven characters,
    // and the last column is right-aligned in ten.
    QCOMPARE(printed.size(), YearEndRules::printHeaderLine().size());
    QVERIFY(printed.startsWith("7          Ann Bell"));
    QVERIFY(printed.endsWith("     217.5"));
    // With no proposal, the note fills the Proposed column. Two empty fields follow, so the export
    // still has nine columns, and the printed line ends with the note after Outstanding.
    row.proposed = row.carryOver = row.newTotal = QString();
    row.note = "No contracted hours";
    QCOMPARE(YearEndRules::exportLine(row),
             QString("7\tAnn Bell\tSALES\t210\t-195\t15\tNo contracted hours\t\t"));
    QVERIFY(YearEndRules::printLine(row).endsWith("        15 No contracted hours"));
}

// Defines main without creating an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TstYearEndRules)
#include "tst_yearendrules.moc"
