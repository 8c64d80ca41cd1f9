#include "store/schema.h"

#include "store/sqlite/sqlitehandle.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace Schema {

namespace {

QList<ColumnDef> columns(std::initializer_list<std::pair<const char*, const char*>> fields) {
    QList<ColumnDef> out;
    for (const auto& [name, type] : fields)
        out.append({QString::fromLatin1(name), QString::fromLatin1(type)});
    return out;
}

// The employees' records, the personnel set's one table.
TableDef personnelTable() {
    return {QStringLiteral("Personnel"),
            columns({{"ClockNo", "TEXT"},    {"Surname", "TEXT"},     {"FirstNames", "TEXT"},
                     {"Title", "TEXT"},      {"MaleFemale", "TEXT"},  {"Address1", "TEXT"},
                     {"Address2", "TEXT"},   {"Address3", "TEXT"},    {"Address4", "TEXT"},
                     {"PostCode", "TEXT"},   {"TelephoneNo", "TEXT"}, {"EMail", "TEXT"},
                     {"NINumber", "TEXT"},   {"DateOfBirth", "DATE"}, {"NextOfKin", "TEXT"},
                     {"Department", "TEXT"}, {"PayPeriod", "TEXT"},   {"RatePerHour", "REAL"},
                     {"HrsMon", "REAL"},     {"HrsTues", "REAL"},     {"HrsWeds", "REAL"},
                     {"HrsThurs", "REAL"},   {"HrsFri", "REAL"},      {"HrsSat", "REAL"},
                     {"HrsSun", "REAL"},     {"JobTitle", "TEXT"},    {"Comments", "TEXT"},
                     {"StartDate", "DATE"},  {"LeavingDate", "DATE"}, {"StartCode", "TEXT"},
                     {"LeaveCode", "TEXT"},  {"HoursHoliday", ""}})};
}

// The attendance set's mirror of the employees' key fields and hours.
TableDef mirrorTable() {
    return {QStringLiteral("Personnel"), columns({{"ClockNo", "TEXT"},
                                                  {"Surname", "TEXT"},
                                                  {"FirstNames", "TEXT"},
                                                  {"Department", "TEXT"},
                                                  {"StartDate", "DATE"},
                                                  {"LeavingDate", "DATE"},
                                                  {"JobTitle", "TEXT"},
                                                  {"HrsMon", "REAL"},
                                                  {"HrsTues", "REAL"},
                                                  {"HrsWeds", "REAL"},
                                                  {"HrsThurs", "REAL"},
                                                  {"HrsFri", "REAL"},
                                                  {"HrsSat", "REAL"},
                                                  {"HrsSun", "REAL"}})};
}

QString createIndex(bool unique, const QString& name, const QString& table, const QString& column) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table, column);
}

} // namespace

QList<TableDef> tableDefs(File file) {
    if (file == File::Personnel) return {personnelTable()};
    return {
        {QStringLiteral("Attendance"), columns({{"AttendanceID", "TEXT"},
                                                {"ClockNoYear", "TEXT"},
                                                {"Year", "TEXT"},
                                                {"LeaveCode", "TEXT"},
                                                {"Time", "REAL"},
                                                {"Comments", "TEXT"}})},
        {QStringLiteral("AbsenceCodes"), columns({{"Code", "TEXT"}, {"Description", "TEXT"}})},
        {QStringLiteral("Departments"), columns({{"DeptID", "TEXT"}, {"DepartmentDesc", "TEXT"}})},
        {QStringLiteral("Years"), columns({{"YearID", "TEXT"},
                                           {"January", "TEXT"},
                                           {"February", "TEXT"},
                                           {"March", "TEXT"},
                                           {"April", "TEXT"},
                                           {"May", "TEXT"},
                                           {"June", "TEXT"},
                                           {"July", "TEXT"},
                                           {"August", "TEXT"},
                                           {"September", "TEXT"},
                                           {"October", "TEXT"},
                                           {"November", "TEXT"},
                                           {"December", "TEXT"}})},
        mirrorTable(),
    };
}

