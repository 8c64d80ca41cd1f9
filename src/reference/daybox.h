#pragma once

#include <QLabel>

// One box of the year setup's editing row: a white, bordered box one day cell with its
// separator wide, showing " " for an ordinary day or "*" for a closed one. A click on it
// is reported by clicked(); what the click does is the screen's business.
class DayBox : public QLabel {
    Q_OBJECT
public:
    explicit DayBox(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
