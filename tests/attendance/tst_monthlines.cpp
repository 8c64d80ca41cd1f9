/*
 * Checks the MonthLines rules for a clock number's attendance year. A month is a 61-character
 * profile line with day d's cell at index 2*(d-1) and '|' between cells. Keys name entries as
 * clock number/year/month/day, with 00/00 marking the yearly entitlement. Each X_data table feeds
 * rows to slot X. The insertLineData rows lay one entry on a YearCalendar whose entitlement was
 * applied first, then check March's line, the taken and outstanding totals and the hours stored
 * back into the entry. The other slots cover cells, keys, holiday codes, day/month text, ranges,
 * caret positions and export lines.
 */
#include "attendance/monthlines.h"

#include <QTest>

using namespace MonthLines;

namespace {
// A profile line from a picture of its 31 cells.
QString line(const QString& cells) {
    // A short picture is padded with blank cells, so line("    *") is a full 61-character line
    // with '*' on day 5 and blanks elsewhere.
    return profileLine(cells);
}
} // namespace

// Each data slot's column names and types must match what its test slot reads with QFETCH, or the
// fetch fails at run time.
class TstMonthLines : public QObject {
    Q_OBJECT

private slots:
    void readCell_data();
    void readCell();
    void writeCell_data();
    void writeCell();
    void profileLines();
    void keys_data();
    void keys();
    void readKey_data();
    void readKey();
    void yearKeys();
    void holidayType_data();
    void holidayType();
    void insertLineData_data();
    void insertLineData();
    void entitlementInAnyOrder();
    void tenthsOfHoursStayClean();
    void dateCheck_data();
    void dateCheck();
    void range_data();
    void range();
    void caretDay_data();
    void caretDay();
    void exportLines();
};

void TstMonthLines::readCell_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("cell");
    // Day d sits at index 2*(d-1), so day 31 is the last character, index 60.
    const QString full = line(QStringLiteral("A*                            Z"));
    QTest::newRow("day 1") << full << 1 << "A";
    QTest::newRow("day 2 closed") << full << 2 << "*";
    QTest::newRow("day 31") << full << 31 << "Z";
    // An empty line has no cells and reads as an empty string, not as a blank cell.
    QTest::newRow("empty line") << QString() << 5 << "";
    // Day 5 would be index 8, past the end of "H|x", so the line's last character is read instead.
    QTest::newRow("short line reads its last character") << QStringLiteral("H|x") << 5 << "x";
}

void TstMonthLines::readCell() {
    QFETCH(QString, line);
    QFETCH(int, day);
    QFETCH(QString, cell);
    QCOMPARE(MonthLines::cell(line, day), cell);
}

void TstMonthLines::writeCell_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("k");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("result");
    const QString blank = blankLine();
    QTest::newRow("day 1 replaces the first character")
        << blank << 1 << "H" << true << QString(QStringLiteral("H") + blank.mid(1));
    QTest::newRow("day 31 replaces the last character")
        << blank << 31 << "S" << true << QString(blank.left(60) + QStringLiteral("S"));
    QTest::newRow("day 5") << blank << 5 << "%" << true << line(QStringLiteral("    %"));
    // A '*' cell is a closed day: writing returns false and the line keeps its '*'.
    QTest::newRow("closed day stays")
        << line(QStringLiteral("    *")) << 5 << "H" << false << line(QStringLiteral("    *"));
    // A line too short for the day is not padded; it becomes line + k + line, so the empty line
    // gives "H" and "a|b" gives "a|bHa|b".
    QTest::newRow("empty line grows by joining") << QString() << 5 << "H" << true << "H";
    QTest::newRow("short line joins its ends") << QStringLiteral("a|b") << 5 << "H" << true << "a|bHa|b";
    // Characters past the 61st are dropped by the write, so the five extra ones vanish.
    QTest::newRow("long line is cut to 61") << QString(blank + QStringLiteral("EXTRA")) << 31 << "C" << true
                                            << QString(blank.left(60) + QStringLiteral("C"));
}

