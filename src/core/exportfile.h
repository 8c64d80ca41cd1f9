#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Tab-separated export files: one line per record, Windows-1252, CR LF. Choosing the
// file is the screens' part (widgets/exportdialog.h); core/exportrun.h writes a whole file.
namespace ExportFile {

// A line break inside a value becomes one space: each CR LF pair, then each lone LF or
// CR, so that no record spans two lines.
QString flattenLineBreaks(const QString& line);

// A value as an export writes it: line breaks and TABs become one space, so that the
// value keeps to its own line and column; and a straight double quote that begins the
// value becomes the opening quote (0x93 in the code page), since a spreadsheet reads a
// value that begins with " as quoted text and runs the later columns, or the next
// records, into it. Quotes further in stay as they are.
QString value(const QString& text);

// The exports of the lists a screen holds (the Bradford list, the wall chart, the year-end
// preview) share one layout: a first line that names the list, its period and its
// department, then the column headings, then a line per row; each line's values parted by
// one TAB, none after the last, each value as value() writes it.
struct ListTitle {
    QString list;       // "Wall Chart"
    QString period;     // "May 2024"
    QString department; // "SALES", or "ALL" for every department
};
// "Wall Chart" TAB "May 2024" TAB "Department SALES".
QString listTitleLine(const ListTitle& title);
// The values as one line of a list's export.
QString listLine(const QStringList& values);

// What a file's code page could not hold, over the lines written so far.
struct Changes {
    int values = 0;   // values holding a character written as a plain letter or "?"
    QList<int> lines; // their line numbers, counted from 1, each once
    int linesWritten = 0;
};

// Writes the line, ended by CR LF, in Windows-1252. Returns false when the device
// reports a failure. With changes given, counts the line and the values (parted by TAB)
// in it that held characters the code page lacks.
bool writeLine(QIODevice& device, const QString& line, Changes* changes = nullptr);
// writeLine for each line in turn, up to the first that fails.
bool writeLines(QIODevice& device, const QStringList& lines, Changes* changes = nullptr);

// The message that tells the user which values were changed, or empty text when none.
QString changesMessage(const Changes& changes);

} // namespace ExportFile
