#pragma once

#include "app/maintenancescreen.h"

// Repairs both database files in place, personnel first, with a dated safety copy of
// each in the installation folder's Backups folder. An office on a database server has
// no files to repair: the screen says so and checks that every table and index is there.
class StavrelRepair : public MaintenanceScreen {
    Q_OBJECT
public:
    explicit StavrelRepair(const QString& installDir);

private:
    void actionRepair();
    void checkServer(const DataSource& server);
};
