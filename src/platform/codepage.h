#pragma once

#include <QByteArray>
#include <QString>

// The system's code page for settings files, help text and exports: Windows-1252.
// Characters it cannot hold are written as "?".
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);
