#pragma once

#include <QDateTime>
#include <QString>

// Dated safety copies of the database files, made in the installation folder's "Backups"
// folder before a repair, so that no repair can cost a record. Of each file the newest
// ten copies are kept.
namespace SafetyCopies {

inline constexpr int kKept = 10;
inline const QString kFolder = QStringLiteral("Backups");

// The name of a copy of the file made at the given time: "Personnel.mdb" copied on
// 13 December 2026 at 03:45:12.123 becomes "Personnel-20261213-034512-123.mdb".
QString copyName(const QString& liveFile, const QDateTime& when);

// When the copy of the file named name was made; invalid when name is no copy of it.
QDateTime copyTime(const QString& liveFile, const QString& name);

// Copies the file byte for byte into folder (made when missing) under a dated name,
// then deletes that file's oldest copies beyond the newest ten. Returns the copy's path,
// or empty text with error set; a failed copy leaves no partial file.
QString make(const QString& liveFile, const QString& folder, QString* error);

// Copies source to target byte for byte; on failure no partial target is left.
bool copyFile(const QString& source, const QString& target, QString* error);

// Deletes the oldest copies of the file in folder beyond the newest keep; other files
// of the folder, and links named like copies, are left alone.
void prune(const QString& liveFile, const QString& folder, int keep = kKept);

} // namespace SafetyCopies
