#include "insight/monthchart.h"

#include "insight/codecolours.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

MonthChart::MonthChart(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void MonthChart::setHours(const std::array<QMap<QString, double>, 12>& hours, const QString& title) {
    m_hours = hours;
    m_title = title;
    update();
}

QStringList MonthChart::codes() const {
    QStringList codes;
    for (const auto& month : m_hours)
        for (auto it = month.begin(); it != month.end(); ++it)
            if (it.value() > 0) codes << it.key();
    return CodeColours::legendOrder(codes);
}

namespace {
// A step of the hours scale that gives four to eight marks up to the top.
double scaleStep(double top) {
    if (top <= 0) return 1;
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}
} // namespace

void MonthChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm(font());
    const QStringList legend = codes();

    double top = 0;
    for (const auto& month : m_hours) {
        double sum = 0;
        for (double h : month)
            sum += qMax(0.0, h);
        top = qMax(top, sum);
    }
    const double step = scaleStep(top);
    const double axisTop = top <= 0 ? step * 4 : std::ceil(top / step) * step;

    const int legendWidth = fm.horizontalAdvance(QStringLiteral("M  99999")) + 24;
    const int left = fm.horizontalAdvance(QStringLiteral("0000")) + 10;
    const QRect plot(left, fm.height() + 8, width() - left - legendWidth - 8,
                     height() - 2 * fm.height() - 16);
    if (plot.width() < 24 || plot.height() < 24) return;

    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignHCenter, m_title);

    // the scale: marks and their hours
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        const int y = plot.bottom() - int(std::lround(v / axisTop * plot.height()));
        p.setPen(QColor(224, 224, 224));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QLocale::c().toString(v, 'g', 6));
    }
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    const double slot = plot.width() / 12.0;
    const int barWidth = qMax(4, int(slot * 0.6));
    for (int m = 0; m < 12; ++m) {
        const int x = plot.left() + int(slot * m + (slot - barWidth) / 2);
        double below = 0;
        for (const QString& code : legend) {
            const double h = m_hours[m].value(code);
            if (h <= 0) continue;
            const int y1 = plot.bottom() - int(std::lround(below / axisTop * plot.height()));
            const int y2 = plot.bottom() - int(std::lround((below + h) / axisTop * plot.height()));
            p.fillRect(QRect(x, y2, barWidth, y1 - y2), CodeColours::of(code));
            p.setPen(Qt::black);
            p.drawRect(QRect(x, y2, barWidth, y1 - y2));
            below += h;
        }
        p.setPen(Qt::black);
        const QString name = QLocale::c().monthName(m + 1, QLocale::ShortFormat);
        p.drawText(QRect(plot.left() + int(slot * m), plot.bottom() + 4, int(slot), fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, name);
    }

    // the legend: a swatch and the code, one a line
    int y = plot.top();
    const int lx = plot.right() + 12;
    p.drawText(QRect(lx, y - fm.height() - 2, legendWidth, fm.height()), Qt::AlignLeft,
               QStringLiteral("Hours"));
    for (const QString& code : legend) {
        p.fillRect(QRect(lx, y + 2, 12, fm.height() - 4), CodeColours::of(code));
        p.drawRect(QRect(lx, y + 2, 12, fm.height() - 4));
        p.drawText(QRect(lx + 18, y, legendWidth - 18, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, code);
        y += fm.height() + 2;
    }
}
