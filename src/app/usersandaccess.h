#pragma once

#include "widgets/screen.h"

#include <memory>

class Connection;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// Who may see which departments of an office on a database server: each login of the
// office (a login role in stavrel_admin, stavrel_clerk or stavrel_viewer) with its group and
// the departments granted to it. A login chosen with a department is granted it, or has it
// taken back. Only the office's administrators may open it; an office on database files
// has one user and nothing to set here.
class UsersAndAccess : public Screen {
    Q_OBJECT
public:
    explicit UsersAndAccess(const QString& installDir, QWidget* parent = nullptr);

protected:
    void activate() override;

private:
    std::shared_ptr<Connection> office();
    void showLogins(Connection& db);
    void change(bool grant);
    void grantClicked() { change(true); }
    void revokeClicked() { change(false); }

    QTableWidget* m_logins;
    QComboBox* m_login;
    QComboBox* m_department;
    QPushButton* m_grant;
    QPushButton* m_revoke;
    QLabel* m_note;
};
