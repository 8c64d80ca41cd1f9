#include "store/restorejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RestoreJournal {

namespace {

const QString kUndo = QStringLiteral("undo");
const QString kFinish = QStringLiteral("finish");

std::function<QString(const QString&, const QString&)>& faultHook() {
    static std::function<QString(const QString&, const QString&)> hook;
    return hook;
}

// Runs before each step: false, with the reason, when a test fails the step.
bool may(const QString& step, const QString& target, QString* why) {
    const QString refusal = faultHook() ? faultHook()(step, target) : QString();
    if (refusal.isEmpty()) return true;
    *why = refusal;
    return false;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString temporaryOf(const QString& live) {
    return live + QStringLiteral(".restoring");
}

QString keptOf(const QString& live) {
    return live + QStringLiteral(".before-restore");
}

bool exists(const QString& path) {
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0;
}

bool renameStep(const QString& step, const QString& from, const QString& to, QString* why) {
    if (!may(step, to, why)) return false;
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0) return true;
    *why = systemError();
    return false;
}

// Removes a name; one that is not there is no failure.
bool removeStep(const QString& path, QString* why) {
    if (!exists(path)) return true;
    if (!may(QStringLiteral("remove"), path, why)) return false;
    if (::unlink(encoded(path).constData()) == 0 || errno == ENOENT) return true;
    *why = systemError();
    return false;
}

bool syncStep(int fd, const QString& path, QString* why) {
    if (!may(QStringLiteral("sync"), path, why)) return false;
    if (::fsync(fd) == 0) return true;
    *why = systemError();
    return false;
}

// Makes the names in the folder lasting, as the files' contents are.
bool syncFolder(const QString& folder, QString* why) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = systemError();
        return false;
    }
    const bool synced = syncStep(fd, folder, why);
    ::close(fd);
    return synced;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The folders of the live files, each once.
QStringList foldersOf(const QStringList& lives) {
    QStringList folders;
    for (const QString& live : lives)
        if (!folders.contains(folderOf(live))) folders << folderOf(live);
    return folders;
}

bool syncFolders(const QStringList& lives, QString* why) {
    for (const QString& folder : foldersOf(lives))
        if (!syncFolder(folder, why)) return false;
    return true;
}

// Writes all of data to fd; false with the system's reason when it cannot.
bool writeAll(int fd, const char* data, qint64 size, QString* why) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            *why = written < 0 ? systemError() : QString::fromLocal8Bit(std::strerror(ENOSPC));
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// A new file at target holding bytes read by fill, synced before it is closed; with the
// owner and permissions of like when given, so that a file put in another's place keeps
// what the user set on it. On failure no target is left.
bool writeFile(const QString& step, const QString& target, const QString& like,
               const std::function<bool(int fd, QString* why)>& fill, QString* why) {
    if (!may(step, target, why)) return false;
    const int fd = ::open(encoded(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = systemError();
        return false;
    }
    bool written = fill(fd, why);
    struct stat info {};
    if (written && !like.isEmpty() && ::stat(encoded(like).constData(), &info) == 0) {
        [[maybe_unused]] const int owned =
            ::fchown(fd, info.st_uid, info.st_gid); // only root may give a file away
        if (::fchmod(fd, info.st_mode & 07777) != 0) {
            *why = systemError();
            written = false;
        }
    }
    written = written && syncStep(fd, target, why);
    if (::close(fd) != 0 && written) {
        *why = systemError();
        written = false;
    }
    if (!written) ::unlink(encoded(target).constData());
    return written;
}

bool copyInto(const QString& step, const QString& source, const QString& target, const QString& like,
              QString* why) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return false;
    }
    return writeFile(
        step, target, like,
        [&in](int fd, QString* reason) {
            QByteArray chunk;
            while (!(chunk = in.read(1 << 20)).isEmpty())
                if (!writeAll(fd, chunk.constData(), chunk.size(), reason)) return false;
            if (in.error() == QFileDevice::NoError) return true;
            *reason = in.errorString();
            return false;
        },
        why);
}