QList<IndexDef> indexDefs(File file) {
    const IndexDef clockNo{QStringLiteral("ClockNo"), QStringLiteral("Personnel"), QStringLiteral("ClockNo"),
                           true};
    if (file == File::Personnel) return {clockNo};
    return {
        {QStringLiteral("AttendanceID"), QStringLiteral("Attendance"), QStringLiteral("AttendanceID"), true},
        {QStringLiteral("ClockNoYear"), QStringLiteral("Attendance"), QStringLiteral("ClockNoYear"), false},
        {QStringLiteral("Code"), QStringLiteral("AbsenceCodes"), QStringLiteral("Code"), true},
        {QStringLiteral("DeptID"), QStringLiteral("Departments"), QStringLiteral("DeptID"), true},
        {QStringLiteral("YearID"), QStringLiteral("Years"), QStringLiteral("YearID"), true},
        clockNo,
    };
}

QStringList statements(File file) {
    QStringList out;
    for (const TableDef& table : tableDefs(file)) {
        QStringList fields;
        for (const ColumnDef& column : table.columns)
            fields << (column.type.isEmpty() ? column.name : column.name + QLatin1Char(' ') + column.type);
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, fields.join(QStringLiteral(", ")));
    }
    for (const IndexDef& index : indexDefs(file))
        out << createIndex(index.unique, index.name, index.table, index.column);
    return out;
}

QStringList tables(File file) {
    QStringList out;
    for (const TableDef& table : tableDefs(file))
        out << table.name;
    return out;
}

QList<Index> indexes(File file) {
    QList<Index> out;
    for (const IndexDef& index : indexDefs(file))
        out.append(
            {index.name, index.table, createIndex(index.unique, index.name, index.table, index.column)});
    return out;
}

bool createDatabase(const QString& path, File file, QString* error) {
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("%1 exists already.").arg(path);
        return false;
    }
    QString message;
    Sqlite::Db db = Sqlite::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &message);
    QString sql = QStringLiteral("BEGIN;");
    for (const QString& statement : statements(file))
        sql += statement + QLatin1Char(';');
    sql += QStringLiteral("COMMIT;");
    bool made = false;
    if (db) {
        made = sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!made) message = QString::fromUtf8(sqlite3_errmsg(db.get()));
    }
    if (!made && error) *error = QStringLiteral("%1: %2").arg(path, message);
    db.reset();                     // the file is closed before it can be removed
    if (!made) QFile::remove(path); // no file without its tables is left behind
    return made;
}

QString serverSchema(File file) {
    return file == File::Personnel ? QStringLiteral("personnel") : QStringLiteral("attendance");
}

QString serverType(const QString& declaredType) {
    // dates are ISO text on both engines; COLLATE "C" compares text byte for byte, as the
    // files do
    return declaredType == QLatin1String("REAL") ? QStringLiteral("double precision")
                                                 : QStringLiteral("text COLLATE \"C\"");
}

QString quoted(const QString& name) {
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString serverTable(File file, const QString& table) {
    return quoted(serverSchema(file)) + QLatin1Char('.') + quoted(table);
}

QStringList serverFields(const TableDef& table) {
    QStringList fields;
    for (const ColumnDef& column : table.columns)
        fields << quoted(column.name) + QLatin1Char(' ') + serverType(column.type);
    // last, so that the files' fields keep their places: a record written field by field
    // in the files' order (INSERT … VALUES without names) fills the same fields on both
    fields << quoted(QString::fromLatin1(kRowKey)) + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY");
    return fields;
}

QStringList serverIndexFields(const IndexDef& index) {
    // ordered as the files order an index: NULLs first, then by the row key within a key
    // (a unique index keeps its one field, or it would no longer keep keys unique)
    QStringList fields{quoted(index.column)};
    if (!index.unique) fields << quoted(QString::fromLatin1(kRowKey));
    return fields;
}

QStringList serverStatements(File file) {
    QStringList out{QStringLiteral("CREATE SCHEMA %1").arg(quoted(serverSchema(file)))};
    for (const TableDef& table : tableDefs(file)) {
        QStringList fields = serverFields(table);
        fields.last() += QStringLiteral(" PRIMARY KEY");
        out << QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(serverTable(file, table.name), fields.join(QStringLiteral(", ")));
    }
    for (const IndexDef& index : indexDefs(file))
    {
        QStringList fields = serverIndexFields(index);
        fields.first() += QStringLiteral(" NULLS FIRST");
        out << createIndex(index.unique, quoted(index.name), serverTable(file, index.table),
                           fields.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace Schema
