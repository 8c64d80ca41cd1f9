#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables, fields and named indexes of the two database files. Only the setup
// program creates files from it; the application itself never creates a file, table,
// field or index.
namespace Schema {

enum class File { Personnel, Attendance };

// The CREATE statements of one file, tables first, then their named indexes.
QStringList statements(File file);

// The tables of one file, and its named indexes with the table each is on.
struct Index {
    QString name, table, sql;
};
QStringList tables(File file);
QList<Index> indexes(File file);

// Creates a new database file with every table and index. Fails (returns false with
// error set) when the file exists already.
bool createDatabase(const QString& path, File file, QString* error);

} // namespace Schema
