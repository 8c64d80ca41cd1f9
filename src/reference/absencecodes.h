#pragma once

#include "reference/referencetablescreen.h"

// The absence codes of Attendance.mdb: one-character codes with their descriptions,
// which the attendance screens offer and show. A code not yet in the table is added at
// once by Add/Find.
class AbsenceCodes : public ReferenceTableScreen {
    Q_OBJECT
public:
    explicit AbsenceCodes(const QString& installDir);
    static ReferenceTableLayout layout();
};
