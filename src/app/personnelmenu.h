#pragma once

#include "store/datasource.h"
#include "store/officeaccess.h"
#include "widgets/screen.h"

#include <optional>

class QMenuBar;
class QAction;

// The main window: a caption and a menu bar, each item of which shows one screen. Its first
// activation takes the day's safety copy of the database files when none is there yet; for
// an office on a database server it first makes sure the server answers, and offers Set
// Database Path when it does not.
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
    bool reachServer(const DataSource& server);
    void makeServerDailyCopy(const DataSource& server);
    void tellStrangers();
    // Greys out, with a tip saying why, the items the office's login may not use; the
    // login's role.
    OfficeRole followRole(const DataSource& source);

    QMenuBar* m_menuBar;
    bool m_dailyCopyChecked = false;
    std::optional<DataSource> m_roleSource; // the office whose login the items follow
    OfficeRole m_role = OfficeRole::Admin;  // and that login's role
};
