#include "widgets/columnruler.h"

#include "widgets/cellfont.h"

#include <QPainter>

ColumnRuler::ColumnRuler(QWidget* parent)
    : QLabel(
          QStringLiteral("  1  2    3   4   5    6   7   8    9  10  11 12 13 14 15 16  17 18 19  20  21 22 "
                         "23  24 25 26  27 28 29  30 31"),
          parent) {}

void ColumnRuler::setCellsLeft(int pixels) {
    if (pixels == m_cellsLeft) return;
    m_cellsLeft = pixels;
    update();
}

int ColumnRuler::cellCentre(int day) {
    return (day - 1) * kCellStep + kCellStep / 2;
}

void ColumnRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    for (int day = 1; day <= 31; ++day) {
        const int centre = m_cellsLeft + cellCentre(day);
        const QRect cell(centre - kCellStep, 0, 2 * kCellStep, height());
        p.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}
