#pragma once

#include "app/maintenancescreen.h"

// Writes a compacted copy of each database file into the installation folder, under the
// fixed names CompactVersionPersonnel.mdb and CompactVersionAttendance.mdb; the live
// files stay as they are.
class StavrelCompact : public MaintenanceScreen {
    Q_OBJECT
public:
    static const QString kPersonnelCopy;
    static const QString kAttendanceCopy;

    explicit StavrelCompact(const QString& installDir);

private:
    void compactDatabase();
};
