#pragma once

#include <QWidget>

class QLabel;
class SortedListBox;

// The page window of the printed attendance report: a heading line, the column heading
// and up to 38 lines of the detail list. It is never shown; it is laid out page by page
// and each page printed.
class Reports : public QWidget {
    Q_OBJECT
public:
    explicit Reports(QWidget* parent = nullptr);

    QLabel* heading() const { return m_heading; }
    QLabel* heading2() const { return m_heading2; }
    SortedListBox* reportLines() const { return m_lines; }

private:
    QLabel* m_heading;      // lblHeading
    QLabel* m_heading2;     // lblHeading2
    SortedListBox* m_lines; // lstReportLines
};
