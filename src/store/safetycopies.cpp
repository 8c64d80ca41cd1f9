#include "store/safetycopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

namespace SafetyCopies {

namespace {

QString suffixPart(const QFileInfo& live) {
    return live.suffix().isEmpty() ? QString() : QLatin1Char('.') + live.suffix();
}

// Matches the copies of one live file and nothing else.
QRegularExpression copyPattern(const QString& liveFile) {
    const QFileInfo live(liveFile);
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(live.completeBaseName()) +
                              QStringLiteral("-(\\d{8}-\\d{6}-\\d{3})") +
                              QRegularExpression::escape(suffixPart(live)) + QLatin1Char('$'));
}

} // namespace

bool copyFile(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        *error = in.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

QString copyName(const QString& liveFile, const QDateTime& when) {
    const QFileInfo live(liveFile);
    return live.completeBaseName() + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")) +
           suffixPart(live);
}

QDateTime copyTime(const QString& liveFile, const QString& name) {
    const auto match = copyPattern(liveFile).match(name);
    return match.hasMatch() ? QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                            : QDateTime();
}

QString make(const QString& liveFile, const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder \"%1\" could not be made.").arg(folder);
        return {};
    }
    // copies a millisecond apart still get names of their own, in the order made
    QString target = QDir(folder).filePath(copyName(liveFile, QDateTime::currentDateTime()));
    while (QFileInfo::exists(target)) {
        QThread::msleep(1);
        target = QDir(folder).filePath(copyName(liveFile, QDateTime::currentDateTime()));
    }
    QString why;
    if (!copyFile(liveFile, target, &why)) {
        *error = QStringLiteral("The safety copy of \"%1\" could not be written to \"%2\": %3")
                     .arg(liveFile, folder, why);
        return {};
    }
    prune(liveFile, folder);
    return target;
}

void prune(const QString& liveFile, const QString& folder, int keep) {
    const QRegularExpression pattern = copyPattern(liveFile);
    QStringList copies;
    // a link named like a copy is not one the program made: it is neither counted nor removed
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names)
        if (pattern.match(name).hasMatch()) copies << name;
    // the dated names sort oldest first
    const QString live = QFileInfo(liveFile).canonicalFilePath();
    for (qsizetype i = 0; i + keep < copies.size(); ++i) {
        const QString copy = QDir(folder).filePath(copies[i]);
        if (QFileInfo(copy).canonicalFilePath() != live) QFile::remove(copy); // never the live file
    }
}

} // namespace SafetyCopies
