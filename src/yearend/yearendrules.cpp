/*
 * Implements the year-end rules: two-digit year arithmetic, the statutory proposal and the
 * carry-over, and the export and printout lines of a preview row. propose combines fullYearHours,
 * partOfYear and roundUp. yearFigures runs the stored entries through MonthLines::insertLineData
 * into one calendar and reads its totals, which changedFigures compares with a shown row. Export
 * and printout take one column order from rowValues and headings, and the printout pads each value
 * to kWidths.
 */
#include "yearend/yearendrules.h"

#include "core/applocale.h"
#include "core/exportfile.h"

#include <cmath>

namespace YearEndRules {

QString nextYear(const QString& yy) {
    const int year = fullYear(yy);
    if (year < 0) return {};
    const QString next = MonthLines::twoDigitYear(year + 1);
    // The round trip rejects a wrapping successor: after 90 comes 2091, whose digits "91" read
    // back as 1991, so empty text is returned.
    return fullYear(next) == year + 1 ? next : QString();
}

QString latestYear(const QStringList& years) {
    QString latest;
    // The empty start value gives -1, so the first valid year replaces it, while texts that are
    // not two digits also give -1 and never win.
    for (const QString& yy : years)
        if (fullYear(yy) > fullYear(latest)) latest = yy;
    return latest;
}

double weekHours(const Week& week) {
    double sum = 0;
    for (double h : week)
        sum += h > 0 ? h : 0;
    return sum;
}

int workingDays(const Week& week) {
    int days = 0;
    for (double h : week)
        days += h > 0 ? 1 : 0;
    return days;
}

double fullYearHours(const Week& week) {
    const int days = workingDays(week);
    if (days == 0) return 0;
    const double hours = weekHours(week);
    // For example, six days of 7.5 hours make 45 a week, and 5.6 weeks give 252 while 28 days of
    // 7.5 give 210, so 210 is returned.
    return std::min(kStatutoryWeeks * hours, kStatutoryDaysCap * hours / days);
}

bool employedInYear(int year, const QDate& leaving) {
    return !leaving.isValid() || leaving >= QDate(year, 1, 1);
}

double partOfYear(int year, const QDate& start, const QDate& leaving) {
    const QDate first(year, 1, 1), last(year, 12, 31);
    const QDate from = start.isValid() && start > first ? start : first;
    const QDate to = leaving.isValid() && leaving < last ? leaving : last;
    if (to < from) return 0;
    // Both ends are counted, so a start on 1 July of a 366-day year gives 184/366.
    return double(from.daysTo(to) + 1) / double(first.daysTo(last) + 1);
}

double roundUp(double hours) {
    // The 1e-6 keeps a product that has drifted, such as 21000.0000001 hundredths, at 21000 rather
    // than 21001.
    return std::ceil(hours * 100.0 - 1e-6) / 100.0;
}

Proposal propose(const Week& week, int year, const QDate& start, const QDate& leaving) {
    if (workingDays(week) == 0) return {false, 0, QStringLiteral("No contracted hours")};
    return {true, roundUp(fullYearHours(week) * partOfYear(year, start, leaving)), {}};
}

double carryOver(double outstanding, double limit) {
    // std::clamp needs its lower bound not above its upper, so a negative limit is raised to 0 and
    // nothing is carried.
    return std::clamp(outstanding, 0.0, std::max(limit, 0.0));
}

Figures yearFigures(QList<MonthLines::Entry> entries) {
    MonthLines::YearCalendar calendar;
    for (MonthLines::Entry& entry : entries)
        MonthLines::insertLineData(calendar, entry);
    return {calendar.entitlement, calendar.taken, calendar.outstanding};
}

QString changedFigures(const Row& shown, const Figures& now) {
    QStringList changes;
    auto compare = [&changes](const char* name, const QString& before, const QString& after) {
        // The figures are compared as text, so "7.5" against "7.50" counts as a change.
        if (before != after)
            changes << QStringLiteral("%1 %2, now %3").arg(QLatin1String(name), before, after);
    };
    compare("entitlement", shown.oldEntitlement, now.entitlement);
    compare("taken", shown.taken, now.taken);
    compare("outstanding", shown.outstanding, now.outstanding);
    if (changes.isEmpty()) return {};
    return QStringLiteral("%1 %2: %3").arg(shown.clockNo, shown.name, changes.join(QStringLiteral("; ")));
}

namespace {
QStringList rowValues(const Row& row) {
    return {row.clockNo,
            row.name,
            row.department,
            row.oldEntitlement,
            row.taken,
            row.outstanding,
            row.note.isEmpty() ? row.proposed : row.note,
            row.carryOver,
            row.newTotal};
}
const QStringList& headings() {
    static const QStringList h = {
        QStringLiteral("Clock No"),        QStringLiteral("Name"),       QStringLiteral("Department"),
        QStringLiteral("Old Entitlement"), QStringLiteral("Taken"),      QStringLiteral("Outstanding"),
        QStringLiteral("Proposed"),        QStringLiteral("Carry-over"), QStringLiteral("New Total")};
    return h;
}
// the widths of the printed columns; the figures stand right-aligned
constexpr int kWidths[9] = {10, 24, 12, 11, 9, 11, 10, 10, 10};

QString printRow(const QStringList& values, bool figuresRight) {
    QString line;
    for (int i = 0; i < 9; ++i) {
        // Values longer than their column are cut, so every line keeps the same column positions.
        const QString v = values[i].left(kWidths[i]);
        if (i > 0) line += QLatin1Char(' ');
        // The first three columns, the text, stand left-aligned.
        line += figuresRight && i >= 3 ? v.rightJustified(kWidths[i]) : v.leftJustified(kWidths[i]);
    }
    return line;
}
} // namespace

QString exportHeaderLine() {
    return ExportFile::listLine(headings());
}

QString exportLine(const Row& row) {
    return ExportFile::listLine(rowValues(row));
}

QString printHeaderLine() {
    QStringList h = headings();
    // "Old Entitlement" would be cut to the column's 11 characters, so a shorter heading is used,
    // and trimmed drops the padding after the last heading.
    h[3] = QStringLiteral("Old Entitl.");
    return printRow(h, true).trimmed();
}

QString printLine(const Row& row) {
    // a note stands in the proposal's place and runs on over the columns after it
    if (!row.note.isEmpty()) {
        int before = 0;
        // Column 6 starts after 77 characters of width plus 6 separators: 83.
        for (int i = 0; i < 6; ++i)
            before += kWidths[i] + 1;
        return printRow(rowValues(row), true).left(before) + row.note;
    }
    return printRow(rowValues(row), true);
}

} // namespace YearEndRules
