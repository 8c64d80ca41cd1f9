#include "store/schema.h"

#include "store/sqlite/sqlitehandle.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace Schema {

namespace {

const char* const kPersonnelTable =
    "CREATE TABLE Personnel ("
    "ClockNo TEXT, Surname TEXT, FirstNames TEXT, Title TEXT, MaleFemale TEXT, "
    "Address1 TEXT, Address2 TEXT, Address3 TEXT, Address4 TEXT, PostCode TEXT, TelephoneNo TEXT, "
    "EMail TEXT, NINumber TEXT, DateOfBirth DATE, NextOfKin TEXT, Department TEXT, PayPeriod TEXT, "
    "RatePerHour REAL, HrsMon REAL, HrsTues REAL, HrsWeds REAL, HrsThurs REAL, HrsFri REAL, HrsSat REAL, "
    "HrsSun REAL, JobTitle TEXT, Comments TEXT, StartDate DATE, LeavingDate DATE, StartCode TEXT, "
    "LeaveCode TEXT, HoursHoliday)";

const char* const kMirrorTable =
    "CREATE TABLE Personnel ("
    "ClockNo TEXT, Surname TEXT, FirstNames TEXT, Department TEXT, StartDate DATE, LeavingDate DATE, "
    "JobTitle TEXT, HrsMon REAL, HrsTues REAL, HrsWeds REAL, HrsThurs REAL, HrsFri REAL, HrsSat REAL, "
    "HrsSun REAL)";

} // namespace

QStringList statements(File file) {
    if (file == File::Personnel)
        return {QString::fromLatin1(kPersonnelTable),
                QStringLiteral("CREATE UNIQUE INDEX ClockNo ON Personnel (ClockNo)")};
    return {
        QStringLiteral("CREATE TABLE Attendance (AttendanceID TEXT, ClockNoYear TEXT, Year TEXT, "
                       "LeaveCode TEXT, Time REAL, Comments TEXT)"),
        QStringLiteral("CREATE TABLE AbsenceCodes (Code TEXT, Description TEXT)"),
        QStringLiteral("CREATE TABLE Departments (DeptID TEXT, DepartmentDesc TEXT)"),
        QStringLiteral(
            "CREATE TABLE Years (YearID TEXT, January TEXT, February TEXT, March TEXT, April TEXT, "
            "May TEXT, June TEXT, July TEXT, August TEXT, September TEXT, October TEXT, "
            "November TEXT, December TEXT)"),
        QString::fromLatin1(kMirrorTable),
        QStringLiteral("CREATE UNIQUE INDEX AttendanceID ON Attendance (AttendanceID)"),
        QStringLiteral("CREATE INDEX ClockNoYear ON Attendance (ClockNoYear)"),
        QStringLiteral("CREATE UNIQUE INDEX Code ON AbsenceCodes (Code)"),
        QStringLiteral("CREATE UNIQUE INDEX DeptID ON Departments (DeptID)"),
        QStringLiteral("CREATE UNIQUE INDEX YearID ON Years (YearID)"),
        QStringLiteral("CREATE UNIQUE INDEX ClockNo ON Personnel (ClockNo)"),
    };
}

QStringList tables(File file) {
    QStringList out;
    for (const QString& sql : statements(file))
        if (sql.startsWith(QLatin1String("CREATE TABLE "))) out << sql.section(QLatin1Char(' '), 2, 2);
    return out;
}

QList<Index> indexes(File file) {
    static const QRegularExpression pattern(QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (\\w+)"));
    QList<Index> out;
    for (const QString& sql : statements(file)) {
        const auto match = pattern.match(sql);
        if (match.hasMatch()) out.append({match.captured(2), match.captured(3), sql});
    }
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

} // namespace Schema
