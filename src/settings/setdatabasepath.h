#pragma once

#include "widgets/screen.h"

class QLabel;

// When the installation folder's path files name database files that do not exist while
// the folder holds its own, says so once and offers to point them at the folder's own
// files (a folder copied from another place, or opened with another data folder).
void offerOwnDatabases(const QString& installDir);

// Shows the two database paths of AttendancePos.ini and PersonnelPos.ini and changes
// either through the open-file dialog; "Server..." points both at one database on a
// server instead, whose URI the screen then shows in place of the paths. Every screen
// takes a new path at its next activation.
class SetDatabasePath : public Screen {
    Q_OBJECT
public:
    explicit SetDatabasePath(const QString& installDir);

protected:
    void activate() override;

private:
    void changeAttendance();
    void changePersonnel();
    void chooseServer();
    void change(QLabel* pathLabel, const QString& fileName, const QString& settingsFile);

    QLabel* m_attendancePath;
    QLabel* m_personnelPath;
};
