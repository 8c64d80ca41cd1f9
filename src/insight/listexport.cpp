#include "insight/listexport.h"

#include "core/exportfile.h"
#include "widgets/dialogs.h"
#include "widgets/exportdialog.h"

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
    if (!written) {
        Dialogs::error(QStringLiteral("The transfer file \"%1\" could not be written:\n%2\n\n"
                                      "Nothing was transferred; a file already there is unchanged.")
                           .arg(path, file.errorString()));
        return false;
    }
    if (const QString changed = ExportFile::changesMessage(changes); !changed.isEmpty())
        Dialogs::message(changed, MsgButtons::Ok, MsgIcon::Exclamation, false, messageTitle);
    return true;
}

} // namespace ListExport
