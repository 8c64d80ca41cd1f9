#pragma once

#include <QString>

// Choosing the target of an export file (widgets/exportrun.h runs the whole export).
namespace ExportFile {

// Asks for the target file with the open-file dialog preset to fileName (such as
// "Personnel.txt", filter "Personnel.txt |Personnel.txt"). When the chosen path does not
// end in fileName exactly, asks "File Name not <fileName> Do you want to continue ?"
// under questionTitle (Yes and No, stop icon, No the default). Returns the path, or
// empty text on Cancel or No.
QString choosePath(const QString& fileName, const QString& questionTitle);

} // namespace ExportFile
