#pragma once

#include "widgets/screen.h"
#include "yearend/yearendrules.h"

class Cursor;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TextBox;

// The year end: from a year of the Years table (the last one unless the user chooses
// another in lstFromYear) to the next one. The preview lists
// every employee still employed when the new year begins (under the department filter)
// with the old year's entitlement, taken and outstanding hours, the statutory entitlement
// proposed for the new year and the hours carried over (up to the limit given); the user
// may change the proposal, the carry-over and the new total of any row. Apply stores
// every new total as the employee's entitlement entry of the new year in one
// transaction, with the new year's holiday profile when the Years table lacks it.
//
// The columns of tblPreview are those of YearEndRules::Row, in its order.
class YearEnd : public Screen {
    Q_OBJECT
public:
    explicit YearEnd(const QString& installDir);

    enum Column {
        ClockNo,
        Name,
        Department,
        OldEntitlement,
        Taken,
        Outstanding,
        Proposed,
        CarryOver,
        NewTotal
    };
    static constexpr int kColumns = 9;
    static const QString kTitle; // "Year End", the title of its messages too

protected:
    void activate() override;

private:
    // Reads the years and the employees afresh and fills the preview.
    void buildPreview();
    void cellChanged(QTableWidgetItem* item);
    void exportPreview();
    void printPreview();
    void apply();

    // The preview's rows as shown, edits included.
    QList<YearEndRules::Row> shownRows() const;

    Cursor* m_personnel;
    Cursor* m_attendance;
    Cursor* m_years;

    QString m_fromYear;   // two digits; empty when the Years table has no year
    QString m_chosenYear; // the year the user chose in lstFromYear; empty: the last one
    QString m_toYear;     // two digits; empty when there is no year to roll over to

    QComboBox* m_fromList;
    QLabel* m_heading;
    TextBox* m_carryLimit;
    QTableWidget* m_table;
    QLabel* m_status;
    QPushButton* m_apply;
    QPushButton* m_export;
    QPushButton* m_print;
};
