#include "attendance/monthlines.h"

#include "core/applocale.h"
#include "core/exportfile.h"

namespace MonthLines {

const QString& monthField(int month) {
    static const QString fields[12] = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    static const QString none;
    return month >= 1 && month <= 12 ? fields[month - 1] : none;
}

QString monthCaption(int month) {
    return monthField(month) + QLatin1Char('/') + QString::number(month);
}

namespace {
QString lastChars(const QString& text, qsizetype n) {
    return n <= 0 ? QString() : text.right(n);
}
QString firstChars(const QString& text, qsizetype n) {
    return n <= 0 ? QString() : text.left(n);
}
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A whole number written in decimal, blanks around allowed; -1 when it is none.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : -1;
}
} // namespace

QString cell(const QString& line, int day) {
    if (day < 1) return {};
    return lastChars(firstChars(line, 2 * day - 1), 1);
}

bool writeCell(QString& line, int day, const QString& k) {
    if (day < 1 || day > kDays) return false;
    const QString cut = firstChars(line, kLineLength);
    if (cell(cut, day) == kClosed) return false;
    line = firstChars(cut, 2 * day - 2) + k + lastChars(cut, 62 - 2 * day);
    return true;
}

QString profileLine(const QString& cells) {
    QString line;
    line.reserve(kLineLength);
    for (int d = 0; d < kDays; ++d) {
        if (d > 0) line += QLatin1Char('|');
        line += d < cells.size() ? cells[d] : QLatin1Char(' ');
    }
    return line;
}

QString blankLine() {
    return profileLine(QString());
}

QString century(const QString& yy) {
    // the year's numeric value, as far as it is a number (an empty or odd year is 0)
    bool ok = false;
    const double value = yy.trimmed().toDouble(&ok);
    return ok && value > 90 ? QStringLiteral("19") : QStringLiteral("20");
}

int fullYear(const QString& yy) {
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (yy.size() != 2 || !digit(yy[0]) || !digit(yy[1])) return -1;
    return (century(yy) + yy).toInt();
}

QString twoDigitYear(int year) {
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString entryKey(const QString& clockNo, const QString& yy, int month, int day) {
    return clockNo + QLatin1Char('/') + century(yy) + yy + QLatin1Char('/') + twoDigits(month) +
           QLatin1Char('/') + twoDigits(day);
}

QString entitlementKey(const QString& clockNo, const QString& yy) {
    return clockNo + QLatin1Char('/') + century(yy) + yy + QStringLiteral("/00/00");
}

KeyDate readEntryKey(const QString& key) {
    QString rest = key;
    for (int i = 0; i < 2; ++i) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0) return {};
        rest = rest.mid(slash + 1);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return KeyDate{wholeNumber(rest.left(slash)), wholeNumber(rest.mid(slash + 1))};
}

QString clockNoOfYearKey(const QString& key) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? key : key.left(slash);
}

QString yearOfYearKey(const QString& key) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : key.mid(slash + 1);
}

bool isHolidayType(const QString& code) {
    return !code.isEmpty() && kHolidayCodes.contains(code);
}

double figureValue(const QString& text) {
    return AppLocale::toNumber(text).value_or(0.0);
}

QString addToFigure(const QString& figure, double delta) {
    return AppLocale::generalNumber(figureValue(figure) + delta);
}

void YearCalendar::count(const QString& hours) {
    const double t = figureValue(hours);
    taken = addToFigure(taken, -t);
    outstanding = addToFigure(outstanding, -t);
}

void YearCalendar::uncount(const QString& hours) {
    const double t = figureValue(hours);
    taken = addToFigure(taken, t);
    outstanding = addToFigure(outstanding, t);
}

void YearCalendar::applyEntitlement(const QString& entitlementHours) {
    outstanding = addToFigure(taken, figureValue(entitlementHours));
}

bool insertLineData(YearCalendar& calendar, Entry& entry) {
    const KeyDate date = readEntryKey(entry.attendanceId);
    if (date.month == 0) {
        calendar.applyEntitlement(entry.time);
        calendar.entitlement = entry.time;
        calendar.entitlementCopy = entry.time;
        return false;
    }
    if (calendar.hoursLeave.isEmpty()) calendar.hoursLeave = QStringLiteral("0");
    bool timeSet = false;
    if (isHolidayType(entry.leaveCode)) {
        if (entry.time.isEmpty()) {
            entry.time = QStringLiteral("0");
            timeSet = true;
        }
        calendar.count(entry.time);
    }
    // An entry without a code has nothing to show: its cell keeps the profile's
    // character rather than losing a character and shifting the days after it.
    if (date.month >= 1 && date.month <= 12 && !entry.leaveCode.isEmpty()) {
        QString line = calendar.lines[date.month - 1];
        if (writeCell(line, date.day, entry.leaveCode.left(1))) calendar.lines[date.month - 1] = line;
    }
    return timeSet;
}

namespace {
bool validPart(const QString& part, const QString& list) {
    return !part.contains(QLatin1Char('*')) && list.contains(QLatin1Char('*') + part + QLatin1Char('*'));
}
const QString kMonths = QStringLiteral("*1*2*3*4*5*6*7*8*9*10*11*12*");
const QString kDaysList =
    QStringLiteral("*1*2*3*4*5*6*7*8*9*10*11*12*13*14*15*16*17*18*19*20*21*22*23*24*25*26*27*28*29*30*31*");
} // namespace

QString dateCheck(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral("Invalid Date Format Entered");
    if (!validPart(text.mid(slash + 1), kMonths)) return QStringLiteral("Invalid Month Entered");
    if (!validPart(text.left(slash), kDaysList)) return QStringLiteral("Invalid Day Entered");
    return {};
}

DayMonth dayMonth(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return DayMonth{text.left(slash).toInt(), text.mid(slash + 1).toInt()};
}

QList<DayMonth> rangeDays(const DayMonth& from, const DayMonth& to) {
    QList<DayMonth> days;
    for (int m = from.month; m <= to.month; ++m) {
        const int first = m == from.month ? from.day : 1;
        const int last = m == to.month ? to.day : kDays;
        for (int d = first; d <= last; ++d)
            days.append(DayMonth{d, m});
    }
    return days;
}

int dayOfCaret(int j) {
    return qBound(1, j / 2 + 1, kDays);
}

QString codeItem(const QString& code, const QString& description) {
    return code.left(15) + QLatin1Char(' ') + description;
}

QString exportHeaderLine() {
    const QStringList fields = {QString(),
                                QStringLiteral("AttId"),
                                QStringLiteral("Clock No"),
                                QStringLiteral("First Names"),
                                QStringLiteral("Surname"),
                                QStringLiteral("Department"),
                                QStringLiteral("Comment"),
                                QStringLiteral("Code"),
                                QStringLiteral("Year"),
                                QStringLiteral("HoursLeave"),
                                QStringLiteral("LeaveDesc")};
    return fields.join(QLatin1Char('\t')) + QLatin1Char('\t');
}

QString exportDataLine(const ExportRecord& r) {
    const QStringList fields = {r.clockNoYear, r.attendanceId, clockNoOfYearKey(r.clockNoYear),
                                r.firstNames,  r.surname,      r.department,
                                r.comments,    r.leaveCode,    r.year,
                                r.time,        r.description};
    QString line;
    for (const QString& field : fields)
        line += ExportFile::value(field) + QLatin1Char('\t');
    return line;
}

} // namespace MonthLines
