#pragma once

#include "insight/absencereads.h"
#include "insight/absencerules.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// The figures the absence screens show, made from the reads of AbsenceReads by the rules
// of AbsenceRules: one employee-year's summary, and the workforce's Bradford factors.
namespace AbsenceFigures {

struct YearFigures {
    QString yy;
    int year = 0;
    QString entitlement = QStringLiteral("0"), taken = QStringLiteral("0"), outstanding = QStringLiteral("0");
    QMap<QString, AbsenceRules::CodeTotal> codes;
    AbsenceRules::Sickness sickness;
    qint64 bradford = 0;
    std::array<QMap<QString, double>, 12> monthHours; // month -> code -> hours
    QStringList lines; // the twelve month lines, as the attendance screen shows them
};

// The figures of one employee-year from its profile (empty: none) and its entries. The
// spells and the factor are those of the calendar year.
YearFigures yearFigures(const AbsenceReads::Employee& employee, const QString& yy, const QStringList& profile,
                        const QList<AbsenceReads::StoredEntry>& entries, const QSet<QString>& sicknessCodes);

// The years of an employee that hold entries, oldest first, with the profiles the Years
// table holds for them (none for a year it lacks).
QList<YearFigures> employeeYears(Connection& db, const AbsenceReads::Employee& employee,
                                 const QSet<QString>& sicknessCodes);

struct FactorRow {
    AbsenceReads::Employee employee;
    AbsenceRules::Sickness sickness;
    qint64 bradford = 0;
};

// The employees of the department (empty text or "ALL": every employee) whose Bradford
// factor in the window is over the threshold, highest factor first, then by clock number.
QList<FactorRow> overThreshold(Connection& db, const QString& department, const AbsenceRules::Window& window,
                               const QSet<QString>& sicknessCodes, qint64 threshold);

// The list's window in words: "52 weeks ending 31/12/2024", "calendar year 2024".
QString windowText(bool rolling, const QDate& date);
// What a list that finds nobody says: "No employee over 200 in the 52 weeks ending
// 31/12/2024"; a department chosen is named ("No employee of SALES over 200 in ...").
QString noneOverText(const QString& threshold, const QString& department, const QString& window);

// The export of the list, as every list's export is laid out (ExportFile::listLine).
QString factorHeaderLine();
QString factorLine(const FactorRow& row);

// A month of a department on the wall chart: one row per employee with a cell per day
// (the code of the day's entry, "*" for a closed day without one, else empty) and the
// number of people with a code on each day.
struct WallRow {
    AbsenceReads::Employee employee;
    QStringList cells;
};
struct WallMonth {
    int year = 0, month = 0, days = 0;
    QList<WallRow> rows;
    QList<int> off;
};
// Read through the month's AttendanceID range of each employee of the department (empty
// text or "ALL": every employee), in one statement, and the year's profile.
WallMonth wallMonth(Connection& db, const QString& department, int year, int month);
QString wallHeaderLine(const WallMonth& month);
QStringList wallLines(const WallMonth& month);

} // namespace AbsenceFigures
