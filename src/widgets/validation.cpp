#include "widgets/validation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
const char* const kRuleProperty = "stavrelValidateRule";

Validation::Rule* ruleOf(QWidget* widget) {
    if (!widget) return nullptr;
    return widget->property(kRuleProperty).value<Validation::Rule*>();
}

// The control that would take the focus from a press on widget: widget itself or the
// nearest parent in the same window that accepts focus by click (list views take it on
// behalf of their viewport).
QWidget* focusTaker(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->focusPolicy() & Qt::ClickFocus) return w;
    return nullptr;
}

Validation* instance = nullptr;
} // namespace

void Validation::install() {
    if (instance) return;
    instance = new Validation;
    instance->setParent(qApp);
    qApp->installEventFilter(instance);
}

void Validation::setRule(QWidget* field, Rule rule) {
    install();
    auto* stored = new Rule(std::move(rule));
    QObject::connect(field, &QObject::destroyed, [stored] { delete stored; });
    field->setProperty(kRuleProperty, QVariant::fromValue(stored));
}

bool Validation::validate(QWidget* field) {
    install();
    return instance->runRuleOf(field);
}

bool Validation::runRuleOf(QWidget* field) {
    Rule* rule = ruleOf(field);
    if (!rule || m_running) return true;
    m_running = true;
    bool cancel = false;
    QPointer<QWidget> guard(field);
    (*rule)(cancel);
    m_running = false;
    if (cancel && guard) {
        guard->setFocus(Qt::OtherFocusReason);
        m_current = guard;
    }
    return !cancel;
}

bool Validation::eventFilter(QObject* watched, QEvent* event) {
    if (m_running) return false;
    if (watched->isWindowType()) {
        // A press is seen at its window, before the toolkit moves the focus to the
        // control under the pointer.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        m_passed = nullptr;
        QWidget* focus = QApplication::focusWidget();
        if (!ruleOf(focus)) return false;
        QWidget* top = focus->window();
        if (top->windowHandle() != static_cast<QWindow*>(watched)) return false;
        const QPoint at = top->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        QWidget* target = top->childAt(at);
        QWidget* taker = target ? focusTaker(target) : nullptr;
        if (!taker || taker == focus || focus->isAncestorOf(taker)) return false;
        if (!runRuleOf(focus)) return true; // the click is dropped
        m_passed = focus;
        return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press delivered straight to a control (the toolkit has moved the focus
        // already, and the FocusIn below has run the rule): drop it when refused.
        if (m_dropPress) {
            m_dropPress = false;
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
        if (widget != QApplication::focusWidget() || !ruleOf(widget)) return false;
        m_passed = nullptr;
        if (!runRuleOf(widget)) return true;
        m_passed = widget;
        return false;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* previous = m_current;
        if (previous && previous != widget && previous->window() == widget->window() &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !previous->isAncestorOf(widget)) {
            const bool alreadyPassed = (m_passed == previous);
            m_passed = nullptr;
            if (!alreadyPassed && !runRuleOf(previous)) {
                // the rule gave the focus back to its field; a click that moved the
                // focus is dropped too
                m_dropPress = (reason == Qt::MouseFocusReason);
                return false;
            }
        }
        if (ruleOf(widget))
            m_current = widget;
        else if (previous && previous->window() == widget->window() &&
                 reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_current = nullptr;
        return false;
    }
    default:
        return false;
    }
}
