#pragma once

#include "widgets/screen.h"
#include "yearend/yearendrules.h"

#include <optional>

class Cursor;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TextBox;

// The year end: from a year of the Years table (the last one unless the user chooses
// another in lstFromYear) to the next one. The preview lists every employee still
// employed when the new year begins, of the department chosen in cboDepartment (at first
// the department filter of ThisDepartment.ini), with the old year's entitlement, taken
// and outstanding hours, the statutory entitlement proposed for the new year and the
// hours carried over (up to the limit given); the user may change the proposal, the
// carry-over and the new total of any row. Apply stores every new total as the
// employee's entitlement entry of the new year in one transaction, with the new year's
// holiday profile when the Years table lacks it, unless the old year's figures changed
// since the preview was made.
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
    // Fills cboDepartment; the first time it chooses the stored department filter.
    void fillDepartments();
    // The old year's entitlement, taken and outstanding hours of the employee, as stored.
    YearEndRules::Figures oldFigures(const QString& clockNo);
    // Gives every carry-over of the table the limit txtCarryLimit holds, when it differs
    // from the limit the table follows; false, after an error message, when the box holds
    // no number.
    bool followLimit();
    // The row's carry-over under the limit, and its new total: proposal and carry-over.
    void carryOver(int row, double limit);
    // The row's new total: its proposal and carry-over as shown.
    void addUp(int row);
    // The limit txtCarryLimit holds; none, after an error message, when it is no number.
    std::optional<double> limitGiven();
    void limitRule(bool& cancel);
    // Whether cboDepartment chooses some departments rather than ALL.
    bool filtered() const;
    void cellChanged(QTableWidgetItem* item);
    void exportPreview();
    void printPreview();
    void apply();

    // The preview's rows as shown, edits included.
    QList<YearEndRules::Row> shownRows() const;

    Cursor* m_personnel;
    Cursor* m_attendance;
    Cursor* m_years;

    QString m_fromYear;      // two digits; empty when the Years table has no year
    QString m_chosenYear;    // the year the user chose in lstFromYear; empty: the last one
    QString m_toYear;        // two digits; empty when there is no year to roll over to
    double m_tableLimit = 0; // the carry-over limit the table's carry-overs follow

    QComboBox* m_fromList;
    QComboBox* m_department;
    QLabel* m_heading;
    TextBox* m_carryLimit;
    QTableWidget* m_table;
    QLabel* m_status;
    QPushButton* m_apply;
    QPushButton* m_export;
    QPushButton* m_print;
};
