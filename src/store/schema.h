#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables, fields and named indexes of the two table sets, as data, and their CREATE
// statements for each engine: a database file of each set, or one schema of each set on a
// PostgreSQL server. Only the setup program creates them; the application itself never
// creates a file, table, field or index.
namespace Schema {

enum class File { Personnel, Attendance };

// A field of a table, with the type the database files declare for it: "TEXT", "REAL",
// "DATE", or empty for the one field declared without a type.
struct ColumnDef {
    QString name, type;
};
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};
// A named index of one field.
struct IndexDef {
    QString name, table, column;
    bool unique = false;
};

// The tables of one set in the order they are made, and its named indexes.
QList<TableDef> tableDefs(File file);
QList<IndexDef> indexDefs(File file);

// The CREATE statements of one file, tables first, then their named indexes, exactly as
// the files hold them.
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

// On a server the two sets are two schemas of one database, "personnel" and "attendance";
// tables, fields and indexes keep the files' names as quoted identifiers.
QString serverSchema(File file);

// Every server table has this field first: the row key, which plays the part of a file's
// rowid (the table's own order).
inline constexpr char kRowKey[] = "RowKey";

// A field's type on the server for the type the files declare: text (compared byte for
// byte, as the files do) or double precision.
QString serverType(const QString& declaredType);

// The name as a quoted identifier of the server ("Personnel"), and a table's name
// qualified by its set's schema ("attendance"."Attendance").
QString quoted(const QString& name);
QString serverTable(File file, const QString& table);

// A table's fields as the server declares them: the row key, then the files' fields with
// their server types ("ClockNo" text COLLATE "C"). The row key is the primary key.
QStringList serverFields(const TableDef& table);
// The fields a server index orders by: the files' one field, NULLs first, and the row key
// after it where the index is not unique.
QStringList serverIndexFields(const IndexDef& index);

// The statements that make one set on a server: its schema, its tables, then its indexes.
QStringList serverStatements(File file);

} // namespace Schema
