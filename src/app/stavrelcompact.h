#pragma once

#include "app/maintenancescreen.h"

// Writes a compacted copy of each database file into the installation folder, under the
// fixed names CompactVersionPersonnel.mdb and CompactVersionAttendance.mdb; the live
// files stay as they are. An office on a database server has no files to compact: there
// the program's tables are vacuumed and analysed, and the server looks after its files.
class StavrelCompact : public MaintenanceScreen {
    Q_OBJECT
public:
    static const QString kPersonnelCopy;
    static const QString kAttendanceCopy;

    explicit StavrelCompact(const QString& installDir);

private:
    void compactDatabase();
    void vacuumServer(const DataSource& server);
};
