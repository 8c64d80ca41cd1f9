#pragma once

#include <QLabel>

// The column ruler above the month lines: the day numbers 1 to 31, each standing over
// its day's cell. Its text is the ruler's caption; it draws each number centred over
// its cell, so that the numbers line up whatever the proportional font's widths.
class ColumnRuler : public QLabel {
    Q_OBJECT
public:
    explicit ColumnRuler(QWidget* parent = nullptr);
    // The horizontal centre of a day's cell in the ruler (day 1 to 31).
    static int cellCentre(int day);

protected:
    void paintEvent(QPaintEvent* event) override;
};
