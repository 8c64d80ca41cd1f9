#include "platform/navigationbar.h"

#include "platform/cursor.h"
#include "platform/screen.h"

#include <QPushButton>

NavigationBar::NavigationBar(Screen* screen, Cursor* cursor, QWidget* parent) : QWidget(parent) {
    auto make = [this, screen, cursor](const QString& name, const QString& caption, void (Cursor::*move)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::ClickFocus);
        connect(button, &QPushButton::clicked, this,
                [screen, cursor, move] { screen->runHandler([cursor, move] { (cursor->*move)(); }); });
        return button;
    };
    m_first = make(QStringLiteral("navFirst"), QStringLiteral("|<"), &Cursor::moveFirst);
    m_previous = make(QStringLiteral("navPrevious"), QStringLiteral("<"), &Cursor::movePrevious);
    m_next = make(QStringLiteral("navNext"), QStringLiteral(">"), &Cursor::moveNext);
    m_last = make(QStringLiteral("navLast"), QStringLiteral(">|"), &Cursor::moveLast);
}

void NavigationBar::resizeEvent(QResizeEvent*) {
    const int h = height();
    const int w = qMin(h + 4, width() / 6);
    m_first->setGeometry(0, 0, w, h);
    m_previous->setGeometry(w, 0, w, h);
    m_next->setGeometry(width() - 2 * w, 0, w, h);
    m_last->setGeometry(width() - w, 0, w, h);
}
