#include "insight/listexport.h"

#include "core/exportfile.h"
#include "widgets/exportdialog.h"
#include "widgets/exportrun.h"

#include <QSaveFile>

namespace ListExport {

bool run(const QString& fileName, const QString& questionTitle, const QString& messageTitle,
         const QString& header, const QStringList& lines) {
    const QString path = ExportFile::choosePath(fileName, questionTitle);
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    ExportFile::Changes changes;
    bool written = file.open(QIODevice::WriteOnly) && ExportFile::writeLine(file, header, &changes) &&
                   ExportFile::writeLines(file, lines, &changes);
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    return ExportRun::tellOutcome(path, written, file.errorString(), changes, messageTitle);
}

} // namespace ListExport