void TstMonthLines::writeCell() {
    QFETCH(QString, line);
    QFETCH(int, day);
    QFETCH(QString, k);
    QFETCH(bool, written);
    QFETCH(QString, result);
    // writeCell changes line in place, and its return says whether the cell took the code.
    QCOMPARE(MonthLines::writeCell(line, day, k), written);
    QCOMPARE(line, result);
}

void TstMonthLines::profileLines() {
    const QString blank = blankLine();
    QCOMPARE(blank.size(), kLineLength);
    // There are 31 blank cells and 30 separators, 61 characters in all.
    QCOMPARE(blank, QStringLiteral(" | | | | | | | | | | | | | | | | | | | | | | | | | | | | | | "));
    // "*  *" closes days 1 and 4, which sit at indexes 0 and 6.
    QCOMPARE(profileLine(QStringLiteral("*  *")).left(8), QStringLiteral("*| | |*|"));
}

void TstMonthLines::keys_data() {
    QTest::addColumn<QString>("yy");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entitlement");
    // Each key is clock number, four-digit year, two-digit month and two-digit day. entitlementKey
    // uses 00/00 for the year's entitlement record.
    QTest::newRow("5 March 2007") << "07" << 3 << 5 << "1234/2007/03/05"
                                  << "1234/2007/00/00";
    QTest::newRow("31 December") << "07" << 12 << 31 << "1234/2007/12/31"
                                 << "1234/2007/00/00";
    // Two-digit years up to 90 become 20yy and 91 to 99 become 19yy, so the boundary lies between
    // 90 and 91.
    QTest::newRow("90 is 2090") << "90" << 1 << 1 << "1234/2090/01/01"
                                << "1234/2090/00/00";
    QTest::newRow("91 is 1991") << "91" << 1 << 1 << "1234/1991/01/01"
                                << "1234/1991/00/00";
    // Neither key checks the date, so 30 February is written as given.
    QTest::newRow("99 is 1999") << "99" << 2 << 30 << "1234/1999/02/30"
                                << "1234/1999/00/00";
    QTest::newRow("00 is 2000") << "00" << 10 << 10 << "1234/2000/10/10"
                                << "1234/2000/00/00";
}

void TstMonthLines::keys() {
    QFETCH(QString, yy);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, key);
    QFETCH(QString, entitlement);
    QCOMPARE(entryKey(QStringLiteral("1234"), yy, month, day), key);
    QCOMPARE(entitlementKey(QStringLiteral("1234"), yy), entitlement);
}

void TstMonthLines::readKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("day entry") << "1234/2007/03/05" << 3 << 5;
    // Month and day are read as numbers, so unpadded fields give the same 3 and 5.
    QTest::newRow("no leading zero") << "1234/2007/3/5" << 3 << 5;
    // The entitlement key reads back as month 0, day 0.
    QTest::newRow("entitlement") << "1234/2007/00/00" << 0 << 0;
    // An out-of-range month is returned as read, and the caller has to reject it.
    QTest::newRow("month 13 names no line") << "1234/2007/13/01" << 13 << 1;
    // Fields are taken by position, so a slash inside the clock number shifts them: the year lands
    // in month and day comes back -1.
    QTest::newRow("clock number with a slash is cut there") << "12/34/2007/03/05" << 2007 << -1;
    // -1 marks a field the key does not supply.
    QTest::newRow("too few parts") << "1234/2007" << -1 << -1;
}

void TstMonthLines::readKey() {
    QFETCH(QString, key);
    QFETCH(int, month);
    QFETCH(int, day);
    const KeyDate date = readEntryKey(key);
    QCOMPARE(date.month, month);
    QCOMPARE(date.day, day);
}

void TstMonthLines::yearKeys() {
    // A year key splits at its slash: the clock number before it and the two-digit year after it.
    QCOMPARE(clockNoOfYearKey(QStringLiteral("1234/07")), QStringLiteral("1234"));
    QCOMPARE(yearOfYearKey(QStringLiteral("1234/07")), QStringLiteral("07"));
    // Nothing before the slash gives an empty clock number. A key with no slash is read as all
    // clock number.
    QCOMPARE(clockNoOfYearKey(QStringLiteral("/07")), QString());
    QCOMPARE(yearOfYearKey(QStringLiteral("/07")), QStringLiteral("07"));
    QCOMPARE(clockNoOfYearKey(QStringLiteral("1234")), QStringLiteral("1234"));
}

