#pragma once

#include "store/postgresql/pghandle.h"

#include <QString>
#include <QStringList>

// The setup program's work: lays out an installation folder with both database files
// (every table, field and named index), the seven settings files with sound defaults and
// the help text, and on request a demo data set. It never overwrites a file that exists.
namespace Setup {

// Makes the folder and every file in it that is missing. report receives one line per
// file made or kept. Returns false when a file could not be made.
bool layOut(const QString& folder, bool demo, QStringList* report);

// Lays out an office on a PostgreSQL server, in the database the connection string names
// (key=value or postgresql:// URI): the schemas "personnel" and "attendance" with every
// table, field and named index, in one transaction. A database that holds them already is
// left as it is; one whose schema of either name holds anything else (another program's)
// is refused and left as it is. report receives what was done, with the connection string
// shown without its password. Returns false when the office is not there afterwards.
bool layOutServer(const QString& conninfo, QStringList* report);

// The demo office on a server: the same records as the demo office of a folder's files,
// made in new files of a temporary folder and moved there as moveToServer() moves them.
// An office that holds records already is kept as it is (true, and said in report).
bool layOutServerDemo(const QString& conninfo, QStringList* report);

// Grants a login role of the server office the department, or takes it back (grant false),
// as Users and Access does; the role and, for a grant, the department must exist.
bool changeDepartmentAccess(const QString& conninfo, const QString& role, const QString& department, bool grant,
                            QStringList* report);

// Moves an office's two database files into an empty server database (the office's
// tables there and empty, or no schemas yet: they are made first) in one transaction:
// every table of both sets in the order of its records, each record under its own row
// key, each value with its type; then compares every table of the server with its file
// and commits only when they are the same. A database whose office holds records is
// refused; on any refusal, difference or failure the server is left as it was and report
// says why. The files are only read.
bool moveToServer(const QString& personnelDb, const QString& attendanceDb, const QString& conninfo,
                  QStringList* report);
// Moves the two files an installation folder's path files name; with pointFolder, the
// path files then name the server (its connection string without any password).
bool moveFolderToServer(const QString& folder, const QString& conninfo, bool pointFolder,
                        QStringList* report);

// Copies a server's office into two new database files of the folder, made as the setup
// makes them, each record under its row key and each value with its type, and compares
// them with the server before they take their names; refused when either file exists.
// With pointFolder, the folder's path files then name the two files.
bool copyFromServer(const QString& conninfo, const QString& folder, bool pointFolder, QStringList* report);

// What a server database holds in the office's two schemas, looked at inside the caller's
// open transaction under the setup's lock (so that two setups never make the office
// twice). detail is the server's message when Unreadable, the first difference from the
// program's office when Foreign.
enum class ServerOffice { None, Office, Foreign, Unreadable };
ServerOffice lookAtServer(pg_conn* conn, QString* detail);
// How the office's groups, rights and row security were set up: made now, there already,
// not made because the login may not make roles (the office works without them), failed.
enum class ServerAccess { Made, Kept, NotMayMakeRoles, Failed };
// Sets up the groups, rights and row security of the office in the open transaction.
ServerAccess setUpServerAccess(pg_conn* conn, QString* error);
// The report's line for an office made without its groups.
QString noGroupsNote();
// Makes the office's two schemas with every table and index in the open transaction, and
// its groups where the login may make them.
bool makeServerOffice(pg_conn* conn, QString* error, ServerAccess* access = nullptr);
// The report's line for a database whose schemas are another program's.
QString foreignOfficeText(const QString& shown, const QString& why);
// Connects for the setup's work; null, with the reason in report, when it cannot.
Pg::Conn connectForSetup(const QString& conninfo, QStringList* report);

// The help text "CorvathHelp.txt": a section for every screen under its heading.
QStringList helpText();

// The standard comments a new installation starts with.
QStringList defaultStandardComments();

// Fills two new, empty database files with a small office: departments, absence codes,
// year profiles, employees with their mirror records and a year of attendance entries.
// thisYear is the two-digit current year.
bool addDemoData(const QString& personnelDb, const QString& attendanceDb, int thisYear, QString* error);

} // namespace Setup
