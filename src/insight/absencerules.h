#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

// The absence figures of one employee: sickness spells and days in a window, the
// Bradford factor B = S x S x D, and the hours and days of each code in a year. A spell
// is a run of sickness days; a day on which the employee does not work (closed "*" in
// the year's profile, or a weekday without contracted hours) neither breaks a spell nor
// counts as a day of one.
namespace AbsenceRules {

// Contracted hours per weekday, Monday first (HrsMon ... HrsSun).
using WeekHours = std::array<double, 7>;

// What the rules know of one employee: the week, the profiles of the years looked at and
// the code of every day that has an entry.
struct Calendar {
    WeekHours weekHours{};
    QMap<int, QStringList> profiles; // four-digit year -> its twelve month lines
    QMap<QDate, QString> codes;
};

// The day of an entry key "<clock>/<yyyy>/<mm>/<dd>"; an invalid date for the
// entitlement entry (month 00) and for a key that names no day.
QDate entryDate(const QString& attendanceId);

// Whether the employee works on the date: the day's cell in the profile of its year is
// not "*" (a year without a profile closes nothing), and the weekday has contracted
// hours. An employee without contracted hours on any weekday works Monday to Friday, so
// that a record whose hours were never filled in still has working days.
bool worksOn(const Calendar& calendar, const QDate& date);

struct Window {
    QDate first, last;
};
// The 52 weeks (364 days) that end on the day given.
Window rollingYear(const QDate& end);
// 1 January to 31 December of the year.
Window calendarYear(int year);

struct Sickness {
    int spells = 0;
    int days = 0;
};
// The spells and days of sickness in the window: a spell is counted when one of its
// working days lies inside (a spell running over the window's edge counts once, with the
// days inside).
Sickness sickness(const Calendar& calendar, const QSet<QString>& sicknessCodes, const Window& window);
// S x S x D.
qint64 bradford(const Sickness& s);

// The hours and days (entries) of one code.
struct CodeTotal {
    double hours = 0;
    int days = 0;
};
// The totals of each code of the entries (code, hours); blank codes are left out, and the
// caller leaves out the entitlement entry.
QMap<QString, CodeTotal> codeTotals(const QList<QPair<QString, double>>& entries);

} // namespace AbsenceRules
