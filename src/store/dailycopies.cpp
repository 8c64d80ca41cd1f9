#include "store/dailycopies.h"

#include "store/officeaccess.h"

#include "core/applocale.h"
#include "store/database.h"
#include "store/maintenance.h"
#include "store/officeaccess.h"
#include "store/postgresql/pghandle.h"
#include "store/restorejournal.h"
#include "store/safetycopies.h"
#include "store/schema.h"
#include "store/serverpassword.h"
#include "store/sqlite/sqlitehandle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

namespace DailyCopies {

namespace {

// How often a copy waits for another program's write to end before it gives up.
constexpr int kBusyTries = 50;
const QString kStampFormat = QStringLiteral("yyyyMMdd-hhmmss");

std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> own;
    return own;
}

QString prefixOf(Kind kind) {
    return kind == Kind::Daily ? QStringLiteral("Daily") : QStringLiteral("BeforeRestore");
}

const QRegularExpression& namePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(Daily|BeforeRestore)-(\\d{8}-\\d{6})(?:-([1-9]\\d{0,5}))?$"));
    return pattern;
}

// A copy still being written: a dot, the name it is to get, ".partial-" and the writing
// program's process id.
const QRegularExpression& partialPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(?:Daily|BeforeRestore)-(\\d{8})-\\d{6}(?:-\\d+)?\\.partial-\\d+$"));
    return pattern;
}

bool olderFirst(const CopyName& a, const CopyName& b) {
    if (a.when != b.when) return a.when < b.when;
    if (a.serial != b.serial) return a.serial < b.serial;
    return a.name < b.name;
}

// The folders in folder; a link is never one of them, even where it leads to a folder.
QStringList subfolders(const QString& folder, bool withHidden) {
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (withHidden) filters |= QDir::Hidden;
    return QDir(folder).entryList(filters, QDir::Name);
}

// Removes a folder the program made, with everything in it. A link, at its top or inside,
// is removed as a link: nothing it leads to is touched.
void removeTree(const QString& path) {
    std::error_code code;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), code);
}

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Opens a live database file to copy it or to hold it against other programs' writes. A
// missing file is never made; a file that a program left half-written when it stopped is
// put right by the engine at the first read, as every connection to it does.
Sqlite::Db openLive(const QString& path, QString* error) {
    QString message;
    bool byEngine = false;
    Sqlite::Db db = Sqlite::openExisting(path, SQLITE_OPEN_READWRITE, &message, nullptr, &byEngine);
    if (!db)
        *error = byEngine
                     ? QStringLiteral("The database file \"%1\" could not be opened: %2").arg(path, message)
                     : message;
    return db;
}

// Opens a file of a copy to read it, never to write to it. Null when it cannot be opened,
// with the engine's message in message; null with empty text when no file is there.
Sqlite::Db openCopy(const QString& path, QString* message) {
    message->clear();
    if (!QFileInfo(path).isFile()) return nullptr;
    Sqlite::Db db = Sqlite::open(path, SQLITE_OPEN_READONLY, message);
    if (db) Sqlite::harden(db.get());
    return db;
}

// Copies the pages of source into a new file at target through the engine's online
// backup: one state of the file, whatever other programs write meanwhile.
bool backupInto(sqlite3* source, const QString& sourcePath, const QString& target, QString* error) {
    QString message;
    const Sqlite::Db copy = Sqlite::open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &message);
    if (!copy) {
        *error = QStringLiteral("The copy \"%1\" could not be made: %2").arg(target, message);
        return false;
    }
    Sqlite::Backup backup(sqlite3_backup_init(copy.get(), "main", source, "main"));
    if (!backup) {
        *error = QStringLiteral("The database file \"%1\" could not be copied: %2")
                     .arg(sourcePath, engineMessage(copy.get()));
        return false;
    }
    // another program's write: wait for its end a while, as any reader of the file does
    int rc = SQLITE_OK;
    for (int tries = 0;; ++tries) {
        rc = sqlite3_backup_step(backup.get(), -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || tries >= kBusyTries) break;
        sqlite3_sleep(100);
    }
    const int finished = sqlite3_backup_finish(backup.release());
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QStringLiteral("The database file \"%1\" could not be copied: %2")
                     .arg(sourcePath, QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished)));
        return false;
    }
    return true;
}

// Renames from to to, replacing a file there in one step.
bool renameOver(const QString& from, const QString& to, QString* why) {
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (!code) return true;
    *why = QString::fromLocal8Bit(code.message());
    return false;
}

