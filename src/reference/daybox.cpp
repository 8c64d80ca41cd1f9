#include "reference/daybox.h"

#include "widgets/cellfont.h"

#include <QMouseEvent>
#include <QPainter>

DayBox::DayBox(QWidget* parent) : QLabel(QStringLiteral(" "), parent) {
    setFont(cellFont());
    setCursor(Qt::PointingHandCursor);
}

void DayBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font());
    // the caption sits in the middle, right above its day's cell in the month lines
    p.drawText(rect(), Qt::AlignCenter, text());
}

void DayBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}
