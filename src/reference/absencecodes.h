#pragma once

#include "reference/referencetablescreen.h"

#include <QSet>

class QCheckBox;

// The absence codes of Attendance.mdb: one-character codes with their descriptions,
// which the attendance screens offer and show. A code not yet in the table is added at
// once by Add/Find. The check box "Sickness" says whether the code shown counts as
// sickness; the choice is kept in SicknessCodes.ini, not in the table. The file is read on
// activation and after each click of the box, not for every record shown.
class AbsenceCodes : public ReferenceTableScreen {
    Q_OBJECT
public:
    explicit AbsenceCodes(const QString& installDir);
    static ReferenceTableLayout layout();

protected:
    void activate() override;

private:
    // The code shown; empty when there is none.
    QString currentCode() const;
    void showSickness();
    void sicknessClicked();

    QCheckBox* m_sickness;
    QSet<QString> m_sicknessCodes; // as SicknessCodes.ini held them when last read
};
