#include "platform/exportfile.h"

#include "platform/codepage.h"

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
        if (device.write(bytes) != bytes.size()) return false;
    }
    return true;
}

} // namespace ExportFile
