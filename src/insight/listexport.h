#pragma once

#include <QString>
#include <QStringList>

// The export of lines a screen already holds (a list it shows, not a table it walks):
// the target chosen as every export chooses it, written whole through a save file, in
// Windows-1252 with CR LF, and the same words as ExportRun when it fails or when the code
// page changed values.
namespace ListExport {

bool run(const QString& fileName, const QString& questionTitle, const QString& messageTitle,
         const QString& header, const QStringList& lines);

} // namespace ListExport
