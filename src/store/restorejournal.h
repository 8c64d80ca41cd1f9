#pragma once

#include <QList>
#include <QString>

#include <functional>

// Puts copies in place of live database files in one step that either completes or is
// undone, also when the program stops midway. A small journal in the Backups folder,
// written and synced before any live file is touched, names the files being replaced; each
// copy is first written whole beside its live file ("<file>.restoring") and the live file
// kept under a second name ("<file>.before-restore"). While the journal says "undo", the
// files are put back as they were; once it says "finish", each copy is renamed over its
// live file. The next start reads a journal left behind and takes the same way to its end
// before any screen opens.
namespace RestoreJournal {

inline const QString kJournalFile = QStringLiteral(".restore-journal");

// A file of a copy and the live file it replaces (the file itself: a link is resolved
// beforehand, so that the file it names is the one replaced).
struct Replacement {
    QString source;
    QString live;
};

enum class Result {
    Done,      // every live file replaced
    AsBefore,  // every live file as it was (error tells why)
    Unfinished // stopped between the two: the journal is kept, the next start finishes it
};

// Replaces each live file by its source, all or none. The caller holds the live files
// against other programs' writes.
Result replace(const QList<Replacement>& files, const QString& backupsFolder, QString* error);

enum class Outcome { None, Undone, Finished };

// Takes a restore that stopped midway to its end: undone before its journal said
// "finish", finished after. Nothing happens (None) without a journal. False, with error
// set, when a step failed; the journal is then kept for the next attempt.
bool recover(const QString& backupsFolder, Outcome* outcome, QString* error);

// Tests and the kill proof: called before each step of a restore that changes a file
// or a name or makes them lasting ("journal", "copy", "keep", "rename", "put back",
// "remove", "sync"), with the file concerned. Text given back fails the step as a failed
// write would, with that text as the system's reason.
void setFaultHook(std::function<QString(const QString& step, const QString& target)> hook);

} // namespace RestoreJournal
