#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// Tab-separated export files: one line per record, Windows-1252, CR LF. Choosing the
// file is the screens' part (platform/exportdialog.h).
namespace ExportFile {

// A line break inside a value becomes one space: each CR LF pair, then each lone LF or
// CR, so that no record spans two lines.
QString flattenLineBreaks(const QString& line);

// Writes the lines, each ended by CR LF, in Windows-1252. Returns false when the device
// reports a failure.
bool writeLines(QIODevice& device, const QStringList& lines);

} // namespace ExportFile
