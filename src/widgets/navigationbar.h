#pragma once

#include <QWidget>

class Cursor;
class QPushButton;
class Screen;

// The navigation bar of a bound record cursor: first, previous, next and last buttons,
// with room in its middle for the field that shows the record's key. Every step stores
// the pending record first.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    NavigationBar(Screen* screen, Cursor* cursor, QWidget* parent);
    QPushButton* firstButton() const { return m_first; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* lastButton() const { return m_last; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_first;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_last;
};
