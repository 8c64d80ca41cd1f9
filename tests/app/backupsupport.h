#pragma once

// What the tests of the daily copies and the restore share: a clock of their own, the
// Backups folder and its entries, and a start of the program.

#include "app/personnelmenu.h"
#include "store/dailycopies.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>

namespace BackupSupport {

inline QDateTime at(const QString& stamp) {
    return QDateTime::fromString(stamp, "yyyyMMdd-hhmmss");
}

inline void setClock(const QString& stamp) {
    const QDateTime when = at(stamp);
    DailyCopies::setClock([when] { return when; });
}

inline QString backups(const TestInstall& install) {
    return install.path("Backups");
}

// Every entry of the Backups folder, hidden ones and links that lead nowhere too.
inline QStringList backupsEntries(const TestInstall& install) {
    return QDir(backups(install))
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The program started and its main window shown, then ended.
inline bool start(const TestInstall& install) {
    PersonnelMenu menu(install.dir());
    return TestSupport::showActive(&menu);
}

} // namespace BackupSupport
