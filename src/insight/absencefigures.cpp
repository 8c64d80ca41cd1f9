#include "insight/absencefigures.h"

#include "attendance/monthlines.h"
#include "core/applocale.h"
#include "core/exportfile.h"

#include <QHash>

#include <algorithm>

namespace AbsenceFigures {

using AbsenceReads::Employee;
using AbsenceReads::StoredEntry;

YearFigures yearFigures(const Employee& employee, const QString& yy, const QStringList& profile,
                        const QList<StoredEntry>& entries, const QSet<QString>& sicknessCodes) {
    YearFigures f;
    f.yy = yy;
    f.year = MonthLines::fullYear(yy);

    // a profile line shorter than a whole line (none stored) is made whole with open
    // days, so that a code lands in its own day's cell
    MonthLines::YearCalendar cal;
    const QString blank = MonthLines::blankLine();
    for (int m = 0; m < 12; ++m) {
        const QString line = profile.size() == 12 ? profile.at(m).left(MonthLines::kLineLength) : QString();
        cal.lines[m] = line + blank.mid(line.size());
    }

    AbsenceRules::Calendar days;
    days.weekHours = employee.week;
    if (profile.size() == 12) days.profiles.insert(f.year, profile);

    QList<QPair<QString, double>> coded;
    for (const StoredEntry& stored : entries) {
        MonthLines::Entry entry{stored.attendanceId, stored.code, stored.time};
        MonthLines::insertLineData(cal, entry);
        const QDate date = AbsenceRules::entryDate(stored.attendanceId);
        if (!date.isValid()) continue; // the entitlement entry, or a key that names no day
        const double hours = MonthLines::figureValue(stored.time);
        coded.append({stored.code, hours});
        if (!stored.code.trimmed().isEmpty()) {
            days.codes.insert(date, stored.code);
            f.monthHours[date.month() - 1][stored.code] += hours;
        }
    }
    f.entitlement = cal.entitlement;
    f.taken = cal.taken;
    f.outstanding = cal.outstanding;
    f.lines = cal.lines;
    f.codes = AbsenceRules::codeTotals(coded);
    f.sickness = AbsenceRules::sickness(days, sicknessCodes, AbsenceRules::calendarYear(f.year));
    f.bradford = AbsenceRules::bradford(f.sickness);
    return f;
}

QList<YearFigures> employeeYears(Connection& db, const Employee& employee,
                                 const QSet<QString>& sicknessCodes) {
    QList<YearFigures> years;
    for (const auto& [yy, entries] : AbsenceReads::employeeYears(db, employee.clockNo))
        years.append(yearFigures(employee, yy, AbsenceReads::profile(db, yy), entries, sicknessCodes));
    return years;
}

QList<FactorRow> overThreshold(Connection& db, const QString& department, const AbsenceRules::Window& window,
                               const QSet<QString>& sicknessCodes, qint64 threshold) {
    QList<int> years;
    for (int y = window.first.year(); y <= window.last.year(); ++y)
        years << y;
    QMap<int, QStringList> profiles;
    for (int year : std::as_const(years)) {
        const QStringList profile = AbsenceReads::profile(db, MonthLines::twoDigitYear(year));
        if (profile.size() == 12) profiles.insert(year, profile);
    }
    const QList<Employee> staff = AbsenceReads::employees(db, department);
    // the calendars of a part of the workforce at a time, each year of them read in one
    // statement: the reads do not grow with the employees, nor what is held at once
    constexpr qsizetype kEmployeesPerRead = 250;
    QList<FactorRow> rows;
    for (qsizetype from = 0; from < staff.size(); from += kEmployeesPerRead) {
        const QList<Employee> part = staff.mid(from, kEmployeesPerRead);
        QHash<QString, AbsenceRules::Calendar> calendars;
        for (const Employee& e : part) {
            AbsenceRules::Calendar& c = calendars[e.clockNo];
            c.weekHours = e.week;
            c.profiles = profiles;
        }
        for (int year : std::as_const(years)) {
            const QString yy = MonthLines::twoDigitYear(year);
            for (const AbsenceReads::MonthEntry& e : AbsenceReads::departmentYear(
                     db, department, yy, part.first().clockNo, part.last().clockNo)) {
                const QDate date = AbsenceRules::entryDate(e.attendanceId);
                const auto c = calendars.find(e.clockNo);
                if (c != calendars.end() && date.isValid() && date.year() == year && !e.code.trimmed().isEmpty())
                    c->codes.insert(date, e.code);
            }
        }
        for (const Employee& e : part) {
            const AbsenceRules::Sickness s = AbsenceRules::sickness(calendars.value(e.clockNo), sicknessCodes, window);
            const qint64 b = AbsenceRules::bradford(s);
            if (b > threshold) rows.append({e, s, b});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const FactorRow& a, const FactorRow& b) {
        return a.bradford != b.bradford ? a.bradford > b.bradford : a.employee.clockNo < b.employee.clockNo;
    });
    return rows;
}

WallMonth wallMonth(Connection& db, const QString& department, int year, int month) {
    WallMonth w;
    w.year = year;
    w.month = month;
    w.days = QDate(year, month, 1).daysInMonth();
    w.off = QList<int>(w.days, 0);
    const QStringList profile = AbsenceReads::profile(db, MonthLines::twoDigitYear(year));
    const QString line = profile.size() == 12 ? profile.at(month - 1) : QString();
    QStringList blank;
    for (int d = 1; d <= w.days; ++d)
        blank << (MonthLines::cell(line, d) == MonthLines::kClosed ? MonthLines::kClosed : QString());

    QHash<QString, qsizetype> rowOf;
    for (const Employee& e : AbsenceReads::employees(db, department)) {
        rowOf.insert(e.clockNo, w.rows.size());
        w.rows.append({e, blank});
    }
    for (const AbsenceReads::MonthEntry& entry : AbsenceReads::departmentMonth(db, department, year, month)) {
        const qsizetype row = rowOf.value(entry.clockNo, -1);
        const QDate date = AbsenceRules::entryDate(entry.attendanceId);
        if (row < 0 || !date.isValid() || date.year() != year || date.month() != month) continue;
        if (entry.code.trimmed().isEmpty()) continue;
        w.rows[row].cells[date.day() - 1] = entry.code;
    }
    for (const WallRow& row : std::as_const(w.rows))
        for (int d = 0; d < w.days; ++d)
            if (!row.cells.at(d).isEmpty() && row.cells.at(d) != MonthLines::kClosed) ++w.off[d];
    return w;
}

QString windowText(bool rolling, const QDate& date) {
    return rolling ? QStringLiteral("52 weeks ending %1").arg(AppLocale::dateText(date))
                   : QStringLiteral("calendar year %1").arg(date.year());
}

QString noneOverText(const QString& threshold, const QString& department, const QString& window) {
    const QString who = department.isEmpty() || department == QLatin1String("ALL")
                            ? QStringLiteral("No employee")
                            : QStringLiteral("No employee of %1").arg(department);
    return QStringLiteral("%1 over %2 in the %3").arg(who, threshold, window);
}

QString factorHeaderLine() {
    return ExportFile::listLine({QStringLiteral("Clock No"), QStringLiteral("Surname"),
                                 QStringLiteral("First Names"), QStringLiteral("Department"),
                                 QStringLiteral("Spells"), QStringLiteral("Days"),
                                 QStringLiteral("Bradford")});
}

QString factorLine(const FactorRow& row) {
    return ExportFile::listLine({row.employee.clockNo, row.employee.surname, row.employee.firstNames,
                                 row.employee.department, QString::number(row.sickness.spells),
                                 QString::number(row.sickness.days), QString::number(row.bradford)});
}

QString wallHeaderLine(const WallMonth& month) {
    QStringList values{QStringLiteral("Clock No"), QStringLiteral("Name")};
    for (int d = 1; d <= month.days; ++d)
        values << QString::number(d);
    return ExportFile::listLine(values);
}

QStringList wallLines(const WallMonth& month) {
    QStringList lines;
    for (const WallRow& row : month.rows)
        lines << ExportFile::listLine(QStringList{row.employee.clockNo, row.employee.name()} + row.cells);
    QStringList off{QString(), QStringLiteral("Off")};
    for (int n : month.off)
        off << QString::number(n);
    lines << ExportFile::listLine(off);
    return lines;
}

} // namespace AbsenceFigures
