#include "yearend/bankholidays.h"

#include "attendance/monthlines.h"

#include <QSet>

#include <algorithm>

namespace BankHolidays {

namespace {

constexpr int kEngland = 1, kScotland = 2, kNorthernIreland = 4,
              kUk = kEngland | kScotland | kNorthernIreland;

int regionBit(Region region) {
    switch (region) {
    case Region::EnglandAndWales:
        return kEngland;
    case Region::Scotland:
        return kScotland;
    case Region::NorthernIreland:
        return kNorthernIreland;
    }
    return kEngland;
}

// A change made for one year by proclamation: the holiday of `moved` (when given) is
// given on `date` instead, or `date` is a holiday of its own.
struct OneOff {
    QDate moved;
    QDate date;
    const char* name;
    int regions;
};

const QList<OneOff>& oneOffs() {
    static const QList<OneOff> table = {
        {QDate(1995, 5, 1), QDate(1995, 5, 8), "Early May bank holiday (VE day)", kUk},
        {QDate(), QDate(1999, 12, 31), "Millennium celebrations", kUk},
        {QDate(2002, 5, 27), QDate(2002, 6, 4), "Spring bank holiday", kUk},
        {QDate(), QDate(2002, 6, 3), "Golden Jubilee bank holiday", kUk},
        {QDate(), QDate(2011, 4, 29), "Royal wedding", kUk},
        {QDate(2012, 5, 28), QDate(2012, 6, 4), "Spring bank holiday", kUk},
        {QDate(), QDate(2012, 6, 5), "Diamond Jubilee bank holiday", kUk},
        {QDate(2020, 5, 4), QDate(2020, 5, 8), "Early May bank holiday (VE day)", kUk},
        {QDate(2022, 5, 30), QDate(2022, 6, 2), "Spring bank holiday", kUk},
        {QDate(), QDate(2022, 6, 3), "Platinum Jubilee bank holiday", kUk},
        {QDate(), QDate(2022, 9, 19), "Bank Holiday for the State Funeral of Queen Elizabeth II", kUk},
        {QDate(), QDate(2023, 5, 8), "Bank holiday for the coronation of King Charles III", kUk},
    };
    return table;
}

bool weekend(const QDate& date) {
    return date.dayOfWeek() >= Qt::Saturday;
}

// The n-th (1, 2, ...) Monday of the month, or with n = -1 the last.
QDate monday(int year, int month, int n) {
    if (n < 0) {
        QDate d(year, month, QDate(year, month, 1).daysInMonth());
        while (d.dayOfWeek() != Qt::Monday)
            d = d.addDays(-1);
        return d;
    }
    QDate d(year, month, 1);
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(1);
    return d.addDays(7 * (n - 1));
}

} // namespace

QDate easterSunday(int year) {
    // the anonymous Gregorian algorithm (Meeus/Jones/Butcher)
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<Holiday> holidays(int year, Region region) {
    const int bit = regionBit(region);
    const bool scotland = region == Region::Scotland;
    const bool northernIreland = region == Region::NorthernIreland;
    const QDate easter = easterSunday(year);

    // the holidays on their own dates, before any moves to the next weekday
    QList<Holiday> fixed;
    fixed.append({QDate(year, 1, 1), QStringLiteral("New Year's Day")});
    if (scotland) fixed.append({QDate(year, 1, 2), QStringLiteral("2nd January")});
    if (northernIreland) fixed.append({QDate(year, 3, 17), QStringLiteral("St Patrick's Day")});
    fixed.append({easter.addDays(-2), QStringLiteral("Good Friday")});
    if (!scotland) fixed.append({easter.addDays(1), QStringLiteral("Easter Monday")});
    fixed.append({monday(year, 5, 1), QStringLiteral("Early May bank holiday")});
    fixed.append({monday(year, 5, -1), QStringLiteral("Spring bank holiday")});
    if (northernIreland)
        fixed.append({QDate(year, 7, 12), QStringLiteral("Battle of the Boyne (Orangemen's Day)")});
    fixed.append(
        {scotland ? monday(year, 8, 1) : monday(year, 8, -1), QStringLiteral("Summer bank holiday")});
    if (scotland) fixed.append({QDate(year, 11, 30), QStringLiteral("St Andrew's Day")});
    fixed.append({QDate(year, 12, 25), QStringLiteral("Christmas Day")});
    fixed.append({QDate(year, 12, 26), QStringLiteral("Boxing Day")});

    for (const OneOff& change : oneOffs()) {
        if (change.date.year() != year || !(change.regions & bit)) continue;
        const QString name = QString::fromUtf8(change.name);
        if (change.moved.isValid()) {
            for (Holiday& h : fixed)
                if (h.date == change.moved) h.date = change.date;
        } else {
            fixed.append({change.date, name});
        }
    }
    std::sort(fixed.begin(), fixed.end(), [](const Holiday& a, const Holiday& b) { return a.date < b.date; });

    // a holiday on a weekend goes to the next weekday not already a holiday, in date order
    QSet<QDate> taken;
    for (const Holiday& h : std::as_const(fixed))
        if (!weekend(h.date)) taken.insert(h.date);
    QList<Holiday> out;
    for (const Holiday& h : std::as_const(fixed)) {
        if (!weekend(h.date)) {
            out.append(h);
            continue;
        }
        QDate d = h.date.addDays(1);
        while (weekend(d) || taken.contains(d))
            d = d.addDays(1);
        taken.insert(d);
        out.append({d, h.name + QStringLiteral(" (substitute day)")});
    }
    std::sort(out.begin(), out.end(), [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    return out;
}

QList<QDate> dates(int year, Region region) {
    QList<QDate> out;
    for (const Holiday& h : holidays(year, region))
        out.append(h.date);
    return out;
}

const QStringList& regionNames() {
    static const QStringList names = {QStringLiteral("England and Wales"), QStringLiteral("Scotland"),
                                      QStringLiteral("Northern Ireland")};
    return names;
}

QString regionName(Region region) {
    return regionNames().at(int(region));
}

Region regionFromName(const QString& name) {
    const int i = regionNames().indexOf(name.trimmed());
    return i < 0 ? Region::EnglandAndWales : Region(i);
}

QStringList closeWeekendsAndHolidays(const QStringList& lines, int year, Region region) {
    QSet<QDate> closed;
    for (const QDate& d : dates(year, region))
        closed.insert(d);
    QStringList out;
    for (int month = 1; month <= 12; ++month) {
        const QString old = month - 1 < lines.size() ? lines[month - 1] : QString();
        const int length = QDate(year, month, 1).daysInMonth();
        QString cells;
        for (int day = 1; day <= MonthLines::kDays; ++day) {
            const QDate date(year, month, qMin(day, length));
            // a short line has no cell for the days past its end
            const bool wasClosed =
                old.size() >= 2 * day - 1 && MonthLines::cell(old, day) == MonthLines::kClosed;
            const bool shut = wasClosed || day > length || weekend(date) || closed.contains(date);
            cells += shut ? MonthLines::kClosed : MonthLines::kOpen;
        }
        out << MonthLines::profileLine(cells);
    }
    return out;
}

} // namespace BankHolidays
