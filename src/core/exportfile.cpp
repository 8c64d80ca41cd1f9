#include "core/exportfile.h"

#include "core/codepage.h"

#include <QIODevice>

namespace ExportFile {

QString flattenLineBreaks(const QString& line) {
    QString out = line;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

QString value(const QString& text) {
    QString out = flattenLineBreaks(text);
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (out.startsWith(QLatin1Char('"'))) out[0] = QChar(0x201C);
    return out;
}

QString listLine(const QStringList& values) {
    QStringList written;
    for (const QString& v : values)
        written << value(v);
    return written.join(QLatin1Char('\t'));
}

QString listTitleLine(const ListTitle& title) {
    return listLine({title.list, title.period, QStringLiteral("Department ") + title.department});
}

bool writeLine(QIODevice& device, const QString& line, Changes* changes) {
    int changed = 0;
    QByteArray bytes = toWindows1252(line, changes ? &changed : nullptr);
    if (changes) {
        ++changes->linesWritten;
        if (changed > 0) {
            // rare: which of the line's values held what the code page lacks
            for (const QString& value : line.split(QLatin1Char('\t'))) {
                int inValue = 0;
                toWindows1252(value, &inValue);
                if (inValue > 0) ++changes->values;
            }
            changes->lines << changes->linesWritten;
        }
    }
    bytes += "\r\n";
    return device.write(bytes) == bytes.size();
}

bool writeLines(QIODevice& device, const QStringList& lines, Changes* changes) {
    for (const QString& line : lines)
        if (!writeLine(device, line, changes)) return false;
    return true;
}

QString changesMessage(const Changes& changes) {
    if (changes.values == 0) return {};
    constexpr int shown = 20;
    QStringList numbers;
    for (int i = 0; i < changes.lines.size() && i < shown; ++i)
        numbers << QString::number(changes.lines[i]);
    QString lines = numbers.join(QStringLiteral(", "));
    if (changes.lines.size() > shown)
        lines += QStringLiteral(" and %1 more").arg(changes.lines.size() - shown);
    return QStringLiteral("%1 %2 held characters that the file's code page (Windows-1252) cannot hold. They "
                          "were written with the nearest plain letters, or \"?\" where there is none.\n\n"
                          "%3 of the file: %4.")
        .arg(changes.values)
        .arg(changes.values == 1 ? QStringLiteral("value") : QStringLiteral("values"))
        .arg(changes.lines.size() == 1 ? QStringLiteral("Line") : QStringLiteral("Lines"))
        .arg(lines);
}

} // namespace ExportFile
