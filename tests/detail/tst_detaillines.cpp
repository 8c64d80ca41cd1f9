/*
 * Tests the DetailLines helpers without a window. detailLine turns a record key, code, time and
 * comment into a fixed 53-character row, and fillerLine gives a blank row of the same width.
 * passesCodeFilter decides whether a code is listed, pageHeading builds a page title, and
 * reportPages splits a listing into printed pages and returns where the selection lands afterward.
 * Each _data function feeds rows to its paired test through QFETCH. The page cases build their
 * input with listing() and range(), so each expected page is a slice of the same numbered lines.
 */
#include "detail/detaillines.h"

#include <QTest>

using namespace DetailLines;

// The detail list's lines, the code filter and the report's pages, without a window.
class TstDetailLines : public QObject {
    Q_OBJECT

private slots:
    void detailLine_data();
    void detailLine();
    void fillerLine();
    void codeFilter_data();
    void codeFilter();
    void pageHeading();
    void pages_data();
    void pages();
};

void TstDetailLines::detailLine_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("line");
    // The key is read as clock/year/month/day. So "1234/2007/03/05" prints as 05/03/07 with a
    // two-digit year, and the time "7.5" is right-aligned in six columns.
    QTest::newRow("day") << "1234/2007/03/05"
                         << "H"
                         << "7.5"
                         << "Dentist"
                         << "05/03/07 | H |    7.5 | Dentist";
    // Month and day of 00 are printed as written. An empty code still takes its one column as a
    // blank.
    QTest::newRow("entitlement") << "1234/2007/00/00"
                                 << ""
                                 << "30"
                                 << "Holiday Entitlement"
                                 << "00/00/07 |   |     30 | Holiday Entitlement";
    QTest::newRow("year 1995") << "1234/1995/12/31"
                               << "h"
                               << "3.75"
                               << ""
                               << "31/12/95 | h |   3.75 | ";
    QTest::newRow("time of six") << "1/2007/01/02"
                                 << "C"
                                 << "12.25"
                                 << "x"
                                 << "02/01/07 | C |  12.25 | x";
    // A time longer than six characters keeps its last six, so "1234567.5" becomes "4567.5" and
    // the columns stay in place.
    QTest::newRow("long time keeps its last six") << "1/2007/01/02"
                                                  << "S"
                                                  << "1234567.5"
                                                  << ""
                                                  << "02/01/07 | S | 4567.5 | ";
    // five blanks before an empty time leave five
    QTest::newRow("empty time") << "1/2007/01/02"
                                << "S"
                                << ""
                                << ""
                                << "02/01/07 | S |       | ";
    // The comment is cut to 29 characters, which makes the row 8 + 3 + 1 + 3 + 6 + 3 + 29 = 53.
    QTest::newRow("comment of 40 keeps 29") << "1/2007/01/02"
                                            << "S"
                                            << "1"
                                            << "Doctor at the hospital, then the dentist"
                                            << "02/01/07 | S |      1 | Doctor at the hospital, then ";
    // The clock number itself holds a "/", yet the date still comes from the last three fields.
    QTest::newRow("clock number with /") << "AB/1/2007/06/07"
                                         << "X"
                                         << "8"
                                         << ""
                                         << "07/06/07 | X |      8 | ";
    // keys the program does not write
    QTest::newRow("month and day without 0") << "1234/2007/3/5"
                                             << "H"
                                             << "8"
                                             << ""
                                             << "05/03/07 | H |      8 | ";
    QTest::newRow("blank before the day") << "1234/2007/03/ 5"
                                          << "H"
                                          << "8"
                                          << ""
                                          << "05/03/07 | H |      8 | ";
    QTest::newRow("day of three digits") << "1234/2007/3/123"
                                         << "H"
                                         << "8"
                                         << ""
                                         << "?\?/03/07 | H |      8 | ";
    QTest::newRow("no date at all") << "x"
                                    << "H"
                                    << "8"
                                    << ""
                                    << "?\?/?\?/?\? | H |      8 | ";
}

void TstDetailLines::detailLine() {
    QFETCH(QString, id);
    QFETCH(QString, code);
    QFETCH(QString, time);
    QFETCH(QString, comments);
    QFETCH(QString, line);
    const QString made = DetailLines::detailLine(id, code, time, comments);
    QCOMPARE(made, line);
    // 53 is the width the fillerLine test pins, so no detail row is wider than a blank one.
    QVERIFY(made.size() <= 53);
    QVERIFY(!made.startsWith(' ')); // a detail line never ends a printed report
}

void TstDetailLines::fillerLine() {
    const QString filler = DetailLines::fillerLine();
    // The filler is the detail layout with every field blank: 8 for the date, 1 for the code, 6
    // for the time and 29 for the comment.
    QCOMPARE(filler, QString(8, ' ') + " |   | " + QString(6, ' ') + " | " + QString(29, ' '));
    QCOMPARE(filler.size(), 53);
}

