#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Validate rules of fields. One application-wide event filter runs the rule of the field
// that has the focus before the focus leaves it for another control of the same window:
// on a mouse press on another control that takes the focus, on Tab and Backtab, and on
// the focus arriving elsewhere in the window by other means. When the rule sets cancel
// the press or key is eaten and the focus stays in the field. A message box shown by
// the rule does not set the rule off again.
class Validation : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<void(bool& cancel)>;

    static void install();
    static void setRule(QWidget* field, Rule rule);
    // Runs the rule of field now; returns false when it cancelled.
    static bool validate(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Validation() = default;
    bool runRuleOf(QWidget* field);

    bool m_running = false;
    QPointer<QWidget> m_current; // the field with a rule that last took the focus
    QPointer<QWidget> m_passed;  // a field whose rule already passed for this focus change
    bool m_dropPress = false;    // a press whose focus change the rule refused
};