QString journalPath(const QString& backupsFolder) {
    return QDir(backupsFolder).filePath(kJournalFile);
}

QString journalDraft(const QString& backupsFolder) {
    return journalPath(backupsFolder) + QStringLiteral(".new");
}

// The journal replaced whole: written and synced under a passing name, then renamed over
// the journal and its folder synced, so that a journal is always one whole state.
bool writeJournal(const QString& backupsFolder, const QString& state, const QStringList& lives,
                  QString* why) {
    QJsonObject journal;
    journal.insert(QStringLiteral("state"), state);
    journal.insert(QStringLiteral("files"), QJsonArray::fromStringList(lives));
    const QByteArray text = QJsonDocument(journal).toJson();
    const QString draft = journalDraft(backupsFolder);
    return writeFile(
               QStringLiteral("journal"), draft, QString(),
               [&text](int fd, QString* reason) {
                   return writeAll(fd, text.constData(), text.size(), reason);
               },
               why) &&
           renameStep(QStringLiteral("rename"), draft, journalPath(backupsFolder), why) &&
           syncFolder(backupsFolder, why);
}

bool removeJournal(const QString& backupsFolder, QString* why) {
    return removeStep(journalPath(backupsFolder), why) && syncFolder(backupsFolder, why);
}

// Every copy renamed over its live file, then the files kept beside them removed. A copy
// that is no longer beside its file was renamed over it already.
bool finish(const QStringList& lives, const QString& backupsFolder, QString* why) {
    for (const QString& live : lives)
        if (exists(temporaryOf(live)) && !renameStep(QStringLiteral("rename"), temporaryOf(live), live, why))
            return false;
    if (!syncFolders(lives, why)) return false;
    for (const QString& live : lives)
        if (!removeStep(keptOf(live), why)) return false;
    return removeJournal(backupsFolder, why);
}

// Every live file as it was: a copy still beside its file goes; where the copy was renamed
// over the file already, the file kept beside it is put back. (A kept name of a file whose
// copy is still beside it names the live file itself.)
bool undo(const QStringList& lives, const QString& backupsFolder, QString* why) {
    for (const QString& live : lives) {
        if (exists(temporaryOf(live))) {
            if (!removeStep(keptOf(live), why) || !removeStep(temporaryOf(live), why)) return false;
        } else if (exists(keptOf(live)) && !renameStep(QStringLiteral("put back"), keptOf(live), live, why)) {
            return false;
        }
    }
    return syncFolders(lives, why) && removeJournal(backupsFolder, why);
}

// Only one restore at a time works on a Backups folder: another one, or the start of
// another copy of the program that finds the journal, waits until it is done.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

} // namespace

