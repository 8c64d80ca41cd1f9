#pragma once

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

// The help text "CorvathHelp.txt": a section for every screen under its heading.
QStringList helpText();

// The standard comments a new installation starts with.
QStringList defaultStandardComments();

// Fills two new, empty database files with a small office: departments, absence codes,
// year profiles, employees with their mirror records and a year of attendance entries.
// thisYear is the two-digit current year.
bool addDemoData(const QString& personnelDb, const QString& attendanceDb, int thisYear, QString* error);

} // namespace Setup
