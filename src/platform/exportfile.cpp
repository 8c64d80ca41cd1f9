#include "platform/exportfile.h"

#include "platform/codepage.h"
#include "platform/dialogs.h"

#include <QIODevice>

namespace ExportFile {

QString flattenLineBreaks(const QString& line) {
    QString out = line;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

bool writeLines(QIODevice& device, const QStringList& lines) {
    for (const QString& line : lines) {
        const QByteArray bytes = toWindows1252(line) + "\r\n";
        if (device.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

QString choosePath(const QString& fileName, const QString& questionTitle) {
    FileDialogRequest request;
    request.fileName = fileName;
    request.filter = fileName + QStringLiteral(" |") + fileName;
    const QString path = Dialogs::openFile(request);
    if (path.isEmpty())
        return {};
    if (path.right(fileName.size()) != fileName &&
        Dialogs::message(QStringLiteral("File Name not %1 Do you want to continue ?").arg(fileName), MsgButtons::YesNo,
                         MsgIcon::Stop, true, questionTitle) != MsgAnswer::Yes)
        return {};
    return path;
}

} // namespace ExportFile
