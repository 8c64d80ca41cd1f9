#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lines of the attendance detail list and of its printed pages. A detail line shows
// one stored entry: date, code, hours and comment parted by " | ", 53 characters at
// most. The list of an employee-year ends with filler lines, every part blank; a filler
// line begins with a space, which is what ends the printed report.
namespace DetailLines {

inline constexpr int kFillerLines = 14;
inline constexpr int kPageLines = 38;

// The list's column heading on screen and the report's column heading.
inline const QString kListHeading =
    QStringLiteral("          Date           Code     Time Hrs            Comments");
inline const QString kReportHeading = QStringLiteral("  Date     Code TimeHr   Comments");

// dd/mm/yy from an entry key: yy the first 2 of its last 8 characters, mm the first 2 of
// its last 5, dd its last 2 (the entitlement entry gives 00/00/yy). A key whose end is not
// yyyy/mm/dd in digits (not one the program makes) is read as every reader of the keys
// reads it, month and day as numbers after the second "/", with yy from the year part;
// what cannot be read shows as "??". So the date is always 8 characters and never
// begins with a space, which would end a printed report early.
QString detailDate(const QString& attendanceId);

// The detail line of an entry: the date, " | ", the code (a space when there is none),
// " | ", the time right-aligned in 6 characters (a longer text keeps its last 6), " | ",
// the first 29 characters of the comment.
QString detailLine(const QString& attendanceId, const QString& leaveCode, const QString& time,
                   const QString& comments);

// A detail line with every part blank.
QString fillerLine();

// Whether an entry of that code is listed under the code filter: an empty code always
// (the entitlement entry), an empty filter lists every code, else the code's upper-case
// form must occur in the filter's upper-case form ("CH" lists C, c, H and h).
bool passesCodeFilter(const QString& leaveCode, const QString& filter);

// A printed page's heading: the listed key, two spaces, the name, the codes listed and
// the page number.
QString pageHeading(const QString& key, const QString& name, const QString& codes, int page);

// The printed pages of a list. The selected line is the walk's cursor: each page copies
// up to 38 lines from the page's offset on, selecting each line it copies, until the line
// selected before a copy begins with a space; pages are made while the selected line
// does not begin with a space (no selection counts as an empty line). So printing starts
// from the list's first line whatever was selected, the first filler line closes the
// last page, and a filler line selected beforehand prints nothing. An empty list prints
// nothing; a walk that runs past the list's last line ends there.
struct ReportWalk {
    QList<QStringList> pages;
    int selected = -1; // the line selected after the walk
};
ReportWalk reportPages(const QStringList& lines, int selected);

} // namespace DetailLines
