#include "insight/heatmap.h"

#include "attendance/monthlines.h"
#include "insight/codecolours.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

HeatMap::HeatMap(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void HeatMap::setYear(int year, const QStringList& lines) {
    m_year = year;
    m_lines = lines;
    update();
}

QStringList HeatMap::codes() const {
    QStringList codes;
    for (const QString& line : m_lines)
        for (int d = 1; d <= MonthLines::kDays; ++d) {
            const QString c = MonthLines::cell(line, d);
            if (!c.trimmed().isEmpty() && c != MonthLines::kClosed && c != MonthLines::kRemoved) codes << c;
        }
    return CodeColours::legendOrder(codes);
}

HeatMap::Grid HeatMap::grid() const {
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QStringLiteral("Sep")) + 8;
    const int top = fm.height() + 4;
    const int legendHeight = fm.height() + 8;
    return {
        left, top,
        qMax(4, qMin((width() - left - 4) / MonthLines::kDays, (height() - top - legendHeight - 4) / 12))};
}

QRect HeatMap::dayRect(int month, int day) const {
    const Grid g = grid();
    return QRect(g.left + (day - 1) * g.cell, g.top + (month - 1) * g.cell, g.cell, g.cell);
}

void HeatMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const auto [left, top, cell] = grid();

    p.setPen(Qt::black);
    for (int d = 1; d <= MonthLines::kDays;
         d += (cell < fm.horizontalAdvance(QStringLiteral("00")) + 2 ? 2 : 1))
        p.drawText(QRect(left + (d - 1) * cell, 0, cell, top), Qt::AlignCenter, QString::number(d));

    for (int m = 0; m < 12; ++m) {
        const int y = top + m * cell;
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, left - 4, cell), Qt::AlignRight | Qt::AlignVCenter,
                   QLocale::c().monthName(m + 1, QLocale::ShortFormat));
        const QString line = m < m_lines.size() ? m_lines.at(m) : QString();
        const int daysInMonth = m_year > 0 ? QDate(m_year, m + 1, 1).daysInMonth() : MonthLines::kDays;
        for (int d = 1; d <= MonthLines::kDays; ++d) {
            const QRect r(left + (d - 1) * cell, y, cell, cell);
            if (d > daysInMonth) continue; // no such day: left empty
            const QString c = MonthLines::cell(line, d);
            QColor fill(Qt::white);
            if (c == MonthLines::kClosed)
                fill = CodeColours::closed();
            else if (!c.trimmed().isEmpty() && c != MonthLines::kRemoved)
                fill = CodeColours::of(c);
            p.fillRect(r, fill);
            p.setPen(QColor(158, 158, 158));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // the legend: closed days, then each code shown
    int x = left;
    const int y = top + 12 * cell + 6;
    auto swatch = [&](const QColor& colour, const QString& text) {
        p.fillRect(QRect(x, y + 2, 12, fm.height() - 4), colour);
        p.setPen(Qt::black);
        p.drawRect(QRect(x, y + 2, 12, fm.height() - 4));
        p.drawText(QRect(x + 16, y, fm.horizontalAdvance(text) + 2, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        x += 16 + fm.horizontalAdvance(text) + 12;
    };
    swatch(CodeColours::closed(), QStringLiteral("Closed"));
    for (const QString& code : codes())
        swatch(CodeColours::of(code), code);
}
