#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// Who may do what in an office. An office on database files has one user at a time, who
// may do everything. On a server each clerk logs in as a login role of their own, a member
// of one of the office's three group roles:
//   stavrel_admin  everything: the reference tables, year setup, year end, maintenance,
//                  and who may see which department;
//   stavrel_clerk  the employees and attendance of the departments granted to them,
//                  without pay (RatePerHour reads empty and cannot be changed);
//   stavrel_viewer reads only, of the departments granted to them.
// The server itself keeps to this (rights on tables and fields, row-level security from
// the table of departments granted), so a refused write is the server's word; the screens
// follow it by disabling what the login may not use and saying why.
enum class OfficeRole { Admin, Clerk, Viewer };

namespace OfficeAccess {

inline constexpr char kAdminGroup[] = "stavrel_admin";
inline constexpr char kClerkGroup[] = "stavrel_clerk";
inline constexpr char kViewerGroup[] = "stavrel_viewer";
// The schema of the program's own tables on a server, beside the office's two table sets.
inline constexpr char kSchema[] = "stavrel";

// The statements that make the group roles, the table of departments granted, the rights
// and the row-level security of a server office, run by its owner after its tables are
// made. Each can run again and changes nothing then.
QStringList serverStatements();

// A login of the office: a login role that is a member of one of its groups, and the
// departments granted to it (to it by name, or to a group it is in).
struct Login {
    QString name;
    QString group; // stavrel_admin, stavrel_clerk or stavrel_viewer
    QStringList departments;
};
// The office's logins, by name.
QList<Login> logins(Connection& db);
// Grants the login the department, or takes it back; false when that was so already.
// Throws StoreError when the server refuses (the login may not grant).
bool grant(Connection& db, const QString& login, const QString& department);
bool revoke(Connection& db, const QString& login, const QString& department);

// What the screens say of what a login may not use.
QString adminOnlyText();  // a menu item of the administrators'
QString viewerText();     // a button that stores, for a login that reads only
QString fieldLockedText(); // a field the login may not change
QString filesOnlyOneUserText(); // Users and Access on an office of files

} // namespace OfficeAccess
