#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Copies of the two database files taken together, each a subfolder of the installation
// folder's "Backups" folder that holds Personnel.mdb and Attendance.mdb:
// "Daily-20261213-074512", made at the first start of a day, and
// "BeforeRestore-20261213-081502", made of the files in place just before a restore puts
// another copy in their place, so that a restore can itself be undone. A copy is taken
// through the engine's online backup, whole even while another copy of the program writes,
// into a folder of a passing name that gets the copy's name only when both files are whole.
// Of each kind the newest fourteen are kept; the repair's copies of single files in the
// same folder are never touched.
namespace DailyCopies {

// BeforeRepair: a repair's copy of one file, "Personnel-20261213-034512-123.mdb" beside
// the copy folders (see SafetyCopies), listed for restore with the others.
enum class Kind { Daily, BeforeRestore, BeforeRepair };

inline constexpr int kKept = 14;
// The names of the two files inside a copy.
inline const QString kPersonnelFile = QStringLiteral("Personnel.mdb");
inline const QString kAttendanceFile = QStringLiteral("Attendance.mdb");

// The file of a copy of an office on a database server: pg_dump's custom format, in a
// copy folder of its own ("Backups/Daily-20261213-074512/office.dump").
inline const QString kServerDumpFile = QStringLiteral("office.dump");

// A copy's folder name, read back.
struct CopyName {
    QString name;
    Kind kind = Kind::Daily;
    QDateTime when;
    int serial = 1; // a second copy of one kind within the same second is "-2", and so on
    QString file;   // a repair's copy: the file it is a copy of (kPersonnelFile or kAttendanceFile)
};

// The files of a copy that a restore puts in place of the live files; empty text for a
// file the copy does not hold (a repair's copy holds one).
struct CopyFiles {
    QString personnel;
    QString attendance;
};

// "Daily-20261213-074512" for a daily copy made on 13 December 2026 at 07:45:12;
// "Daily-20261213-074512-2" for the second one of that second.
QString folderName(Kind kind, const QDateTime& when, int serial = 1);
// The copy a folder name names; nothing for any other name.
std::optional<CopyName> parseName(const QString& name);
// The names that are copies, newest first; other names are left out.
QList<CopyName> newestFirst(const QStringList& names);
// The copies of the kind beyond the newest keep, oldest first: the ones to delete.
QStringList toPrune(const QStringList& names, Kind kind, int keep = kKept);
// Whether a daily copy made on the day is among the names.
bool hasDailyCopyOf(const QStringList& names, const QDate& day);
// The names among names that the program takes for its own copies at the time now: named
// as a copy and dated no later than now. A copy dated later cannot be ranked against the
// ones made now (it would rank above every new copy and have it pruned): it is never
// counted among the newest, never deleted, and told by strangers().
QStringList trusted(const QStringList& names, const QDateTime& now);
// What the Backups folder holds under the name of a copy, or of a copy being written, that
// the program does not take for its own and so leaves alone: a link (whatever it leads
// to), or a copy dated after now(). One line each, "<name>: <why>"; none when all is well.
QStringList strangers(const QString& backupsFolder);

// The clock that names the copies and tells which day it is: the system's, unless a test
// sets its own (an empty function gives the system's back).
void setClock(std::function<QDateTime()> clock);
QDateTime now();

// The names of the subfolders of the Backups folder; none when it does not exist. A link
// is no subfolder, even where it leads to a folder.
QStringList folderNames(const QString& backupsFolder);

// Copies both files into a new copy of the kind in backupsFolder (made when missing), then
// deletes that kind's copies beyond the newest fourteen (of those trusted(); a deletion
// never follows a link). Returns the copy's folder, or
// empty text with error set; a failed copy leaves nothing behind.
QString make(Kind kind, const QString& personnelDb, const QString& attendanceDb, const QString& backupsFolder,
             QString* error);

// Makes the daily copy when the folder holds none of today's date yet. made gets the new
// copy's folder (empty when none was due). False, with error set, when it failed.
bool makeDailyIfDue(const QString& personnelDb, const QString& attendanceDb, const QString& backupsFolder,
                    QString* made, QString* error);

// The copy of an office on a server, named and kept as the files' copies are: pg_dump -Fc
// of the program's two schemas into kServerDumpFile. pg_dump must be on the PATH; the
// password (kept for the run, or in the connection string) reaches it through its
// environment's PGPASSWORD only. Returns the copy's folder, or empty text with error set;
// a failed copy leaves nothing behind.
QString makeServer(Kind kind, const QString& conninfo, const QString& backupsFolder, QString* error);
// Makes the server office's daily copy when the folder holds none of today's date yet, as
// makeDailyIfDue does for the files.
bool makeServerDailyIfDue(const QString& conninfo, const QString& backupsFolder, QString* made,
                          QString* error);
// pg_dump's arguments for a copy of the office into target: no password among them.
QStringList dumpArguments(const QString& conninfo, const QString& target);
// The pg_dump file of a server office's copy.
QString serverDumpOf(const CopyName& copy, const QString& backupsFolder);
// The server office's copies in the Backups folder, newest first.
QList<CopyName> serverCopies(const QString& backupsFolder);
// A server copy's line in the restore list: "13/12/2026 07:45:12  Daily copy of the
// office's database: office.dump, 12345 bytes".
QString serverLineText(const CopyName& copy, qint64 bytes);
// A word as a POSIX shell reads it back unchanged: as it is when it holds only plain
// characters, else in single quotes.
QString shellQuoted(const QString& word);
// The command with which the server's administrator puts a copy in place of the office's
// database: "pg_restore --clean --if-exists -d <connection> <copy>", each word
// shell-quoted, the connection string without any password.
QString restoreCommand(const QString& conninfo, const QString& dumpFile);

// The repair's copies of the two live files among the names of the Backups folder's files.
QList<CopyName> repairCopies(const QStringList& fileNames, const QString& personnelDb,
                             const QString& attendanceDb);
// Every copy in the Backups folder that can be restored, newest first: the copies of both
// files and the repair's copies of one.
QList<CopyName> restorable(const QString& backupsFolder, const QString& personnelDb,
                           const QString& attendanceDb);
CopyFiles filesOf(const CopyName& copy, const QString& backupsFolder);

// What a copy holds, read without writing to it.
struct Contents {
    bool readable = false;
    qint64 employees = 0;
    qint64 entries = 0; // the records of the attendance table
    QString problem;    // why it cannot be read, or why it is no copy of this program's files
};
// Each file is checked as the program checks a database file it opens: the tables and
// named indexes of its kind.
Contents readContents(const CopyFiles& copy);

// When a copy was made, as its line in the restore list begins: "13/12/2026 07:45:12".
QString stampText(const CopyName& copy);

// A copy's line in the restore list: "13/12/2026 07:45:12  Daily copy: 12 employees, 340
// attendance entries", "13/12/2026 03:45:12  Before a repair: Personnel.mdb, 12 employees",
// or "... Daily copy: cannot be read (why)".
QString lineText(const CopyName& copy, const Contents& contents);

// Puts the files of the copy in place of the live files they copy, in one step that either
// completes or is undone, also should the program stop midway (see RestoreJournal). A live
// path that is a link is restored into the file it names; a read-only file, a file that a
// screen of this program holds open or a copy that is not sound or not this program's is
// refused before anything is written. The live files are held locked against other
// programs' writes throughout, and a BeforeRestore copy of both is taken first (its folder
// goes to safetyCopy). False, with error set, when nothing was restored.
bool restore(const CopyFiles& copy, const QString& personnelDb, const QString& attendanceDb,
             const QString& backupsFolder, QString* safetyCopy, QString* error);

// Takes a restore that the program left midway when it stopped to its end, before any
// screen opens the files. message gets what the user is told (empty when there was none);
// false when it could not be done.
bool finishInterruptedRestore(const QString& backupsFolder, QString* message);

// Tests: called before each step of a restore that writes beside or over a live file,
// with the step and the file it writes (see RestoreJournal::setFaultHook). Text given back
// fails the step as a failed write would, with that text as the system's reason.
void setFaultHook(std::function<QString(const QString& step, const QString& target)> hook);

} // namespace DailyCopies
