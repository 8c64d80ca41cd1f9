#include "attendance/monthlines.h"
#include "insight/absencerules.h"

#include <QTest>

using namespace AbsenceRules;

Q_DECLARE_METATYPE(AbsenceRules::WeekHours)

namespace {
const WeekHours kFullTime{7.5, 7.5, 7.5, 7.5, 7.5, 0, 0};
const WeekHours kMonWedFri{4, 0, 4, 0, 4, 0, 0};

QDate day(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A calendar from "yyyy-MM-dd" closed days and "yyyy-MM-dd=C" entries.
Calendar calendarOf(const WeekHours& week, const QStringList& closed, const QStringList& entries) {
    Calendar c;
    c.weekHours = week;
    for (const QString& text : closed) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        QStringList& lines = c.profiles[d.year()];
        if (lines.isEmpty())
            for (int m = 0; m < 12; ++m)
                lines << MonthLines::blankLine();
        MonthLines::writeCell(lines[d.month() - 1], d.day(), MonthLines::kClosed);
    }
    for (const QString& text : entries)
        c.codes.insert(QDate::fromString(text.section(QLatin1Char('='), 0, 0), Qt::ISODate),
                       text.section(QLatin1Char('='), 1));
    return c;
}
} // namespace

class TstAbsenceRules : public QObject {
    Q_OBJECT
private slots:
    void spells_data();
    void spells();
    void windows();
    void entryDates_data();
    void entryDates();
    void codeTotalsLeaveBlanksOut();
};

void TstAbsenceRules::spells_data() {
    QTest::addColumn<WeekHours>("week");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("spells");
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("bradford");

    const QStringList s{"S"};
    const QDate jan1 = day("2024-01-01"), dec31 = day("2024-12-31");
    // 2024-05-03 is a Friday, 2024-05-06 the Monday after
    QTest::newRow("Friday to Monday is one spell over the weekend")
        << kFullTime << QStringList() << QStringList{"2024-05-03=S", "2024-05-06=S"} << s << jan1 << dec31
        << 1 << 2 << qint64(2);
    QTest::newRow("sickness written on the weekend counts no days")
        << kFullTime << QStringList()
        << QStringList{"2024-05-03=S", "2024-05-04=S", "2024-05-05=S", "2024-05-06=S"} << s << jan1 << dec31
        << 1 << 2 << qint64(2);
    QTest::newRow("a working day without sickness parts two spells")
        << kFullTime << QStringList() << QStringList{"2024-05-06=S", "2024-05-08=S"} << s << jan1 << dec31
        << 2 << 2 << qint64(8);
    QTest::newRow("a holiday between parts two spells")
        << kFullTime << QStringList() << QStringList{"2024-05-06=S", "2024-05-07=H", "2024-05-08=S"} << s
        << jan1 << dec31 << 2 << 2 << qint64(8);
    QTest::newRow("a bank holiday neither breaks nor counts")
        << kFullTime << QStringList{"2024-05-06"}
        << QStringList{"2024-05-03=S", "2024-05-06=S", "2024-05-07=S"} << s << jan1 << dec31 << 1 << 2
        << qint64(2);
    // Christmas 2024: Wednesday 25 and Thursday 26 closed, New Year's Day 2025 closed
    QTest::newRow("a spell over the year end, rolling window")
        << kFullTime << QStringList{"2024-12-25", "2024-12-26", "2025-01-01"}
        << QStringList{"2024-12-24=S", "2024-12-27=S", "2024-12-30=S", "2024-12-31=S", "2025-01-02=S"} << s
        << day("2024-02-01") << day("2025-01-30") << 1 << 5 << qint64(5);
    QTest::newRow("the calendar year keeps its own days of a spell over its end")
        << kFullTime << QStringList{"2024-12-25", "2024-12-26", "2025-01-01"}
        << QStringList{"2024-12-24=S", "2024-12-27=S", "2024-12-30=S", "2024-12-31=S", "2025-01-02=S"} << s
        << day("2025-01-01") << day("2025-12-31") << 1 << 1 << qint64(1);
    QTest::newRow("part-time: a day without hours joins Monday and Wednesday")
        << kMonWedFri << QStringList() << QStringList{"2024-05-06=S", "2024-05-08=S"} << s << jan1 << dec31
        << 1 << 2 << qint64(2);
    QTest::newRow("part-time: Wednesday at work parts Monday and Friday")
        << kMonWedFri << QStringList() << QStringList{"2024-05-06=S", "2024-05-10=S"} << s << jan1 << dec31
        << 2 << 2 << qint64(8);
    QTest::newRow("part-time: sickness on a day off counts nothing")
        << kMonWedFri << QStringList() << QStringList{"2024-05-07=S", "2024-05-09=S"} << s << jan1 << dec31
        << 0 << 0 << qint64(0);
    QTest::newRow("no contracted hours at all: Monday to Friday")
        << WeekHours{} << QStringList() << QStringList{"2024-05-03=S", "2024-05-06=S", "2024-05-08=S"} << s
        << jan1 << dec31 << 2 << 3 << qint64(12);
    QTest::newRow("two sickness codes make one spell")
        << kFullTime << QStringList() << QStringList{"2024-05-06=S", "2024-05-07=Z"} << QStringList{"S", "Z"}
        << jan1 << dec31 << 1 << 2 << qint64(2);
    QTest::newRow("case counts: s is not S")
        << kFullTime << QStringList() << QStringList{"2024-05-06=S", "2024-05-07=s"} << s << jan1 << dec31
        << 1 << 1 << qint64(1);
    QTest::newRow("no sickness codes chosen") << kFullTime << QStringList() << QStringList{"2024-05-06=S"}
                                              << QStringList() << jan1 << dec31 << 0 << 0 << qint64(0);
    QTest::newRow("days outside the window are left out")
        << kFullTime << QStringList()
        << QStringList{"2023-12-29=S", "2024-01-02=S", "2024-03-04=S", "2024-03-05=S", "2024-03-06=S"} << s
        << day("2024-01-02") << day("2024-03-05") << 2 << 3 << qint64(12);
}

