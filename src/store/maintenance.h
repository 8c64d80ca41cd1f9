#pragma once

#include "store/schema.h"

#include <QList>
#include <QString>

class Connection;

// Repair and compaction of a database file. Each returns the engine's errors of a failed
// run, in order; an empty list means success.
namespace Maintenance {

struct EngineError {
    int number = 0;
    QString description;
};

// Why the file may not be repaired, compacted or replaced now: a screen of this program
// holds it open. Empty text when none does (or no path is given).
QString inUseRefusal(const QString& path);

// Why a read-only file may not be repaired or replaced: deed says what ("repaired").
QString readOnlyRefusal(const QString& path, const QString& deed);

// Repairs the file in place. The file is held locked against other programs' writes
// throughout, and a dated safety copy of it goes into backupsFolder first. A file that
// passes the integrity check is left as it was. A file that fails is rebuilt with the
// tables and indexes of its kind (told by the tables it holds, else the kind given) from
// every record that can still be read; the damaged
// file is kept beside it as "<name>.damaged", and the rebuilt records are written over
// the file in one transaction, so that the file is either wholly the old one or wholly
// the rebuilt one. Only the system's own statements run: nothing stored in the damaged
// file is executed.
// What a repair did to a file that failed the integrity check.
struct RepairReport {
    bool rebuilt = false;
    int recovered = 0; // records in the rebuilt file
    int lost = 0;      // records an index still names that could not be read: not in it
    QString keptAs;    // the damaged file, kept beside it
};

QList<EngineError> repairDatabase(const QString& path, Schema::File kind, const QString& backupsFolder,
                                  RepairReport* report = nullptr);

// Writes a compacted copy of source under target, which must not exist. The source is
// not changed; a failed run leaves no target behind.
QList<EngineError> compactDatabase(const QString& source, const QString& target);

// Deletes the compacted copy of the run before at target (none is no error), then writes
// a new one from source. A target that is the source file itself is refused: deleting it
// would destroy the live file.
QList<EngineError> replaceCompactedCopy(const QString& source, const QString& target);

// An office on a database server has no files of its own to repair or compact: the server
// keeps its files sound and looks after their space. What the program does there:

// The program's tables and named indexes that the server's database lacks, each as
// "table personnel.Personnel" or "index ClockNo of attendance.Personnel"; none when every
// one is there. Throws StoreError when the server cannot be asked.
QStringList missingOnServer(Connection& connection);

// Runs VACUUM (ANALYZE) on each of the program's tables of both schemas, and on nothing
// else: no other table and no other database. Throws StoreError when the server refuses
// one; the tables done before stay done.
void vacuumServer(Connection& connection);

} // namespace Maintenance
