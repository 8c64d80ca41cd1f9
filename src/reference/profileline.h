#pragma once

#include <QString>
#include <QStringList>

// Holiday profile lines of the Years table: one line per month, 31 day cells parted by
// "|", so 61 characters. A cell holds " " for an ordinary day or "*" for a day closed to
// attendance entries.
namespace ProfileLine {

constexpr int kDays = 31;
constexpr int kLength = 2 * kDays - 1;
inline const QString kOpen = QStringLiteral(" ");
inline const QString kClosed = QStringLiteral("*");

// The line of the cells in day order: cell 1, "|", cell 2, "|", ..., "|", cell 31.
QString build(const QStringList& cells);

} // namespace ProfileLine
