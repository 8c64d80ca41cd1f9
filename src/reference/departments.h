#pragma once

#include "reference/referencetablescreen.h"

// The departments of Attendance.mdb: department codes with their names, which the
// personnel screen offers. Add/Find tests a code on its find twin and asks before it
// adds a new one.
class Departments : public ReferenceTableScreen {
    Q_OBJECT
public:
    explicit Departments(const QString& installDir);
    static ReferenceTableLayout layout();
};
