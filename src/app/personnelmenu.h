#pragma once

#include "widgets/screen.h"

class QMenuBar;
class QAction;

// The main window: a caption and a menu bar, each item of which shows one screen. Its first
// activation takes the day's safety copy of the database files when none is there yet.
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
    void makeDailyCopy();
    void tellStrangers();

    QMenuBar* m_menuBar;
    bool m_dailyCopyChecked = false;
};
