#pragma once

#include <QList>
#include <QString>

// Repair and compaction of a database file. Each returns the engine's errors of a failed
// run, in order; an empty list means success.
namespace Maintenance {

struct EngineError {
    int number = 0;
    QString description;
};

// Checks the file's integrity. A file that fails is rebuilt from every record that can
// still be read; the damaged file is kept beside it as "<name>.damaged".
QList<EngineError> repairDatabase(const QString& path);

// Writes a compacted copy of source under target, which must not exist. The source is
// not changed.
QList<EngineError> compactDatabase(const QString& source, const QString& target);

} // namespace Maintenance
