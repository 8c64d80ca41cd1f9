#pragma once

#include <QLabel>

// The column ruler above the month lines: the day numbers 1 to 31, each standing over
// its day's cell. Its text is the ruler's caption; it draws each number centred over
// its cell, so that the numbers line up whatever the proportional font's widths.
//
// The ruler's columns are one day cell with its separator (kCellStep) wide, each with
// its cell's character in the middle; the first column starts setCellsLeft() pixels from
// the ruler's left edge.
class ColumnRuler : public QLabel {
    Q_OBJECT
public:
    explicit ColumnRuler(QWidget* parent = nullptr);

    // Where the first day's column starts, in pixels from the ruler's left edge
    // (0 unless set).
    void setCellsLeft(int pixels);

    // The horizontal centre of a day's column (day 1 to 31), counted from the left of
    // the first column.
    static int cellCentre(int day);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cellsLeft = 0;
};