void TstAbsenceRules::spells() {
    QFETCH(WeekHours, week);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, codes);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const Sickness s =
        sickness(calendarOf(week, closed, entries), QSet<QString>(codes.begin(), codes.end()), {first, last});
    QFETCH(int, spells);
    QFETCH(int, days);
    QFETCH(qint64, bradford);
    QCOMPARE(s.spells, spells);
    QCOMPARE(s.days, days);
    QCOMPARE(AbsenceRules::bradford(s), bradford);
}

void TstAbsenceRules::windows() {
    // 52 weeks ending on a day: 364 days, starting on the weekday after the end's
    const Window w = rollingYear(day("2025-03-14"));
    QCOMPARE(w.last, day("2025-03-14"));
    QCOMPARE(w.first.daysTo(w.last) + 1, 364);
    QCOMPARE(w.first.dayOfWeek(), day("2025-03-15").dayOfWeek());
    const Window y = calendarYear(2024);
    QCOMPARE(y.first, day("2024-01-01"));
    QCOMPARE(y.last, day("2024-12-31"));
    // three spells of one day each in a rolling year: 3 x 3 x 3
    const Calendar c =
        calendarOf(kFullTime, {}, {"2024-04-01=S", "2024-06-03=S", "2025-03-14=S", "2024-03-14=S"});
    QCOMPARE(AbsenceRules::bradford(sickness(c, {"S"}, w)), qint64(27));
}

void TstAbsenceRules::entryDates_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDate>("date");
    QTest::newRow("a day") << "E1/2024/05/03" << day("2024-05-03");
    QTest::newRow("one-digit month and day") << "E1/2024/5/3" << day("2024-05-03");
    QTest::newRow("the entitlement entry") << "E1/2024/00/00" << QDate();
    QTest::newRow("a day that does not exist") << "E1/2023/02/29" << QDate();
    QTest::newRow("no day") << "E1/2024" << QDate();
    QTest::newRow("not a number") << "E1/2024/x5/03" << QDate();
}

void TstAbsenceRules::entryDates() {
    QFETCH(QString, key);
    QFETCH(QDate, date);
    QCOMPARE(entryDate(key), date);
}

void TstAbsenceRules::codeTotalsLeaveBlanksOut() {
    const auto totals = codeTotals({{"H", 7.5}, {"S", 7.5}, {"H", 3.75}, {" ", 1}, {"", 2}, {"S", 0}});
    QCOMPARE(totals.keys(), (QStringList{"H", "S"}));
    QCOMPARE(totals.value("H").hours, 11.25);
    QCOMPARE(totals.value("H").days, 2);
    QCOMPARE(totals.value("S").hours, 7.5);
    QCOMPARE(totals.value("S").days, 2);
}

QTEST_GUILESS_MAIN(TstAbsenceRules)
#include "tst_absencerules.moc"
