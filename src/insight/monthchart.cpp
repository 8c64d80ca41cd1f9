#include "insight/monthchart.h"

#include "insight/codecolours.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLocale>
#include <QStackedBarSeries>
#include <QValueAxis>

MonthChart::MonthChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0); // the chart fills the view
    chart->legend()->setAlignment(Qt::AlignBottom);

    m_bars = new QStackedBarSeries(chart);
    m_bars->setBarWidth(0.6);
    chart->addSeries(m_bars);
    auto* months = new QBarCategoryAxis(chart);
    for (int m = 1; m <= 12; ++m)
        months->append(QLocale::c().monthName(m, QLocale::ShortFormat));
    chart->addAxis(months, Qt::AlignBottom);
    m_bars->attachAxis(months);
    m_hours = new QValueAxis(chart);
    m_hours->setTitleText(QStringLiteral("Hours"));
    m_hours->setLabelFormat(QStringLiteral("%g"));
    m_hours->setRange(0, 4);
    chart->addAxis(m_hours, Qt::AlignLeft);
    m_bars->attachAxis(m_hours);
    // the chart's texts in the screen's font (a chart keeps fonts of its own)
    QFont titleFont = font();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setFont(font());
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(months), static_cast<QAbstractAxis*>(m_hours)}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void MonthChart::setHours(const std::array<QMap<QString, double>, 12>& hours, const QString& title) {
    QStringList codes;
    for (const auto& month : hours)
        for (auto it = month.begin(); it != month.end(); ++it)
            if (it.value() > 0) codes << it.key();

    chart()->setTitle(title);

    m_bars->clear();
    double top = 0;
    std::array<double, 12> stacked{};
    for (const QString& code : CodeColours::legendOrder(codes)) {
        auto* set = new QBarSet(code);
        set->setColor(CodeColours::of(code));
        set->setBorderColor(Qt::black);
        for (int m = 0; m < 12; ++m) {
            const double h = qMax(0.0, hours[m].value(code));
            set->append(h);
            stacked[m] += h;
            top = qMax(top, stacked[m]);
        }
        m_bars->append(set);
    }
    m_hours->setRange(0, top > 0 ? top : 4);
    m_hours->applyNiceNumbers();
}

QStringList MonthChart::codes() const {
    QStringList codes;
    for (const QBarSet* set : m_bars->barSets())
        codes << set->label();
    return codes;
}

double MonthChart::barHours(const QString& code, int month) const {
    for (const QBarSet* set : m_bars->barSets())
        if (set->label() == code) return set->at(month - 1);
    return 0;
}