void TstMonthLines::holidayType_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("holiday");
    // Both cases of H, C and X are holiday codes.
    for (const char* c : {"H", "h", "C", "c", "X", "x"})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    // The quotes give the blank and empty codes distinct, visible row tags.
    for (const char* c : {"S", "s", "%", " ", ""})
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QString::fromLatin1(c))))
            << QString::fromLatin1(c) << false;
}

void TstMonthLines::holidayType() {
    QFETCH(QString, code);
    QFETCH(bool, holiday);
    QCOMPARE(isHolidayType(code), holiday);
}

// One entry laid on a calendar with entitlement 20 already applied, and March's line
// closed on the 7th.
void TstMonthLines::insertLineData_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("march");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("outstanding");
    QTest::addColumn<QString>("storedTime");
    const QString march = line(QStringLiteral("      *"));
    // A holiday code on an open day writes the cell and counts the hours: taken shows -7.5 and 20
    // - 7.5 leaves 12.5 outstanding.
    QTest::newRow("holiday on an open day") << "1234/2007/03/05"
                                            << "H"
                                            << "7.5" << line(QStringLiteral("    H *")) << "-7.5"
                                            << "12.5"
                                            << "7.5";
    // The closed cell refuses the code, but the hours still count: taken -8, outstanding 12.
    QTest::newRow("holiday on a closed day counts, cell stays") << "1234/2007/03/07"
                                                                << "x"
                                                                << "8" << march << "-8"
                                                                << "12"
                                                                << "8";
    // S is not a holiday code, so day 1 shows S while taken stays 0 and outstanding stays 20.
    QTest::newRow("other code changes the cell only") << "1234/2007/03/01"
                                                      << "S"
                                                      << "8" << line(QStringLiteral("S     *")) << "0"
                                                      << "20"
                                                      << "8";
    // Empty hours are stored back as "0", which makes this the only row where the time changes and
    // insertLineData returns true; the unpadded key fields also work.
    QTest::newRow("empty hours count as 0 and become 0") << "1234/2007/3/5"
                                                         << "C"
                                                         << "" << line(QStringLiteral("    C *")) << "0"
                                                         << "20"
                                                         << "0";
    // With no code, the line stays unchanged and the hours are not counted.
    QTest::newRow("empty code is no holiday and shows nothing") << "1234/2007/03/05"
                                                                << ""
                                                                << "8" << march << "0"
                                                                << "20"
                                                                << "8";
    // Month 13 has no line, so every line stays as it was, yet H still counts 4 hours: 20 - 4 =
    // 16.
    QTest::newRow("month 13 is laid nowhere") << "1234/2007/13/05"
                                              << "H"
                                              << "4" << march << "-4"
                                              << "16"
                                              << "4";
}

void TstMonthLines::insertLineData() {
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(QString, time);
    QFETCH(QString, march);
    QFETCH(QString, taken);
    QFETCH(QString, outstanding);
    QFETCH(QString, storedTime);
    YearCalendar cal;
    for (int m = 0; m < 12; ++m)
        cal.lines[m] = blankLine();
    // Lines are indexed from 0, so March is lines[2].
    cal.lines[2] = line(QStringLiteral("      *"));
    // The fields are key, code and time; the 00/00 key makes this entry the allowance.
    Entry entitlement{QStringLiteral("1234/2007/00/00"), QString(), QStringLiteral("20")};
    MonthLines::insertLineData(cal, entitlement);
    QCOMPARE(cal.entitlement, QStringLiteral("20"));
    QCOMPARE(cal.entitlementCopy, QStringLiteral("20"));
    QCOMPARE(cal.hoursLeave, QString()); // the entitlement entry leaves the hours alone

    Entry entry{key, code, time};
    // The return reports whether the entry's time was rewritten.
    QCOMPARE(MonthLines::insertLineData(cal, entry), time != storedTime);
    QCOMPARE(entry.time, storedTime);
    QCOMPARE(cal.lines[2], march);
    QCOMPARE(cal.taken, taken);
    QCOMPARE(cal.outstanding, outstanding);
    // A day entry sets hoursLeave to "0" whatever its code.
    QCOMPARE(cal.hoursLeave, QStringLiteral("0"));
    // Only March's line may change.
    for (int m : {0, 1, 3, 11})
        QCOMPARE(cal.lines[m], blankLine());
}

