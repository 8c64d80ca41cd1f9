#include "core/textfile.h"

#include "core/codepage.h"

#include <QFile>
#include <QSaveFile>

namespace {
// A settings file is a line or two; anything longer than this is not a setting, and
// reading on would only cost memory.
constexpr qint64 kMaxFirstLine = 64 * 1024;
constexpr qint64 kMaxFile = 64 * 1024 * 1024;

} // namespace

namespace TextFile {

QStringList splitLines(const QByteArray& data) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(fromWindows1252(data.mid(start, i - start)));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(fromWindows1252(data.mid(start)));
    return lines;
}

QString readFirstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.read(kMaxFirstLine);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    return fromWindows1252(head.left(end));
}

QStringList readAllLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return splitLines(file.read(kMaxFile));
}

Lines readLines(const QString& path, qint64 maxBytes, int maxLineLength) {
    Lines out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    if (file.size() > maxBytes) {
        out.tooLarge = true;
        return out;
    }
    out.lines = splitLines(file.read(maxBytes));
    for (QString& line : out.lines)
        if (line.size() > maxLineLength) {
            line.truncate(maxLineLength);
            out.cut = true;
        }
    return out;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toWindows1252(line);
        bytes += "\r\n";
    }
    return writeBytes(path, bytes, error);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace TextFile
