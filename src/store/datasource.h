#pragma once

#include "store/schema.h"

#include <QString>

// Where one table set of an office lives: a database file, or a database on a server
// named by a connection string. Screens ask the store for the source of each table set
// and hand it to their cursors; only the store opens what a source names.
class DataSource {
public:
    DataSource() = default;
    static DataSource file(Schema::File set, const QString& path);
    static DataSource server(Schema::File set, const QString& conninfo);
    // What a path file's line names: a server when it is a postgresql:// URI or a
    // connection string of key=value pairs, else a database file.
    static DataSource fromLine(Schema::File set, const QString& line);
    // The source the installation's path file of the table set names
    // (PersonnelPos.ini, AttendancePos.ini), relative paths taken from the folder.
    static DataSource of(const QString& installDir, Schema::File set);
    // Whether a path file's line names a server rather than a file.
    static bool namesServer(const QString& line);

    Schema::File tableSet() const { return m_set; }
    bool onServer() const { return m_server; }
    bool isEmpty() const { return m_location.isEmpty(); }
    // The file's path, or the server's connection string.
    const QString& location() const { return m_location; }
    // The file's path when the source is a file; empty for a server.
    QString path() const { return m_server ? QString() : m_location; }
    // The source as the user is told of it: the file's path, or the server's connection
    // string without any password in it.
    QString shown() const;

    bool operator==(const DataSource& other) const {
        return m_set == other.m_set && m_server == other.m_server && m_location == other.m_location;
    }

private:
    Schema::File m_set = Schema::File::Personnel;
    bool m_server = false;
    QString m_location;
};
