#pragma once

#include <QLabel>

class Screen;

// The "Help" label of a screen: bold white letters; a click writes the screen's help
// heading to HelpModuleItem.ini and shows the help viewer.
class HelpLabel : public QLabel {
    Q_OBJECT
public:
    HelpLabel(Screen* screen, QString heading, QWidget* parent);
    const QString& heading() const { return m_heading; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Screen* m_screen;
    QString m_heading;
};