void TstMonthLines::entitlementInAnyOrder() {
    const QList<Entry> entries = {{QStringLiteral("1/2007/00/00"), QString(), QStringLiteral("30.5")},
                                  {QStringLiteral("1/2007/01/02"), QStringLiteral("H"), QStringLiteral("8")},
                                  {QStringLiteral("1/2007/01/03"), QStringLiteral("h"), QStringLiteral("8")}};
    // The entitlement comes first, between and last, and the totals must come out the same in
    // every order.
    for (const QList<int>& order : {QList<int>{0, 1, 2}, QList<int>{1, 0, 2}, QList<int>{1, 2, 0}}) {
        // No line is blanked here, so January starts as an empty string.
        YearCalendar cal;
        for (int i : order) {
            Entry e = entries[i];
            MonthLines::insertLineData(cal, e);
        }
        QCOMPARE(cal.entitlement, QStringLiteral("30.5"));
        QCOMPARE(cal.taken, QStringLiteral("-16"));
        // 30.5 - 8 - 8 leaves 14.5 outstanding.
        QCOMPARE(cal.outstanding, QStringLiteral("14.5"));
        // Day 2 on the empty line gives "H", and day 3 on that one-character line gives "H" + "h"
        // + "H".
        QCOMPARE(cal.lines[0], QStringLiteral("HhH")); // an empty month line grows by joining
    }
}

void TstMonthLines::tenthsOfHoursStayClean() {
    // 7.1 three times is 21.3 on screen, not 21.299999999999997
    YearCalendar cal;
    // The allowance is applied first, so outstanding starts from 200.
    cal.applyEntitlement(QStringLiteral("200"));
    // Each count adds to taken, shown negative, and takes the same hours off outstanding.
    for (int i = 0; i < 3; ++i)
        cal.count(QStringLiteral("7.1"));
    QCOMPARE(cal.taken, QStringLiteral("-21.3"));
    QCOMPARE(cal.outstanding, QStringLiteral("178.7"));
    // uncount reverses one count, leaving two 7.1s: -14.2 taken and 200 - 14.2 = 185.8
    // outstanding.
    cal.uncount(QStringLiteral("7.1"));
    QCOMPARE(cal.taken, QStringLiteral("-14.2"));
    QCOMPARE(cal.outstanding, QStringLiteral("185.8"));
}

void TstMonthLines::dateCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("5/3") << "5/3"
                         << "";
    // Days run 1 to 31 in every month, so 31/2 is accepted.
    QTest::newRow("31/2 passes") << "31/2"
                                 << "";
    QTest::newRow("1/12") << "1/12"
                          << "";
    // 12/13 is day 12 of month 13, so the fields are day then month and the month is at fault.
    QTest::newRow("12/13 month first") << "12/13"
                                       << "Invalid Month Entered";
    QTest::newRow("32/12") << "32/12"
                           << "Invalid Day Entered";
    // Text without a slash is a format error.
    QTest::newRow("12-3") << "12-3"
                          << "Invalid Date Format Entered";
    // A trailing year is not accepted, and the fault is reported against the month.
    QTest::newRow("5/3/07") << "5/3/07"
                            << "Invalid Month Entered";
    // Each field must be bare digits with no leading zero, blank or other character, and 0 is not
    // a day.
    QTest::newRow("leading zero day") << "05/3"
                                      << "Invalid Day Entered";
    QTest::newRow("day 0") << "0/3"
                           << "Invalid Day Entered";
    QTest::newRow("leading zero month") << "5/03"
                                        << "Invalid Month Entered";
    QTest::newRow("day with a blank") << " 5/3"
                                      << "Invalid Day Entered";
    QTest::newRow("star inside") << "1*2/3"
                                 << "Invalid Day Entered";
    QTest::newRow("star month") << "1/1*2"
                                << "Invalid Month Entered";
    // With both fields empty the month message is given, so a bad month is reported ahead of a bad
    // day.
    QTest::newRow("empty parts") << "/"
                                 << "Invalid Month Entered";
}

