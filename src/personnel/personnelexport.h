#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The lines of the personnel transfer file "Personnel.txt": a header of 31 column names,
// each followed by a TAB, then one line per employee of 31 values parted by TABs.
namespace PersonnelExport {

struct Column {
    const char* header;  // column name in the header line (Latin-1)
    const char* field;   // field of table Personnel
    const char* control; // the screen field that shows it
};

inline constexpr int kColumnCount = 31;
const std::array<Column, kColumnCount>& columns();

// "ClockNo" TAB "Surname" TAB ... "Next of Kin" TAB.
QString headerLine();

// The values in column order, TABs between them and none after the last, each written as
// ExportFile::value writes it (no TAB or line break inside a value, no straight double
// quote at its start).
QString dataLine(const QStringList& values);

} // namespace PersonnelExport
