#pragma once

#include "widgets/screen.h"
#include "yearend/bankholidays.h"

#include <QVector>

class Cursor;
class DayBox;
class NavigationBar;
class QComboBox;
class QLabel;
class QPushButton;
class TextBox;

// The holiday profiles of the Years table, one record per two-digit year with twelve
// profile lines that mark the days closed to attendance entries. The user marks closed
// days in the row of 31 day boxes and copies the row into a month with its "Setup"
// button.
//
// The numbered controls are named by their index: the day boxes "Holiday0" (day 1) to
// "Holiday30" (day 31), the Setup buttons "cmdSetMonth0" (January) to "cmdSetMonth11"
// (December).
class YearSetup : public Screen {
    Q_OBJECT
public:
    explicit YearSetup(const QString& installDir);

    static constexpr int kDayBoxes = 31;
    static QString holidayName(int index) { return QStringLiteral("Holiday%1").arg(index); }
    static QString setMonthName(int index) { return QStringLiteral("cmdSetMonth%1").arg(index); }
    static const QStringList& monthFields(); // January ... December

protected:
    void activate() override;

private:
    void holidayClick(int index);
    void clearRow();
    void setMonth(int index);
    void addFind();
    void deleteYear();
    // Closes the weekends and the bank holidays of the region chosen in lstRegion in all
    // twelve lines of the year shown, keeping the days already closed.
    void closeHolidays();
    void regionChosen(int index);
    BankHolidays::Region chosenRegion() const;
    // Reads a bank holiday list saved from the government's site into the lists the
    // installation keeps, for the one-off holidays proclaimed after this version.
    void importHolidays();
    // Shows up to which year the known lists of the chosen region run.
    void showKnownTo();

    Cursor* m_years;
    Cursor* m_yearsFind;
    NavigationBar* m_bar;
    TextBox* m_year;
    QVector<DayBox*> m_holiday;
    QVector<TextBox*> m_months;
    QVector<QPushButton*> m_setMonth;
    QComboBox* m_region;
    QLabel* m_knownTo;
    BankHolidays::Published m_known; // the imported lists, read at activation
};