Result replace(const QList<Replacement>& files, const QString& backupsFolder, QString* error) {
    const FolderLock lock(backupsFolder);
    QStringList lives;
    for (const Replacement& file : files)
        lives << file.live;
    QString why;
    // the journal first: from here on, a stop midway is undone at the next start
    if (!writeJournal(backupsFolder, kUndo, lives, &why)) {
        ::unlink(encoded(journalDraft(backupsFolder)).constData());
        *error = QStringLiteral("The restore could not be begun in \"%1\": %2").arg(backupsFolder, why);
        return Result::AsBefore;
    }
    const auto giveUp = [&](const QString& message) {
        QString left;
        if (!undo(lives, backupsFolder, &left))
            *error = QStringLiteral("%1. What was written beside the files could not all be removed (%2); "
                                    "the program removes it at its next start.")
                         .arg(message, left);
        else
            *error = message;
        return Result::AsBefore;
    };
    // each copy whole beside its live file, and each live file under a second name
    for (const Replacement& file : files)
        if (!copyInto(QStringLiteral("copy"), file.source, temporaryOf(file.live), file.live, &why))
            return giveUp(
                QStringLiteral("The copy could not be written beside \"%1\": %2").arg(file.live, why));
    for (const Replacement& file : files) {
        const QString kept = keptOf(file.live);
        if (!removeStep(kept, &why) || !may(QStringLiteral("keep"), kept, &why))
            return giveUp(QStringLiteral("\"%1\" could not be kept beside it: %2").arg(file.live, why));
        // where the folder allows no second name, a copy of the file: the file is held
        // against writes, so the copy is the file as it is
        if (::link(encoded(file.live).constData(), encoded(kept).constData()) != 0 &&
            !copyInto(QStringLiteral("keep"), file.live, kept, file.live, &why))
            return giveUp(QStringLiteral("\"%1\" could not be kept beside it: %2").arg(file.live, why));
    }
    if (!syncFolders(lives, &why))
        return giveUp(QStringLiteral("The copy could not be made lasting beside the files: %1").arg(why));
    // once the journal may say "finish", it says "undo" again before anything is put back,
    // so that the program stopping meanwhile cannot finish a restore half undone
    const auto backOut = [&](const QString& failed, const QString& outcome) {
        QString back;
        if (!writeJournal(backupsFolder, kUndo, lives, &back) || !undo(lives, backupsFolder, &back)) {
            *error = QStringLiteral("%1. The files could not yet be put back as they were (%2); the program "
                                    "finishes the restore at its next start.")
                         .arg(failed, back);
            return Result::Unfinished;
        }
        *error = failed + outcome;
        return Result::AsBefore;
    };
    // the step that decides: from here on, a stop midway is finished at the next start
    if (!writeJournal(backupsFolder, kFinish, lives, &why))
        return backOut(
            QStringLiteral("The restore could not be recorded in \"%1\": %2").arg(backupsFolder, why),
            QString());
    for (qsizetype i = 0; i < lives.size(); ++i)
        if (!renameStep(QStringLiteral("rename"), temporaryOf(lives[i]), lives[i], &why))
            return backOut(
                QStringLiteral("\"%1\" could not be replaced: %2").arg(lives[i], why),
                i == 0 ? QString()
                       : QStringLiteral(". \"%1\", replaced already, has been put back.").arg(lives[0]));
    // the restore is done; what is left is tidying, which the next start finishes should it
    // fail here
    finish(lives, backupsFolder, &why);
    return Result::Done;
}

bool recover(const QString& backupsFolder, Outcome* outcome, QString* error) {
    *outcome = Outcome::None;
    const QString path = journalPath(backupsFolder);
    if (!exists(path) && !exists(journalDraft(backupsFolder))) return true;
    const FolderLock lock(backupsFolder);
    QString why;
    // a journal being written when the program stopped never took effect
    if (!removeStep(journalDraft(backupsFolder), &why)) {
        *error = QStringLiteral("\"%1\" could not be removed: %2").arg(journalDraft(backupsFolder), why);
        return false;
    }
    if (!exists(path)) return true; // another copy of the program took it to its end meanwhile
    QFile file(path);
    const QJsonDocument journal =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    const QString state = journal.object().value(QStringLiteral("state")).toString();
    QStringList lives;
    for (const QJsonValue& live : journal.object().value(QStringLiteral("files")).toArray())
        lives << live.toString();
    if ((state != kUndo && state != kFinish) || lives.isEmpty() || lives.contains(QString())) {
        *error =
            QStringLiteral("The record \"%1\" of a restore that stopped midway cannot be read; the database "
                           "files are left as they are.")
                .arg(path);
        return false;
    }
    const bool forward = state == kFinish;
    if (!(forward ? finish(lives, backupsFolder, &why) : undo(lives, backupsFolder, &why))) {
        *error = QStringLiteral("A restore that stopped midway could not be %1: %2")
                     .arg(forward ? QStringLiteral("finished") : QStringLiteral("undone"), why);
        return false;
    }
    *outcome = forward ? Outcome::Finished : Outcome::Undone;
    return true;
}

void setFaultHook(std::function<QString(const QString& step, const QString& target)> hook) {
    faultHook() = std::move(hook);
}

} // namespace RestoreJournal
