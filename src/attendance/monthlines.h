#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The attendance calendar's month lines, entry keys and holiday figures. A month line
// is 61 characters: the cell of day d (1 to 31) at position 2d-1, "|" between cells.
// A cell holds " " (ordinary day), "*" (closed by the year's profile), the code of the
// day's stored entry, or "%" (the entry was removed since the year was loaded).
namespace MonthLines {

inline constexpr int kLineLength = 61;
inline constexpr int kDays = 31;
inline const QString kOpen = QStringLiteral(" ");
inline const QString kClosed = QStringLiteral("*");
inline const QString kRemoved = QStringLiteral("%");
inline const QString kHolidayCodes = QStringLiteral("HhCcXx");
inline const QString kEntitlementComment = QStringLiteral("Holiday Entitlement");

// The profile field of month m (1-12) in the Years table, "January" ... "December".
const QString& monthField(int month);
// The caption at the left of month m's line, "January/1" ... "December/12".
QString monthCaption(int month);

// The cell of day d: the last character of the line's first 2d-1 characters (empty for
// an empty line), so a short line reads its last character.
QString cell(const QString& line, int day);

// Writes k into the cell of day d of the line cut to 61 characters: the first 2d-2
// characters, k, the last 62-2d characters (a short or empty line grows by joining).
// A "*" cell is closed: the line is left unchanged and false is returned.
bool writeCell(QString& line, int day, const QString& k);

// c1 "|" c2 "|" ... "|" c31 from the 31 cell characters given (missing ones are " ").
QString profileLine(const QString& cells);
// 31 blank cells parted by "|".
QString blankLine();

// "19" when the two-digit year is above 90, else "20".
QString century(const QString& yy);
// The four-digit year of a two-digit one ("07" is 2007, "95" is 1995); -1 for a text that
// is not two digits.
int fullYear(const QString& yy);
// The two digits of a year (2007 is "07").
QString twoDigitYear(int year);

// Clock number "/" cc yy "/" mm "/" dd, the month and day written with two digits.
QString entryKey(const QString& clockNo, const QString& yy, int month, int day);
// Clock number "/" cc yy "/00/00".
QString entitlementKey(const QString& clockNo, const QString& yy);

struct KeyDate {
    int month = -1; // 0 marks the entitlement entry; 1 to 12 name a line; else none
    int day = -1;
};
// Reads mm/dd back from an entry key: everything up to the first "/" is dropped twice,
// and month and day are read as numbers (03 and 3 are the same month).
KeyDate readEntryKey(const QString& key);

// The clock number of an employee-year key (the text before the first "/"; the whole
// text when it holds none) and its yy (the text after the first "/").
QString clockNoOfYearKey(const QString& key);
QString yearOfYearKey(const QString& key);

// One of "H", "h", "C", "c", "X", "x", case counted. The empty code is not.
bool isHolidayType(const QString& code);

// The value of a figure's text; empty or not a number counts as 0.
double figureValue(const QString& text);
// The figure's text moved by delta, in the shortest general number form.
QString addToFigure(const QString& figure, double delta);

// The state of a loaded employee-year as the attendance screen shows it.
struct YearCalendar {
    QStringList lines = QStringList(12); // January to December
    QString entitlement = QStringLiteral("0");
    QString taken = QStringLiteral("0");
    QString outstanding = QStringLiteral("0");
    QString entitlementCopy; // the stored entitlement entry's Time; empty: none stored
    QString hoursLeave;      // the entry row's hours per day

    // A holiday-type entry of t hours counted: Taken and Outstanding fall by t.
    void count(const QString& hours);
    // ... uncounted (changed or removed): both rise by t.
    void uncount(const QString& hours);
    // Outstanding := entitlement + Taken.
    void applyEntitlement(const QString& entitlementHours);
};

// One stored entry as read from the attendance table.
struct Entry {
    QString attendanceId;
    QString leaveCode;
    QString time;
};

// Lays one stored entry onto the month lines and the figures. The entitlement entry
// sets the entitlement and its copy. A holiday-type entry is counted before its cell
// is looked at, so one on a "*" day counts while the cell keeps its "*"; an empty Time
// of a holiday-type entry becomes "0" in the entry, and the result is then true, so
// that the caller stores it.
bool insertLineData(YearCalendar& calendar, Entry& entry);

// A D/M date text of the loaded year.
struct DayMonth {
    int day = 0;
    int month = 0;
};
// The message that refuses a date text ("Invalid Date Format Entered", "Invalid Month
// Entered", "Invalid Day Entered"), or empty text when the text is a valid D/M date.
QString dateCheck(const QString& text);
// The day and month of a text that passed dateCheck.
DayMonth dayMonth(const QString& text);

// The days (month, day) of an amendment from one D/M to another: each month from the
// first to the last, from the first day (in the first month, else 1) to the last day
// (in the last month, else 31). An empty list when the range runs backwards.
QList<DayMonth> rangeDays(const DayMonth& from, const DayMonth& to);

// The day of a click in a month line whose caret stands after j characters.
int dayOfCaret(int j);

// The code list's item of an absence code: its first 15 characters, " ", description.
QString codeItem(const QString& code, const QString& description);

// The lines of the attendance export: each field followed by a TAB, each value written
// as ExportFile::value writes it.
QString exportHeaderLine();
struct ExportRecord {
    QString clockNoYear, attendanceId, firstNames, surname, department, comments, leaveCode, year, time,
        description;
};
QString exportDataLine(const ExportRecord& record);

} // namespace MonthLines