void TstMonthLines::dateCheck() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(MonthLines::dateCheck(text), message);
}

void TstMonthLines::range_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("days");
    QTest::newRow("one day") << "5/3"
                             << "5/3" << QStringList{"5/3"};
    // The walk crosses a month end by day number, stepping from 31/1 to 1/2.
    QTest::newRow("30/1 to 2/2") << "30/1"
                                 << "2/2" << QStringList{"30/1", "31/1", "1/2", "2/2"};
    // Every month has 31 days here, so February's 29, 30 and 31 are produced.
    QTest::newRow("28/2 to 1/3 runs to 31 February")
        << "28/2"
        << "1/3" << QStringList{"28/2", "29/2", "30/2", "31/2", "1/3"};
    // A start after the end gives no days, not a reversed list.
    QTest::newRow("backwards days") << "5/3"
                                    << "1/3" << QStringList{};
    QTest::newRow("backwards months") << "1/4"
                                      << "1/3" << QStringList{};
}

void TstMonthLines::range() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, days);
    QStringList got;
    for (const DayMonth& d : rangeDays(dayMonth(from), dayMonth(to)))
        got << QStringLiteral("%1/%2").arg(d.day).arg(d.month);
    QCOMPARE(got, days);
    // A whole year is 12 months of 31 days, 372 in all.
    QCOMPARE(rangeDays(dayMonth(QStringLiteral("1/1")), dayMonth(QStringLiteral("31/12"))).size(), 12 * 31);
}

void TstMonthLines::caretDay_data() {
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("day");
    // The rows fit day = j / 2 + 1: 17 gives 9 and 18 gives 10.
    QTest::newRow("before day 1") << 0 << 1;
    QTest::newRow("after day 1") << 1 << 1;
    QTest::newRow("before day 2") << 2 << 2;
    QTest::newRow("after the separator of day 9") << 18 << 10;
    QTest::newRow("after day 9") << 17 << 9;
    // Position 61, after the last character, is still day 31.
    QTest::newRow("end of the line") << 61 << 31;
}

void TstMonthLines::caretDay() {
    QFETCH(int, j);
    QFETCH(int, day);
    QCOMPARE(dayOfCaret(j), day);
}

void TstMonthLines::exportLines() {
    // The header starts and ends with a tab, leaving an empty first and last column.
    QCOMPARE(exportHeaderLine(),
             QStringLiteral("\tAttId\tClock No\tFirst Names\tSurname\tDepartment\tComment\tCode\t"
                            "Year\tHoursLeave\tLeaveDesc\t"));
    ExportRecord r;
    r.clockNoYear = QStringLiteral("1234/07");
    r.attendanceId = QStringLiteral("1234/2007/00/00");
    r.firstNames = QStringLiteral("Ann");
    r.surname = QStringLiteral("Bell");
    r.department = QStringLiteral("SALES");
    r.comments = QStringLiteral("Holiday Entitlement");
    r.year = QStringLiteral("07");
    r.time = QStringLiteral("187.5");
    // The third column is the clock number cut from clockNoYear before its slash. Code and
    // LeaveDesc come out empty for the unset fields, and time fills HoursLeave.
    QCOMPARE(exportDataLine(r), QStringLiteral("1234/07\t1234/2007/00/00\t1234\tAnn\tBell\tSALES\tHoliday "
                                               "Entitlement\t\t07\t187.5\t\t"));
    // A code item is the code, a space, then its description.
    QCOMPARE(codeItem(QStringLiteral("H"), QStringLiteral("Holiday")), QStringLiteral("H Holiday"));
}

// The slots run under a core application, since none of them opens a window.
QTEST_GUILESS_MAIN(TstMonthLines)
#include "tst_monthlines.moc"
