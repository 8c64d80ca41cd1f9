#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

// The help text file as the help text editor loads and saves it.
namespace HelpTextFile {

// A file longer than this many bytes is not opened for editing.
inline constexpr qint64 kEditLimit = 65000;

struct Loaded {
    enum Status { Ok, Missing, TooLarge, Unreadable } status = Ok;
    QString text;  // the lines parted by CR LF, without a final one
    QString error; // why an unreadable file could not be read
};

// Reads the file for editing. A missing file loads as empty text; a file over the limit
// and a file that cannot be read load nothing.
Loaded load(const QString& path);

// The bytes that saving the text writes: the text, in the system's code page, followed
// by one CR LF. changed, when given, counts the characters the code page cannot hold,
// written as their nearest plain letters or "?".
QByteArray savedBytes(const QString& text, int* changed = nullptr);

// "Help Edit  " and the path: the caption while the file is edited.
QString editCaption(const QString& path);
// "Help Edit ", the path, " - Saved " and the time as "hh:mm AM/PM" on the 12-hour clock.
QString savedCaption(const QString& path, const QTime& time);

} // namespace HelpTextFile

// The index of the last line that contains heading (case counts), or 0 when none does:
// the line the help viewer opens at.
int helpHeadingLine(const QStringList& lines, const QString& heading);
