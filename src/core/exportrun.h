#pragma once

#include "core/exportfile.h"

#include <functional>

class QIODevice;

// Writing a whole export file: the header line, then one line per record as the screen
// walks its records, reporting how far the walk has come. Works on any device, so that the
// screen's part (widgets/exportrun.h) only chooses and commits the file and tells the user.
namespace ExportFile {

// The records of an export, one after another.
struct Walk {
    // Puts the next record's line into line and returns true, or returns false when there
    // are no more records. Asked for each line just before it is written, so that no more
    // than one line is held at a time.
    std::function<bool(QString& line)> next;
    // How far the walk has come, 0 to 100; asked after each line is written, when the
    // percent is reported.
    std::function<int()> percent;
};

// Writes the header, then the walk's lines until it has no more, each as writeLines
// writes it, counting in changes (when given) the values the code page could not hold.
// After each line, progress (when given) is told the walk's percent whenever it differs
// from the one told before (or from 0, before the first). Stops at the first write the
// device fails, without asking the walk for another line, and returns false.
bool writeWalk(QIODevice& device, const QString& header, const Walk& walk, Changes* changes = nullptr,
               const std::function<void(int percent)>& progress = {});

} // namespace ExportFile