// Makes the names given in the folder lasting, as the files' contents are.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies that a program began on an earlier day and never finished: it stopped midway.
void removeLeftovers(const QString& backupsFolder) {
    const QString today = now().date().toString(QStringLiteral("yyyyMMdd"));
    for (const QString& name : subfolders(backupsFolder, true)) {
        const auto match = partialPattern().match(name);
        if (match.hasMatch() && match.captured(1) < today) removeTree(QDir(backupsFolder).filePath(name));
    }
}

void prune(const QString& backupsFolder, Kind kind) {
    for (const QString& name : toPrune(trusted(folderNames(backupsFolder), now()), kind))
        removeTree(QDir(backupsFolder).filePath(name));
}

// The copy's file is a sound database file of the system: it passes the engine's check.
bool soundCopy(const QString& path, QString* why) {
    QString message;
    const Sqlite::Db db = openCopy(path, &message);
    if (!db) {
        *why = message.isEmpty() ? QStringLiteral("\"%1\" is missing.").arg(path) : message;
        return false;
    }
    QStringList verdict;
    bool prepared = false;
    Sqlite::runCheck(db.get(), "quick_check", &verdict, &prepared);
    if (!verdict.isEmpty() && verdict.first() == QLatin1String("ok")) return true;
    *why = verdict.isEmpty() ? engineMessage(db.get()) : verdict.first();
    return false;
}

// Why the file is no database file of this program of the kind: it lacks a table or named
// index that the program needs, as its screens find when they open it. Empty text when it
// is one.
QString notOfThisProgram(const QString& path, Schema::File kind) {
    try {
        const std::shared_ptr<Connection> connection = Store::connection(DataSource::file(kind, path));
        const QString schema = connection->schemaOf(kind);
        for (const QString& table : Schema::tables(kind))
            connection->table(table, schema);
        for (const Schema::Index& index : Schema::indexes(kind))
            connection->indexColumn(index.name, index.table, schema);
    } catch (const StoreError& e) {
        return e.message();
    }
    return {};
}

// A file of a copy: where it is, the live file it copies, and what the list counts of it.
struct CopyFile {
    QString path;
    QString name; // kPersonnelFile or kAttendanceFile
    Schema::File kind;
    QString table;
};

QList<CopyFile> filesIn(const CopyFiles& copy) {
    QList<CopyFile> files;
    if (!copy.personnel.isEmpty())
        files.append({copy.personnel, kPersonnelFile, Schema::File::Personnel, QStringLiteral("Personnel")});
    if (!copy.attendance.isEmpty())
        files.append(
            {copy.attendance, kAttendanceFile, Schema::File::Attendance, QStringLiteral("Attendance")});
    return files;
}

} // namespace

QString folderName(Kind kind, const QDateTime& when, int serial) {
    QString name = prefixOf(kind) + QLatin1Char('-') + when.toString(kStampFormat);
    if (serial > 1) name += QLatin1Char('-') + QString::number(serial);
    return name;
}

std::optional<CopyName> parseName(const QString& name) {
    const auto match = namePattern().match(name);
    if (!match.hasMatch()) return std::nullopt;
    CopyName copy;
    copy.name = name;
    copy.kind = match.captured(1) == QLatin1String("Daily") ? Kind::Daily : Kind::BeforeRestore;
    copy.when = QDateTime::fromString(match.captured(2), kStampFormat);
    if (!copy.when.isValid()) return std::nullopt;
    copy.serial = match.hasCaptured(3) ? match.captured(3).toInt() : 1;
    return copy;
}

QList<CopyName> newestFirst(const QStringList& names) {
    QList<CopyName> copies;
    for (const QString& name : names)
        if (const auto copy = parseName(name)) copies << *copy;
    std::sort(copies.begin(), copies.end(),
              [](const CopyName& a, const CopyName& b) { return olderFirst(b, a); });
    return copies;
}

QStringList toPrune(const QStringList& names, Kind kind, int keep) {
    QStringList out;
    qsizetype newer = 0;
    for (const CopyName& copy : newestFirst(names))
        if (copy.kind == kind && newer++ >= keep) out.prepend(copy.name);
    return out;
}

bool hasDailyCopyOf(const QStringList& names, const QDate& day) {
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        const auto copy = parseName(name);
        return copy && copy->kind == Kind::Daily && copy->when.date() == day;
    });
}

QStringList trusted(const QStringList& names, const QDateTime& now) {
    QStringList out;
    for (const QString& name : names)
        if (const auto copy = parseName(name); copy && copy->when <= now) out << name;
    return out;
}

