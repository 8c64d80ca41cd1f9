#pragma once

#include "attendance/monthlines.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The rules of the year end: the two-digit years rolled from and to, the holiday
// entitlement proposed for the new year from an employee's contracted week, the hours
// of the old year carried over, and the lines of the preview's export and printout.
namespace YearEndRules {

// The statutory minimum holiday: 5.6 weeks of the contracted week, at most 28 days of
// the employee's average working day.
inline constexpr double kStatutoryWeeks = 5.6;
inline constexpr double kStatutoryDaysCap = 28.0;

// The hours of each weekday, Monday to Sunday (HrsMon ... HrsSun).
using Week = std::array<double, 7>;

// The four-digit year of a two-digit year as the keys write it (91-99: 1991-1999,
// 00-90: 2000-2090); -1 when yy is not two digits.
using MonthLines::fullYear;
// The two digits of the year after yy, or empty text when that year cannot be written
// with two digits (after 90, 2090, comes 2091, which 91 cannot stand for).
QString nextYear(const QString& yy);
// The latest of the two-digit years by the calendar (99, 1999, goes before 00, 2000);
// texts that are not two digits are passed over. Empty when there is none.
QString latestYear(const QStringList& years);

// The contracted week in hours: the sum of the weekday hours (a negative figure counts 0).
double weekHours(const Week& week);
// The number of weekdays with hours above 0.
int workingDays(const Week& week);
// A whole year's entitlement: 5.6 contracted weeks, capped at 28 average working days.
// 0 without contracted hours.
double fullYearHours(const Week& week);

// Whether the employee is still employed when the year begins: no leaving date, or one
// on or after 1 January.
bool employedInYear(int year, const QDate& leaving);
// The part of the year from the start date (when it falls in the year) to the leaving
// date (when it falls in it), both days counted, as a share of the year's days: 1 for an
// employee there all year, 0 for one who starts after it.
double partOfYear(int year, const QDate& start, const QDate& leaving);

// Hours rounded up to the next hundredth, so that a proposal never falls below the
// statutory figure (a rounding error of the arithmetic itself is not rounded up).
double roundUp(double hours);

struct Proposal {
    bool made = false;
    double hours = 0;
    QString reason; // why none was made
};
// The entitlement proposed for the year: the whole year's figure pro-rated by the part
// of the year employed, rounded up. None without contracted hours.
Proposal propose(const Week& week, int year, const QDate& start, const QDate& leaving);

// The old year's outstanding hours carried over: at most the limit, never below 0.
double carryOver(double outstanding, double limit);

// The old year's figures as the attendance screen shows them, from its stored entries
// (the entitlement entry and the days): the entitlement, the holiday taken (a negative
// figure, as the screen shows it) and the outstanding hours.
struct Figures {
    QString entitlement = QStringLiteral("0");
    QString taken = QStringLiteral("0");
    QString outstanding = QStringLiteral("0");
};
Figures yearFigures(QList<MonthLines::Entry> entries);

// One employee's row of the preview, each figure as shown.
struct Row {
    QString clockNo, name, department;
    QString oldEntitlement, taken, outstanding;
    QString proposed, carryOver, newTotal; // empty when no proposal was made
    QString note;                          // why no proposal was made
};

// How an employee's old-year figures stand now where they differ from those the row
// shows: "1 Ann Bell: outstanding 15, now 7.5", each figure that changed named in the
// order entitlement, taken, outstanding; empty text when none changed.
QString changedFigures(const Row& shown, const Figures& now);

// The tab-separated export: a header line and one line per row, each value written as
// ExportFile::value writes it; a row without a proposal gives its note as the proposal.
QString exportHeaderLine();
QString exportLine(const Row& row);
// The fixed-pitch lines of the printout: the column heading and one line per row.
QString printHeaderLine();
QString printLine(const Row& row);

} // namespace YearEndRules
