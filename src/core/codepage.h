#pragma once

#include <QByteArray>
#include <QString>

// The system's code page for settings files, help text and exports: Windows-1252.
// A character it cannot hold is written as its nearest plain letter where it has one
// (a letter with a mark the code page lacks loses the mark: "Ł" as "L", "ő" as "o"),
// else as "?". changed, when given, counts the characters so written.
QByteArray toWindows1252(const QString& text, int* changed = nullptr);
QString fromWindows1252(const QByteArray& bytes);