QStringList strangers(const QString& backupsFolder) {
    QStringList out;
    const QDateTime when = now();
    const QStringList entries =
        QDir(backupsFolder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries) {
        const auto copy = parseName(name);
        if (!copy && !partialPattern().match(name).hasMatch()) continue;
        if (QFileInfo(QDir(backupsFolder).filePath(name)).isSymLink())
            out << QStringLiteral("%1: a link, not a copy made by the program").arg(name);
        else if (copy && copy->when > when)
            out << QStringLiteral("%1: dated in the future").arg(name);
    }
    return out;
}

void setClock(std::function<QDateTime()> clock) {
    DailyCopies::clock() = std::move(clock);
}

QDateTime now() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QStringList folderNames(const QString& backupsFolder) {
    return subfolders(backupsFolder, false);
}

namespace {

// Makes a copy of the kind in backupsFolder (made when missing): fill writes the copy's
// files into a folder of a passing name, which gets the copy's name only when fill has
// written them whole; then the kind's copies beyond the newest fourteen go. A fill that
// fails leaves nothing behind.
QString makeWith(Kind kind, const QString& backupsFolder,
                 const std::function<bool(const QString& folder, QString* error)>& fill, QString* error) {
    if (!QDir().mkpath(backupsFolder)) {
        *error = QStringLiteral("The folder \"%1\" could not be made.").arg(backupsFolder);
        return {};
    }
    removeLeftovers(backupsFolder);
    const QDateTime when = now();
    const QDir folder(backupsFolder);
    const QString partial = folder.filePath(
        QStringLiteral(".%1.partial-%2").arg(folderName(kind, when)).arg(QCoreApplication::applicationPid()));
    removeTree(partial);
    if (!QDir().mkdir(partial)) {
        *error = QStringLiteral("The folder \"%1\" could not be made.").arg(partial);
        return {};
    }
    // a copy that fails midway leaves nothing behind
    struct Discard {
        QString path;
        ~Discard() {
            if (!path.isEmpty()) removeTree(path);
        }
    } discard{partial};
    if (!fill(partial, error)) return {};
    // the copy gets its name only now that its files are whole
    for (int serial = 1; serial <= 100; ++serial) {
        const QString target = folder.filePath(folderName(kind, when, serial));
        if (QFileInfo::exists(target)) continue;
        QString why;
        if (!renameOver(partial, target, &why)) {
            if (QFileInfo::exists(target)) continue; // another program took the name meanwhile
            *error = QStringLiteral("The copy could not be named \"%1\": %2").arg(target, why);
            return {};
        }
        discard.path.clear();
        syncFolder(backupsFolder);
        prune(backupsFolder, kind);
        return target;
    }
    *error = QStringLiteral("The folder \"%1\" holds too many copies of this second.").arg(backupsFolder);
    return {};
}

// How long pg_dump may take before the copy is given up.
constexpr int kDumpMilliseconds = 10 * 60 * 1000;

// The connection string a child process gets on its command line: the office's, without
// any password, with the connect timeout of the program's own connections.
QString childConnection(const QString& conninfo) {
    QString text = Pg::displayText(conninfo);
    if (!text.contains(QLatin1String("connect_timeout=")))
        text += QStringLiteral(" connect_timeout=%1").arg(Pg::kConnectTimeoutSeconds);
    return text.trimmed();
}

bool dumpInto(const QString& program, const QString& conninfo, const QString& folder, QString* error) {
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // the password reaches pg_dump through its environment alone, never its command line
    environment.remove(QStringLiteral("PGPASSWORD"));
    const QString password = ServerPassword::forChildProcess(conninfo);
    if (!password.isEmpty()) environment.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(environment);
    dump.setStandardInputFile(QProcess::nullDevice());
    dump.start(program, dumpArguments(conninfo, QDir(folder).filePath(kServerDumpFile)));
    if (!dump.waitForStarted()) {
        *error = QStringLiteral("pg_dump could not be started: %1").arg(dump.errorString());
        return false;
    }
    if (!dump.waitForFinished(kDumpMilliseconds)) {
        dump.kill();
        dump.waitForFinished();
        *error = QStringLiteral("pg_dump did not finish within %1 minutes and was stopped.")
                     .arg(kDumpMilliseconds / 60000);
        return false;
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        *error = QStringLiteral("pg_dump failed (exit code %1).%2")
                     .arg(dump.exitCode())
                     .arg(said.isEmpty() ? QString() : QStringLiteral("\n\n") + said);
        return false;
    }
    // the dump's bytes are lasting before the copy gets its name
    QFile written(QDir(folder).filePath(kServerDumpFile));
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0) {
        *error =
            QStringLiteral("pg_dump's file \"%1\" could not be written to the disk.").arg(written.fileName());
        return false;
    }
    return true;
}

} // namespace