void TstDetailLines::codeFilter_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("listed");
    // Codes match regardless of case in either argument, so "h" passes "CH" and "c" passes "hc".
    QTest::newRow("H under CH") << "H"
                                << "CH" << true;
    QTest::newRow("h under CH") << "h"
                                << "CH" << true;
    QTest::newRow("c under hc") << "c"
                                << "hc" << true;
    QTest::newRow("X under CH") << "X"
                                << "CH" << false;
    // An empty code is listed whatever the filter holds, and an empty filter lists every code.
    QTest::newRow("empty code always") << ""
                                       << "S" << true;
    QTest::newRow("empty filter lists all") << "X"
                                            << "" << true;
    // The filter only has to contain the code, so spaces and other letters in it do not matter.
    QTest::newRow("code inside a longer filter") << "s"
                                                 << "H S X" << true;
}

void TstDetailLines::codeFilter() {
    QFETCH(QString, code);
    QFETCH(QString, filter);
    QFETCH(bool, listed);
    QCOMPARE(passesCodeFilter(code, filter), listed);
}

void TstDetailLines::pageHeading() {
    // Layout: reference, two spaces, name, two spaces, a title naming the filter codes, four
    // spaces, then the page number.
    QCOMPARE(DetailLines::pageHeading("1234/07", "Ann Bell", "CH", 2),
             QStringLiteral("1234/07  Ann Bell  Attendance Record for Codes CH    Page 2"));
    // A blank name and an empty filter still end with four spaces and the page number.
    QVERIFY(DetailLines::pageHeading("1/07", " ", "", 12).endsWith("    Page 12"));
}

namespace {
// n detail lines numbered "L0", "L1", ..., then the filler lines of a listing.
QStringList listing(int n) {
    // Details come first and kFillerLines filler rows follow, the shape reportPages expects.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("L%1").arg(i);
    for (int i = 0; i < kFillerLines; ++i)
        lines << DetailLines::fillerLine();
    return lines;
}
// Builds the expected names "L<from>" up to "L<to-1>" to spell out a page.
QStringList range(int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QStringLiteral("L%1").arg(i);
    return out;
}
} // namespace

void TstDetailLines::pages_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<QList<QStringList>>("pages");
    QTest::addColumn<int>("selectedAfter");
    const QString f = DetailLines::fillerLine();
    // A page holds up to 38 lines. The 10 details fit on one page, one filler follows, and the
    // selection ends on index 10, the first filler.
    QTest::newRow("10 lines: one page and a filler")
        << listing(10) << -1 << QList<QStringList>{range(0, 10) << f} << 10;
    // 38 details fill page one exactly, so the single filler goes on a second page by itself.
    QTest::newRow("38 lines: a second page of one filler")
        << listing(38) << -1 << QList<QStringList>{range(0, 38), {f}} << 38;
    QTest::newRow("39 lines: 38, then one and a filler")
        << listing(39) << -1 << QList<QStringList>{range(0, 38), range(38, 39) << f} << 39;
    // 80 = 38 + 38 + 4, so the last page holds the remaining four details and a filler.
    QTest::newRow("80 lines: three pages")
        << listing(80) << -1 << QList<QStringList>{range(0, 38), range(38, 76), range(76, 80) << f} << 80;
    QTest::newRow("a detail line selected still starts at the first")
        << listing(10) << 4 << QList<QStringList>{range(0, 10) << f} << 10;
    // Index 12 lies among the fillers. Nothing is printed and the selection stays at 12.
    QTest::newRow("a filler line selected prints nothing") << listing(10) << 12 << QList<QStringList>{} << 12;
    // An empty list prints nothing and keeps -1.
    QTest::newRow("empty list prints nothing") << QStringList{} << -1 << QList<QStringList>{} << -1;
    // With no filler, the selection ends on the last line, index 2.
    QTest::newRow("a list without filler ends at its last line")
        << range(0, 3) << -1 << QList<QStringList>{range(0, 3)} << 2;
    // Exactly 38 lines with no filler make one page, not a second empty one.
    QTest::newRow("38 lines without filler: no empty page")
        << range(0, 38) << -1 << QList<QStringList>{range(0, 38)} << 37;
}

void TstDetailLines::pages() {
    QFETCH(QStringList, lines);
    QFETCH(int, selectedBefore);
    QFETCH(QList<QStringList>, pages);
    QFETCH(int, selectedAfter);
    // reportPages returns both the page lists and the new selected index.
    const ReportWalk walk = reportPages(lines, selectedBefore);
    QCOMPARE(walk.pages, pages);
    QCOMPARE(walk.selected, selectedAfter);
}

QTEST_GUILESS_MAIN(TstDetailLines)
#include "tst_detaillines.moc"
