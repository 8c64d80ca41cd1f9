#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <array>

// The absence hours of one year per month, in bars stacked by code, with the hours up
// the left, the months along the foot and a legend of the codes at the right.
class MonthChart : public QWidget {
    Q_OBJECT
public:
    explicit MonthChart(QWidget* parent = nullptr);
    void setHours(const std::array<QMap<QString, double>, 12>& hours, const QString& title);
    QStringList codes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QMap<QString, double>, 12> m_hours;
    QString m_title;
};