QString make(Kind kind, const QString& personnelDb, const QString& attendanceDb, const QString& backupsFolder,
             QString* error) {
    return makeWith(
        kind, backupsFolder,
        [&](const QString& partial, QString* error) {
            for (const auto& [live, name] :
                 {std::pair{personnelDb, kPersonnelFile}, std::pair{attendanceDb, kAttendanceFile}}) {
                const Sqlite::Db source = openLive(live, error);
                if (!source || !backupInto(source.get(), live, QDir(partial).filePath(name), error))
                    return false;
            }
            return true;
        },
        error);
}

QStringList dumpArguments(const QString& conninfo, const QString& target) {
    // the program's own schema too (who may see which department); the dump reads through
    // row security as the administrator who makes it, who sees every record
    return {QStringLiteral("-Fc"),
            QStringLiteral("--no-password"),
            QStringLiteral("--enable-row-security"),
            QStringLiteral("--schema=") + Schema::serverSchema(Schema::File::Personnel),
            QStringLiteral("--schema=") + Schema::serverSchema(Schema::File::Attendance),
            QStringLiteral("--schema=") + QString::fromLatin1(OfficeAccess::kSchema),
            QStringLiteral("--file=") + target,
            QStringLiteral("--dbname=") + childConnection(conninfo)};
}

QString makeServer(Kind kind, const QString& conninfo, const QString& backupsFolder, QString* error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty()) {
        *error = QStringLiteral("pg_dump, which copies a database of the server, is not installed here (it "
                                "is not on the PATH). Debian's package postgresql-client holds it.");
        return {};
    }
    return makeWith(
        kind, backupsFolder,
        [&](const QString& partial, QString* error) { return dumpInto(program, conninfo, partial, error); },
        error);
}

bool makeServerDailyIfDue(const QString& conninfo, const QString& backupsFolder, QString* made,
                          QString* error) {
    made->clear();
    if (hasDailyCopyOf(trusted(folderNames(backupsFolder), now()), now().date())) return true;
    *made = makeServer(Kind::Daily, conninfo, backupsFolder, error);
    return !made->isEmpty();
}

QString serverDumpOf(const CopyName& copy, const QString& backupsFolder) {
    return QDir(QDir(backupsFolder).filePath(copy.name)).filePath(kServerDumpFile);
}

QList<CopyName> serverCopies(const QString& backupsFolder) {
    QList<CopyName> copies;
    for (const CopyName& copy : newestFirst(folderNames(backupsFolder)))
        if (QFileInfo(serverDumpOf(copy, backupsFolder)).isFile()) copies << copy;
    return copies;
}

QString serverLineText(const CopyName& copy, qint64 bytes) {
    const QString kind =
        copy.kind == Kind::Daily ? QStringLiteral("Daily copy") : QStringLiteral("Before a restore");
    return QStringLiteral("%1  %2 of the office's database: %3, %4 bytes")
        .arg(stampText(copy), kind, kServerDumpFile, QString::number(bytes));
}

