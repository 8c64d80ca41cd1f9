#include "widgets/exportdialog.h"

#include "widgets/dialogs.h"

namespace ExportFile {

QString choosePath(const QString& fileName, const QString& questionTitle) {
    FileDialogRequest request;
    request.fileName = fileName;
    request.filter = fileName + QStringLiteral(" |") + fileName;
    const QString path = Dialogs::openFile(request);
    if (path.isEmpty()) return {};
    if (path.right(fileName.size()) != fileName &&
        Dialogs::message(QStringLiteral("File Name not %1 Do you want to continue ?").arg(fileName),
                         MsgButtons::YesNo, MsgIcon::Stop, true, questionTitle) != MsgAnswer::Yes)
        return {};
    return path;
}

} // namespace ExportFile
