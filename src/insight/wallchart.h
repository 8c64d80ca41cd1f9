#pragma once

#include "insight/absencefigures.h"
#include "widgets/screen.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TextBox;
class WallModel;

// A department's month on one chart: the employees down, the days across, each day
// lettered and coloured by its code, closed days grey, and at the foot the number of
// people off each day. Steps a month back or on; prints the month on landscape pages (one
// for a department that fits it) and exports it as a tab-separated file.
class WallChart : public Screen {
    Q_OBJECT
public:
    explicit WallChart(const QString& installDir, QWidget* parent = nullptr);

protected:
    void activate() override;

private:
    void showMonth();
    void step(int months);
    void previousClicked() { step(-1); }
    void nextClicked() { step(1); }
    void showClicked();
    void printClicked();
    void exportClicked();

    QComboBox* m_department;
    TextBox* m_monthText;
    QLabel* m_monthName;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_show;
    QPushButton* m_print;
    QPushButton* m_export;
    QTableView* m_wall;
    WallModel* m_model;

    int m_year;
    int m_month;
};
