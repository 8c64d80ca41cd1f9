#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The absence codes that count as sickness, kept in SicknessCodes.ini of the installation
// folder, one code a line. The AbsenceCodes table is left as it is: the choice is the
// office's own reading of its codes. A folder without the file counts "S" alone.
namespace SicknessCodes {

inline const QString kDefault = QStringLiteral("S");

// The codes of the file, blank lines dropped; {"S"} when the file is missing. Read in one
// pass, so that a screen asks of each code it shows without reading the file again.
QSet<QString> read(const QString& installDir);
// Adds the code to the file or takes it out (other codes kept in their order, each once).
bool set(const QString& installDir, const QString& code, bool sickness, QString* error = nullptr);

} // namespace SicknessCodes
