#pragma once

#include "app/maintenancescreen.h"

// Repairs both database files in place, personnel first, with a dated safety copy of
// each in the installation folder's Backups folder.
class StavrelRepair : public MaintenanceScreen {
    Q_OBJECT
public:
    explicit StavrelRepair(const QString& installDir);

private:
    void actionRepair();
};
