#include "widgets/navigationbar.h"

#include "store/cursor.h"
#include "widgets/screen.h"

#include <QPushButton>

#include <functional>

NavigationBar::NavigationBar(Screen* screen, Cursor* cursor, QWidget* parent) : QWidget(parent) {
    auto make = [this, screen](const QString& name, const QString& caption, std::function<void()> step) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::ClickFocus);
        connect(button, &QPushButton::clicked, this, [screen, step] { screen->runHandler(step); });
        return button;
    };
    m_first = make(QStringLiteral("navFirst"), QStringLiteral("|<"), [cursor] { cursor->moveFirst(); });
    m_previous =
        make(QStringLiteral("navPrevious"), QStringLiteral("<"), [cursor] { cursor->movePrevious(); });
    // a step past the last record stays on the last one, as a step back from the first
    // stays on the first
    m_next = make(QStringLiteral("navNext"), QStringLiteral(">"), [cursor] {
        cursor->moveNext();
        if (cursor->eof()) cursor->moveLast();
    });
    m_last = make(QStringLiteral("navLast"), QStringLiteral(">|"), [cursor] { cursor->moveLast(); });
}

void NavigationBar::resizeEvent(QResizeEvent*) {
    const int h = height();
    const int w = qMin(h + 4, width() / 6);
    m_first->setGeometry(0, 0, w, h);
    m_previous->setGeometry(w, 0, w, h);
    m_next->setGeometry(width() - 2 * w, 0, w, h);
    m_last->setGeometry(width() - w, 0, w, h);
}
