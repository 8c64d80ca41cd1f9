#include "core/exportrun.h"

namespace ExportFile {

bool writeWalk(QIODevice& device, const QString& header, const Walk& walk, Changes* changes,
               const std::function<void(int percent)>& progress) {
    if (!writeLine(device, header, changes)) return false;
    int told = 0;
    QString line;
    while (walk.next(line)) {
        if (!writeLine(device, line, changes)) return false;
        if (!progress || !walk.percent) continue;
        if (const int percent = walk.percent(); percent != told) {
            told = percent;
            progress(percent);
        }
    }
    return true;
}

} // namespace ExportFile
