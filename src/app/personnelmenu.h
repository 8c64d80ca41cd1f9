#pragma once

#include "platform/screen.h"

class QMenuBar;
class QAction;

// The main window: a caption and a menu bar, each item of which shows one screen.
class PersonnelMenu : public Screen {
    Q_OBJECT
public:
    explicit PersonnelMenu(const QString& installDir, QWidget* parent = nullptr);
    QMenuBar* menuBar() const { return m_menuBar; }

protected:
    void activate() override;

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QString& screen);
    void showHelpAll();

    QMenuBar* m_menuBar;
};

// Gives back owner read and write permission on the two database files at their default
// places in the installation folder, personnel first. A missing file is left alone.
void resetDatabaseAttributes(const QString& installDir);
