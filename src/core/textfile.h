#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Plain text files of the system: Windows-1252, lines ended by CR LF. A read opens,
// reads and closes the file at once; a missing or unreadable file reads as no lines.
// A write replaces the whole file atomically, so a failed write never leaves half a file.
namespace TextFile {

// The lines of a file's bytes, decoded from Windows-1252: a CR LF, a lone CR or a lone
// LF ends a line; a final line end does not start another line.
QStringList splitLines(const QByteArray& data);

// The first line without its line end; empty when the file is missing or empty.
QString readFirstLine(const QString& path);

// Every line in file order. A CR LF, a lone CR or a lone LF ends a line; a final line
// end does not start another line.
QStringList readAllLines(const QString& path);

// The lines of a file of at most maxBytes bytes, each cut to maxLineLength characters.
// A larger file gives no lines and tooLarge; cut tells that a line was cut.
struct Lines {
    QStringList lines;
    bool tooLarge = false;
    bool cut = false;
};
Lines readLines(const QString& path, qint64 maxBytes, int maxLineLength);

// Writes each line followed by CR LF. Returns false and sets error on failure.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Replaces the file with the given bytes, atomically.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace TextFile
