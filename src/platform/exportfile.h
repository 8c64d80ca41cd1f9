#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// Tab-separated export files: one line per record, Windows-1252, CR LF.
namespace ExportFile {

// A line break inside a value becomes one space: each CR LF pair, then each lone LF or
// CR, so that no record spans two lines.
QString flattenLineBreaks(const QString& line);

// Writes the lines, each ended by CR LF, in Windows-1252. Returns false when the device
// reports a failure.
bool writeLines(QIODevice& device, const QStringList& lines);

// Asks for the target file with the open-file dialog preset to fileName (such as
// "Personnel.txt", filter "Personnel.txt |Personnel.txt"). When the chosen path does not
// end in fileName exactly, asks "File Name not <fileName> Do you want to continue ?"
// under questionTitle (Yes and No, stop icon, No the default). Returns the path, or
// empty text on Cancel or No.
QString choosePath(const QString& fileName, const QString& questionTitle);

} // namespace ExportFile
