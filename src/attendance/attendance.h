#pragma once

#include "attendance/employeelist.h"
#include "attendance/monthlines.h"
#include "widgets/screen.h"

#include <QLabel>
#include <QLineEdit>

class Cursor;
class QCheckBox;
class QProgressBar;
class QPushButton;
class SortedComboBox;
class TextBox;

// A display line of the calendar: read-only, fixed-pitch, one 8-pixel character a cell.
// A click leaves the caret at the character boundary nearest the pointer and then
// reports the click.
class DayLine : public QLineEdit {
    Q_OBJECT
public:
    explicit DayLine(QWidget* parent = nullptr);
    // The x of the first character's left edge inside the line.
    int textLeft() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// One employee's attendance year: twelve month lines, the holiday figures, and the
// entry row through which a range of days is given a code, hours and a comment.
class Attendance : public Screen {
    Q_OBJECT
public:
    explicit Attendance(const QString& installDir, QWidget* parent = nullptr);

    // Loads an employee-year: clock number "/" yy (a key without "/" takes the year on
    // show). Runs inside a handler.
    void loadYearData(QString key);

protected:
    void activate() override;

private:
    void employeeChosen(int index);
    void yearChosen(int index);
    void validateThisYear(bool& cancel);
    void validateDateFrom(bool& cancel);
    void validateDateTo(bool& cancel);
    void lineClicked(int month);
    void codeChosen(int index);
    void commentChosen(int index);
    void validateHoursLeave(bool& cancel);
    void ammendClicked();
    // False when another program's entitlement stopped the amendment (nothing stored).
    bool ammendRecord();
    void reloadKeepingEntryRow(bool keepEntitlement);
    void outputToFile();

    // The state of the loaded year, read from and shown in the screen's fields.
    MonthLines::YearCalendar calendar() const;
    void showCalendar(const MonthLines::YearCalendar& calendar);

    // Stores the entitlement when this screen's user changed it; takes the stored one
    // otherwise. False, after telling the user, when both this user and another program
    // changed it since the load.
    bool storeEntitlement(MonthLines::YearCalendar& calendar);
    void updateData(MonthLines::YearCalendar& calendar, int day, int month);
    void writeDayFields(const QString& key, const QString& code);
    bool dateRefused(TextBox* field, bool& cancel);

    // cursors
    Cursor* m_attendance;
    Cursor* m_attendanceFind;
    Cursor* m_absenceCodes;
    Cursor* m_years;
    Cursor* m_personnel;
    Cursor* m_personnelFind;

    // shown controls
    TextBox* m_attendanceKey;       // txtAttendancex
    QLabel* m_name;                 // lblName
    TextBox* m_entitlement;         // txtHolidayThisYr
    QLabel* m_taken;                // lblHolidayTaken
    QLabel* m_outstanding;          // lblHolidayOS
    QList<TextBox*> m_profileLines; // txtJanuary ...
    QList<DayLine*> m_lines;        // txtJanuaryx ...
    TextBox* m_dateFrom;
    TextBox* m_dateTo;
    SortedComboBox* m_codes;
    TextBox* m_hoursLeave;
    TextBox* m_comment;
    SortedComboBox* m_comments;
    QPushButton* m_ammend;
    QPushButton* m_output;
    QProgressBar* m_progress;
    SortedComboBox* m_employees;
    TextBox* m_thisYear;
    SortedComboBox* m_yearList;

    // hidden fields
    TextBox* m_attId;        // txtAttId = AttendanceID
    TextBox* m_clockNoYear;  // txtClockNoYear = ClockNoYear
    TextBox* m_year;         // txtYear = Year
    TextBox* m_codex;        // txtCodex = LeaveCode
    TextBox* m_hoursLeavex;  // txtHoursLeavex = Time
    TextBox* m_commentx;     // txtCommentx = Comments
    TextBox* m_yearsId;      // txtYears = YearID
    TextBox* m_surname;      // txtSurName
    TextBox* m_firstNames;   // txtFirstNames
    TextBox* m_yearx;        // txtYearx
    TextBox* m_entitlementx; // txtHolidayThisYrx
    TextBox* m_code;         // txtCode
    QCheckBox* m_dateEnter;  // chkDateEnter
};
