#pragma once

#include "store/dailycopies.h"
#include "store/datasource.h"
#include "widgets/screen.h"

#include <QHash>

class QListWidget;
class QPushButton;

// Lists the copies of the database files in the Backups folder, newest first, each with
// its date and time and what it holds (the repair's copies of one file among them), and
// puts the chosen one in place of the files it copies.
// Before it does, it closes every other open screen, which stores their pending records
// and lets go of the files; they read the restored files when opened again.
// For an office on a database server it lists the server's copies (pg_dump files) and, for
// the chosen one, shows the pg_restore command: a restore on a server is its
// administrator's step, and the screen changes nothing there.
class RestoreBackup : public Screen {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit RestoreBackup(const QString& installDir);

    // Takes a restore that the program left midway when it stopped to its end, and says
    // so; run at the start, before any screen opens the database files.
    static void finishInterrupted(const QString& installDir);

protected:
    void activate() override;

private:
    void fillList();
    void restoreChosen();
    void showServerRestore(const DailyCopies::CopyName& copy);
    bool closeOtherScreens();
    QString backupsFolder() const;

    QListWidget* m_list;
    QPushButton* m_restore;
    // a copy never changes once made: what it holds is read once
    QHash<QString, DailyCopies::Contents> m_read;
    QList<DailyCopies::CopyName> m_copies; // the copy of each line of the list
    DataSource m_server;                   // the office's server at activation; empty for files
};