QString shellQuoted(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    if (plain.match(word).hasMatch()) return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString restoreCommand(const QString& conninfo, const QString& dumpFile) {
    return QStringLiteral("pg_restore --clean --if-exists -d %1 %2")
        .arg(shellQuoted(Pg::displayText(conninfo)), shellQuoted(dumpFile));
}

bool makeDailyIfDue(const QString& personnelDb, const QString& attendanceDb, const QString& backupsFolder,
                    QString* made, QString* error) {
    made->clear();
    if (hasDailyCopyOf(trusted(folderNames(backupsFolder), now()), now().date())) return true;
    *made = make(Kind::Daily, personnelDb, attendanceDb, backupsFolder, error);
    return !made->isEmpty();
}

QList<CopyName> repairCopies(const QStringList& fileNames, const QString& personnelDb,
                             const QString& attendanceDb) {
    QList<CopyName> copies;
    for (const QString& name : fileNames)
        for (const auto& [live, file] :
             {std::pair{personnelDb, kPersonnelFile}, std::pair{attendanceDb, kAttendanceFile}}) {
            const QDateTime when = live.isEmpty() ? QDateTime() : SafetyCopies::copyTime(live, name);
            if (!when.isValid()) continue;
            copies.append({name, Kind::BeforeRepair, when, 1, file});
            break;
        }
    return copies;
}

QList<CopyName> restorable(const QString& backupsFolder, const QString& personnelDb,
                           const QString& attendanceDb) {
    QList<CopyName> copies = newestFirst(folderNames(backupsFolder));
    copies << repairCopies(QDir(backupsFolder).entryList(QDir::Files, QDir::Name), personnelDb, attendanceDb);
    std::stable_sort(copies.begin(), copies.end(),
                     [](const CopyName& a, const CopyName& b) { return olderFirst(b, a); });
    return copies;
}

CopyFiles filesOf(const CopyName& copy, const QString& backupsFolder) {
    const QString path = QDir(backupsFolder).filePath(copy.name);
    if (copy.kind != Kind::BeforeRepair)
        return {QDir(path).filePath(kPersonnelFile), QDir(path).filePath(kAttendanceFile)};
    return copy.file == kPersonnelFile ? CopyFiles{path, {}} : CopyFiles{{}, path};
}

Contents readContents(const CopyFiles& copy) {
    Contents contents;
    for (const CopyFile& file : filesIn(copy)) {
        QString message;
        const Sqlite::Db db = openCopy(file.path, &message);
        if (!db && message.isEmpty()) {
            contents.problem = QStringLiteral("%1 is missing").arg(file.name);
            return contents;
        }
        int rc = SQLITE_OK;
        if (db) {
            const Sqlite::Statement reading = Sqlite::prepare(
                db.get(), QStringLiteral("SELECT count(*) FROM sqlite_master"), &message, &rc);
            if (rc == SQLITE_OK && sqlite3_step(reading.get()) != SQLITE_ROW) {
                message = engineMessage(db.get());
                rc = SQLITE_ERROR;
            }
        }
        if (!db || rc != SQLITE_OK) {
            contents.problem = QStringLiteral("%1: %2").arg(file.name, message);
            return contents;
        }
        // the copy's own name in the list says which copy it is: the file's name is enough
        contents.problem = notOfThisProgram(file.path, file.kind).replace(file.path, file.name);
        if (!contents.problem.isEmpty()) return contents;
        const Sqlite::Statement counting =
            Sqlite::prepare(db.get(), QStringLiteral("SELECT count(*) FROM ") + file.table, &message, &rc);
        if (rc != SQLITE_OK || sqlite3_step(counting.get()) != SQLITE_ROW) {
            contents.problem =
                QStringLiteral("%1: %2").arg(file.name, rc == SQLITE_OK ? engineMessage(db.get()) : message);
            return contents;
        }
        (file.kind == Schema::File::Personnel ? contents.employees : contents.entries) =
            sqlite3_column_int64(counting.get(), 0);
    }
    contents.readable = true;
    return contents;
}

QString stampText(const CopyName& copy) {
    return AppLocale::dateText(copy.when.date()) + QLatin1Char(' ') +
           copy.when.time().toString(QStringLiteral("hh:mm:ss"));
}

QString lineText(const CopyName& copy, const Contents& contents) {
    const QString stamp = stampText(copy);
    const QLocale locale = AppLocale::locale();
    const auto counted = [&locale](qint64 count, const QString& one, const QString& many) {
        return locale.toString(count) + QLatin1Char(' ') + (count == 1 ? one : many);
    };
    const QString employees =
        counted(contents.employees, QStringLiteral("employee"), QStringLiteral("employees"));
    const QString entries =
        counted(contents.entries, QStringLiteral("attendance entry"), QStringLiteral("attendance entries"));
    if (copy.kind == Kind::BeforeRepair) {
        const QString what = QStringLiteral("%1  Before a repair: %2").arg(stamp, copy.file);
        if (!contents.readable) return QStringLiteral("%1: cannot be read (%2)").arg(what, contents.problem);
        return QStringLiteral("%1, %2").arg(what, copy.file == kPersonnelFile ? employees : entries);
    }
    const QString kind =
        copy.kind == Kind::Daily ? QStringLiteral("Daily copy") : QStringLiteral("Before a restore");
    if (!contents.readable)
        return QStringLiteral("%1  %2: cannot be read (%3)").arg(stamp, kind, contents.problem);
    return QStringLiteral("%1  %2: %3, %4").arg(stamp, kind, employees, entries);
}

bool restore(const CopyFiles& copy, const QString& personnelDb, const QString& attendanceDb,
             const QString& backupsFolder, QString* safetyCopy, QString* error) {
    safetyCopy->clear();
    const auto nothing = [error](const QString& why) {
        *error = QStringLiteral("Nothing was restored; the database files are as they were. %1").arg(why);
        return false;
    };
    struct File {
        CopyFile copied;
        QString live;
        Sqlite::Db lock;
    };
    std::vector<File> files;
    for (const CopyFile& copied : filesIn(copy))
        files.push_back({copied, copied.kind == Schema::File::Personnel ? personnelDb : attendanceDb, {}});
    if (files.empty()) return nothing(QStringLiteral("The copy holds no database file."));
    for (const File& f : files)
        if (f.live.isEmpty()) return nothing(QStringLiteral("No database file is named in the settings."));
    const QString personnelFile = QFileInfo(personnelDb).canonicalFilePath();
    if (!personnelFile.isEmpty() && personnelFile == QFileInfo(attendanceDb).canonicalFilePath())
        return nothing(QStringLiteral("Both database paths name the file \"%1\".").arg(personnelDb));
    // the engine needs the files to itself: no screen of this program may hold them open
    for (const File& f : files)
        if (const QString refusal = Maintenance::inUseRefusal(f.live); !refusal.isEmpty())
            return nothing(refusal);
    // a restore that an earlier run left midway is taken to its end first
    QString why;
    if (!finishInterruptedRestore(backupsFolder, &why) && !why.isEmpty()) return nothing(why);
    for (const File& f : files) {
        if (!soundCopy(f.copied.path, &why))
            return nothing(QStringLiteral("The copy \"%1\" cannot be used: %2").arg(f.copied.path, why));
        if (const QString foreign = notOfThisProgram(f.copied.path, f.copied.kind); !foreign.isEmpty())
            return nothing(QStringLiteral("The copy \"%1\" cannot be used: %2").arg(f.copied.path, foreign));
    }

    // no other program writes to the files until they are replaced: each is held with the
    // engine's write lock, which also puts right a file that a program left half-written
    QList<RestoreJournal::Replacement> replacements;
    for (File& f : files) {
        f.lock = openLive(f.live, &why);
        if (!f.lock) return nothing(why);
        // a file that may not be written is not replaced either; as root, the engine writes
        // to any file, so its permissions decide
        const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (sqlite3_db_readonly(f.lock.get(), "main") == 1 || !(QFile::permissions(f.live) & writable))
            return nothing(Maintenance::readOnlyRefusal(f.live, QStringLiteral("restored")));
        if (sqlite3_exec(f.lock.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return nothing(
                QStringLiteral("The database file \"%1\" could not be held against other programs' "
                               "writes: %2")
                    .arg(f.live, engineMessage(f.lock.get())));
        // a path that is a link: the file it names is replaced, in its own folder
        replacements.append({f.copied.path, QFileInfo(f.live).canonicalFilePath()});
    }
    // the files as they are, first, so that the restore can itself be undone
    *safetyCopy = make(Kind::BeforeRestore, personnelDb, attendanceDb, backupsFolder, &why);
    if (safetyCopy->isEmpty())
        return nothing(QStringLiteral("The files in place could not be copied first: %1").arg(why));
    switch (RestoreJournal::replace(replacements, backupsFolder, &why)) {
    case RestoreJournal::Result::Done:
        return true;
    case RestoreJournal::Result::AsBefore:
        return nothing(why);
    case RestoreJournal::Result::Unfinished:
        break;
    }
    *error = QStringLiteral("The copy was restored in part only: %1 Both files as they were are in \"%2\".")
                 .arg(why, *safetyCopy);
    return false;
}

bool finishInterruptedRestore(const QString& backupsFolder, QString* message) {
    message->clear();
    RestoreJournal::Outcome outcome = RestoreJournal::Outcome::None;
    if (!RestoreJournal::recover(backupsFolder, &outcome, message)) return false;
    const QString stopped = QStringLiteral("A restore of the database files was left midway when the program "
                                           "stopped. ");
    if (outcome == RestoreJournal::Outcome::Undone)
        *message =
            stopped + QStringLiteral("It has been undone: the database files are as they were before it.");
    else if (outcome == RestoreJournal::Outcome::Finished)
        *message =
            stopped + QStringLiteral("It has been finished: the copy is in place of the database files.");
    return true;
}

void setFaultHook(std::function<QString(const QString& step, const QString& target)> hook) {
    RestoreJournal::setFaultHook(std::move(hook));
}

} // namespace DailyCopies
