#include "generator.h"

#include "attendance/monthlines.h"
#include "settings/settings.h"
#include "store/sqlite/sqlitehandle.h"
#include "yearend/bankholidays.h"

#include <QDate>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace BenchData {

namespace {

const char* const kSurnames[] = {"Smith",   "Jones",    "Taylor", "Brown",    "Williams", "Wilson", "Johnson",
                                 "Davies",  "Robinson", "Wright", "Thompson", "Evans",    "Walker", "White",
                                 "Roberts", "Green",    "Hall",   "Wood",     "Jackson",  "Clarke"};
const char* const kFirstNames[] = {"Oliver", "Amelia", "Jack",  "Olivia", "Harry",   "Emily",
                                   "George", "Isla",   "Noah",  "Ava",    "Charlie", "Jessica",
                                   "Jacob",  "Lily",   "Alfie", "Sophie"};
const char* const kDepartments[] = {"SALES", "WORKS", "OFFICE", "STORES", "TRANSPORT"};

struct Db {
    Sqlite::Db handle;
    QString error;
    explicit Db(const QString& path) {
        handle = Sqlite::open(path, SQLITE_OPEN_READWRITE, &error);
        if (handle) exec("PRAGMA synchronous=OFF; BEGIN");
    }
    void exec(const char* sql) {
        if (!error.isEmpty()) return;
        char* message = nullptr;
        if (sqlite3_exec(handle.get(), sql, nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message);
        sqlite3_free(message);
    }
    // A prepared statement run once per call of `row` with its texts and numbers bound.
    struct Statement {
        Db& db;
        Sqlite::Statement stmt;
        Statement(Db& owner, const char* sql) : db(owner) {
            if (db.error.isEmpty())
                stmt = Sqlite::prepare(db.handle.get(), QString::fromUtf8(sql), &db.error);
        }
        void row(const QVariantList& values) {
            if (!db.error.isEmpty()) return;
            for (int i = 0; i < values.size(); ++i) {
                const QVariant& v = values[i];
                if (v.isNull())
                    sqlite3_bind_null(stmt.get(), i + 1);
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(stmt.get(), i + 1, v.toDouble());
                else
                    sqlite3_bind_text(stmt.get(), i + 1, v.toString().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
            if (sqlite3_step(stmt.get()) != SQLITE_DONE)
                db.error = QString::fromUtf8(sqlite3_errmsg(db.handle.get()));
            sqlite3_reset(stmt.get());
        }
    };
};

} // namespace

QStringList yearsOf(const Size& size) {
    QStringList out;
    for (int y = 2026 - size.years + 1; y <= 2026; ++y)
        out << QString::number(y % 100).rightJustified(2, QLatin1Char('0'));
    return out;
}

QString clockNo(int employee) {
    return QString::number(1001 + employee);
}

QString fill(const QString& folder, const Size& size) {
    QRandomGenerator random(20261213);
    Db personnel(Settings::path(folder, Settings::kPersonnelDb));
    Db attendance(Settings::path(folder, Settings::kAttendanceDb));
    {
        Db::Statement department(attendance, "INSERT INTO Departments VALUES (?1, ?2)");
        for (const char* d : kDepartments)
            department.row({QString::fromLatin1(d), QString::fromLatin1(d).toLower()});
        Db::Statement code(attendance, "INSERT INTO AbsenceCodes VALUES (?1, ?2)");
        for (const auto& [c, description] : QList<QPair<QString, QString>>{{"H", "Holiday"},
                                                                           {"h", "Half day holiday"},
                                                                           {"C", "Compassionate leave"},
                                                                           {"c", "Half day compassionate"},
                                                                           {"X", "Extra holiday"},
                                                                           {"x", "Half day extra holiday"},
                                                                           {"S", "Sickness"},
                                                                           {"D", "Doctor or dentist"},
                                                                           {"U", "Unpaid leave"},
                                                                           {"L", "Late"}})
            code.row({c, description});

        Db::Statement profile(attendance,
                              "INSERT INTO Years VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                              "?11, ?12, ?13)");
        Db::Statement employee(personnel,
                               "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Department, "
                               "PayPeriod, RatePerHour, HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, "
                               "HrsSat, HrsSun, StartDate) VALUES (?1, ?2, ?3, ?4, 'Weekly', ?5, 7.5, "
                               "7.5, 7.5, 7.5, 7.5, 0, 0, '2015-04-01')");
        Db::Statement mirror(attendance,
                             "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Department, HrsMon, "
                             "HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, HrsSun) VALUES (?1, ?2, ?3, "
                             "?4, 7.5, 7.5, 7.5, 7.5, 7.5, 0, 0)");
        Db::Statement entry(attendance, "INSERT INTO Attendance VALUES (?1, ?2, ?3, ?4, ?5, ?6)");

        QHash<QString, QList<QDate>> openDays;
        for (const QString& yy : yearsOf(size)) {
            // the year closed as Year Setup closes it: weekends and the bank holidays
            const int year = MonthLines::fullYear(yy);
            const QStringList lines =
                BankHolidays::closeWeekendsAndHolidays({}, year, BankHolidays::Region::EnglandAndWales);
            QVariantList row{yy};
            for (int m = 1; m <= 12; ++m) {
                const QString& line = lines.at(m - 1);
                for (int d = 1; d <= 31; ++d)
                    if (MonthLines::cell(line, d) != MonthLines::kClosed) openDays[yy] << QDate(year, m, d);
                row << line;
            }
            profile.row(row);
        }

        const QStringList codes{"H", "H", "H", "H", "h", "S", "S", "D", "C", "X", "L", "U"};
        for (int e = 0; e < size.employees; ++e) {
            const QString clock = clockNo(e);
            const QString surname = QString::fromLatin1(kSurnames[random.bounded(20)]);
            const QString first = QString::fromLatin1(kFirstNames[random.bounded(16)]);
            const QString dept = QString::fromLatin1(kDepartments[e % 5]);
            employee.row({clock, surname, first, dept, 10.0 + random.bounded(100) / 10.0});
            mirror.row({clock, surname, first, dept});
            for (const QString& yy : yearsOf(size)) {
                const QString key = clock + QLatin1Char('/') + yy;
                entry.row({MonthLines::entitlementKey(clock, yy), key, yy, QVariant(), 187.5,
                           QStringLiteral("Holiday Entitlement")});
                const QList<QDate>& days = openDays[yy];
                QSet<int> taken;
                while (taken.size() < 60)
                    taken.insert(random.bounded(int(days.size())));
                QList<int> sorted(taken.begin(), taken.end());
                std::sort(sorted.begin(), sorted.end());
                for (int i : sorted) {
                    const QDate date = days[i];
                    const QString code = codes[random.bounded(int(codes.size()))];
                    const double hours = code == QLatin1String("h")   ? 3.75
                                         : code == QLatin1String("L") ? 0.5
                                                                      : 7.5;
                    entry.row({MonthLines::entryKey(clock, yy, date.month(), date.day()), key, yy, code,
                               hours,
                               code == QLatin1String("S") ? QVariant(QStringLiteral("Self certified"))
                                                          : QVariant()});
                }
            }
        }
    }
    personnel.exec("COMMIT");
    attendance.exec("COMMIT");
    return !personnel.error.isEmpty() ? personnel.error : attendance.error;
}

} // namespace BenchData
