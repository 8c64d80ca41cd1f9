// stavrel-bench: times the real screens offscreen on a generated installation folder,
// each operation against its floor, the same work done with the plain database engine.
//
//   stavrel-bench [--scale office|large|both] [--runs N]
//
// For each operation it prints the median time of the program, of the floor and their
// ratio, and at the end one line per operation, "NAME ratio=R", for the largest scale.

#include "app/screens.h"
#include "attendance/attendance.h"
#include "attendance/monthlines.h"
#include "core/applocale.h"
#include "core/exportfile.h"
#include "detail/attendancedisp.h"
#include "generator.h"
#include "openscreen.h"
#include "settings/settings.h"
#include "setup.h"
#include "store/sqlite/sqlitehandle.h"
#include "widgets/cellfont.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "widgets/textbox.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(QList<double> times) {
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times[times.size() / 2];
}

// Runs work once to warm up, then `runs` times; the median in milliseconds. Each run gets
// its number, so that runs can work on different records.
double timed(int runs, const std::function<void(int)>& work) {
    work(0);
    QList<double> times;
    for (int i = 1; i <= runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work(i);
        times << timer.nsecsElapsed() / 1e6;
    }
    return medianMs(times);
}

long peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The floor's own connection to a file, with the plain engine.
struct Db {
    Sqlite::Db handle;
    std::vector<Sqlite::Statement> statements; // after the handle: finalized first
    explicit Db(const QString& path) {
        QString error;
        handle = Sqlite::open(path, SQLITE_OPEN_READWRITE, &error);
        if (!handle) std::fprintf(stderr, "floor: %s\n", qPrintable(error));
    }
    // A statement owned by the connection's object, finalized before it closes.
    sqlite3_stmt* prepare(const char* sql) {
        QString error;
        statements.push_back(Sqlite::prepare(handle.get(), QString::fromUtf8(sql), &error));
        if (!statements.back()) std::fprintf(stderr, "floor: %s\n", qPrintable(error));
        return statements.back().get();
    }
    void exec(const char* sql) { sqlite3_exec(handle.get(), sql, nullptr, nullptr, nullptr); }
};

void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    sqlite3_bind_text(stmt, index, text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// Steps through every row, reading every column as a screen would show it.
int stepAll(sqlite3_stmt* stmt) {
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_text(stmt, c);
        ++rows;
    }
    sqlite3_reset(stmt);
    return rows;
}

struct Result {
    QString name;
    double program = 0, floor = 0;
};

QList<Result> measure(const BenchData::Size& size, int runs) {
    QList<Result> results;
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/Stavrel");
    QStringList report;
    Setup::layOut(folder, false, &report);
    QElapsedTimer generation;
    generation.start();
    const QString error = BenchData::fill(folder, size);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "generating the %s office failed: %s\n", qPrintable(size.name),
                     qPrintable(error));
        return results;
    }
    const QStringList years = BenchData::yearsOf(size);
    const QString att = Settings::path(folder, Settings::kAttendanceDb);
    const QString pers = Settings::path(folder, Settings::kPersonnelDb);
    const qint64 entries = [&] {
        Db db(att);
        sqlite3_stmt* count = db.prepare("SELECT count(*) FROM Attendance");
        sqlite3_step(count);
        const qint64 n = sqlite3_column_int64(count, 0);
        return n;
    }();
    std::printf("\n%s: %d employees, %d years, %lld attendance entries, generated in %.1f s\n",
                qPrintable(size.name), size.employees, size.years, entries, generation.elapsed() / 1000.0);
    // an employee-year for each run, spread over the table
    auto employeeYear = [&](int run) {
        const int employee = (run * 7919) % size.employees;
        return std::make_pair(BenchData::clockNo(employee), years[run % years.size()]);
    };
    Settings::writeLine(folder, Settings::kCurrentEmployee, employeeYear(0).first);
    Settings::writeLine(folder, Settings::kThisYear, years.last());

    auto* attendance = qobject_cast<Attendance*>(openScreen(QStringLiteral("Attendance"), folder));
    auto* detail = qobject_cast<AttendanceDisp*>(openScreen(QStringLiteral("AttendanceDisp"), folder));
    Screen* personnel = openScreen(QStringLiteral("Personnel"), folder);
    Db floorAtt(att);

    // load
    Result load{QStringLiteral("load")};
    load.program = timed(runs, [&](int run) {
        const auto [clock, yy] = employeeYear(run);
        attendance->runHandler([&] { attendance->loadYearData(clock + QLatin1Char('/') + yy); });
    });
    {
        sqlite3_stmt* entriesOf = floorAtt.prepare("SELECT * FROM Attendance WHERE ClockNoYear = ?1");
        sqlite3_stmt* profile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
        load.floor = timed(runs, [&](int run) {
            const auto [clock, yy] = employeeYear(run);
            bindText(profile, 1, yy);
            stepAll(profile);
            bindText(entriesOf, 1, clock + QLatin1Char('/') + yy);
            stepAll(entriesOf);
        });
    }
    results << load;

    // detail
    Result list{QStringLiteral("detail")};
    detail->reactivate();
    list.program = timed(runs, [&](int run) {
        const auto [clock, yy] = employeeYear(run);
        detail->runHandler([&] { detail->buildDetailList(clock + QLatin1Char('/') + yy); });
    });
    {
        sqlite3_stmt* range =
            floorAtt.prepare("SELECT * FROM Attendance WHERE AttendanceID >= ?1 AND AttendanceID < ?2");
        list.floor = timed(runs, [&](int run) {
            const auto [clock, yy] = employeeYear(run);
            const QString prefix = clock + QLatin1Char('/') + MonthLines::century(yy) + yy;
            bindText(range, 1, prefix + QStringLiteral("/00/00"));
            bindText(range, 2, prefix + QLatin1Char('0'));
            stepAll(range);
        });
    }
    results << list;

    // amend: the whole year, code H, 7.5 hours, a different employee-year each run
    Result amend{QStringLiteral("amend")};
    attendance->reactivate();
    auto* codes = attendance->findChild<QComboBox*>(QStringLiteral("lstCodes"));
    amend.program = timed(runs, [&](int run) {
        const auto [clock, yy] = employeeYear(run + 1000);
        attendance->runHandler([&] { attendance->loadYearData(clock + QLatin1Char('/') + yy); });
        attendance->findChild<TextBox*>(QStringLiteral("txtDateFrom"))->setText(QStringLiteral("1/1"));
        attendance->findChild<TextBox*>(QStringLiteral("txtDateTo"))->setText(QStringLiteral("31/12"));
        const int h = codes->findText(QStringLiteral("H "), Qt::MatchStartsWith | Qt::MatchCaseSensitive);
        codes->setCurrentIndex(h);
        emit codes->activated(h);
        attendance->findChild<TextBox*>(QStringLiteral("txtHoursLeave"))->setText(QStringLiteral("7.5"));
        attendance->findChild<QPushButton*>(QStringLiteral("cmdAmmendRecord"))->click();
    });
    {
        sqlite3_stmt* profile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
        sqlite3_stmt* put =
            floorAtt.prepare("INSERT OR REPLACE INTO Attendance VALUES (?1, ?2, ?3, 'H', 7.5, NULL)");
        amend.floor = timed(runs, [&](int run) {
            const auto [clock, yy] = employeeYear(run + 2000);
            bindText(profile, 1, yy);
            QStringList lines;
            if (sqlite3_step(profile) == SQLITE_ROW)
                for (int m = 1; m <= 12; ++m)
                    lines << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(profile, m)));
            sqlite3_reset(profile);
            floorAtt.exec("BEGIN IMMEDIATE");
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= 31; ++d) {
                    if (MonthLines::cell(lines.value(m - 1), d) == MonthLines::kClosed) continue;
                    bindText(put, 1, MonthLines::entryKey(clock, yy, m, d));
                    bindText(put, 2, clock + QLatin1Char('/') + yy);
                    bindText(put, 3, yy);
                    sqlite3_step(put);
                    sqlite3_reset(put);
                }
            floorAtt.exec("COMMIT");
        });
    }
    results << amend;

    // export
    Result exported{QStringLiteral("export")};
    const int exportRuns = size.employees > 500 ? qMin(runs, 3) : runs;
    const QString target = temp.path() + QStringLiteral("/Attendance.txt");
    exported.program = timed(exportRuns, [&](int) {
        Dialogs::queueFile(target);
        attendance->findChild<QPushButton*>(QStringLiteral("cmdOutputToFile"))->click();
    });
    const long exportMemory = peakMemoryMiB();
    {
        sqlite3_stmt* attach = floorAtt.prepare("ATTACH DATABASE ?1 AS pers");
        bindText(attach, 1, pers);
        sqlite3_step(attach);
        sqlite3_stmt* all = floorAtt.prepare(
            "SELECT a.ClockNoYear, a.AttendanceID, p.FirstNames, p.Surname, p.Department, a.Comments, "
            "a.LeaveCode, "
            "a.Year, a.Time, c.Description FROM Attendance a LEFT JOIN pers.Personnel p ON p.ClockNo = "
            "substr(a.ClockNoYear, 1, instr(a.ClockNoYear, '/') - 1) LEFT JOIN AbsenceCodes c ON c.Code = "
            "a.LeaveCode "
            "ORDER BY a.rowid");
        auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all, c)));
        };
        exported.floor = timed(exportRuns, [&](int) {
            QSaveFile file(temp.path() + QStringLiteral("/floor.txt"));
            file.open(QIODevice::WriteOnly);
            ExportFile::writeLines(file, {MonthLines::exportHeaderLine()});
            while (sqlite3_step(all) == SQLITE_ROW) {
                MonthLines::ExportRecord r{text(0), text(1), text(2), text(3), text(4),
                                           text(5), text(6), text(7), text(8), text(9)};
                ExportFile::writeLines(file, {MonthLines::exportDataLine(r)});
            }
            sqlite3_reset(all);
            file.commit();
        });
        floorAtt.exec("DETACH DATABASE pers");
    }
    results << exported;

    // activate: the personnel and the attendance screen
    Result activate{QStringLiteral("activate")};
    activate.program = timed(runs, [&](int) {
        personnel->reactivate();
        attendance->reactivate();
    });
    {
        Db floorPers(pers);
        sqlite3_stmt* employees =
            floorPers.prepare("SELECT ClockNo, Surname, FirstNames, Department FROM Personnel");
        sqlite3_stmt* departments = floorAtt.prepare("SELECT DeptID FROM Departments");
        sqlite3_stmt* absence = floorAtt.prepare("SELECT Code, Description FROM AbsenceCodes");
        sqlite3_stmt* yearList = floorAtt.prepare("SELECT YearID FROM Years");
        sqlite3_stmt* profile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
        sqlite3_stmt* entriesOf = floorAtt.prepare("SELECT * FROM Attendance WHERE ClockNoYear = ?1");
        activate.floor = timed(runs, [&](int) {
            stepAll(employees); // the personnel screen's list
            stepAll(departments);
            stepAll(absence); // the attendance screen's lists and its employee's year
            stepAll(employees);
            stepAll(yearList);
            bindText(profile, 1, years.last());
            stepAll(profile);
            bindText(entriesOf, 1, employeeYear(0).first + QLatin1Char('/') + years.last());
            stepAll(entriesOf);
        });
    }
    results << activate;

    // summary: the absence summary screen's activation and an employee's years on file
    Result summary{QStringLiteral("summary")};
    Screen* summaryScreen = openScreen(QStringLiteral("AbsenceSummary"), folder);
    auto* summaryList = summaryScreen->findChild<QComboBox*>(QStringLiteral("lstEmployee"));
    summary.program = timed(runs, [&](int run) {
        summaryScreen->reactivate();
        const int i =
            summaryList->findText(QStringLiteral("| ") + employeeYear(run).first, Qt::MatchEndsWith);
        summaryList->setCurrentIndex(i);
        emit summaryList->activated(i);
    });
    {
        sqlite3_stmt* employees =
            floorAtt.prepare("SELECT ClockNo, Surname, FirstNames, Department FROM Personnel");
        sqlite3_stmt* departments = floorAtt.prepare("SELECT DeptID FROM Departments");
        sqlite3_stmt* employee = floorAtt.prepare("SELECT * FROM Personnel WHERE ClockNo = ?1");
        sqlite3_stmt* profile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
        sqlite3_stmt* entriesOf =
            floorAtt.prepare("SELECT * FROM Attendance WHERE ClockNoYear >= ?1 AND ClockNoYear < ?2");
        summary.floor = timed(runs, [&](int run) {
            const QString clock = employeeYear(run).first;
            stepAll(employees);
            stepAll(departments);
            bindText(employee, 1, clock);
            stepAll(employee);
            bindText(entriesOf, 1, clock + QLatin1Char('/'));
            bindText(entriesOf, 2, clock + QLatin1Char('0'));
            stepAll(entriesOf);
            for (const QString& yy : years) {
                bindText(profile, 1, yy);
                stepAll(profile);
            }
        });
    }
    results << summary;

    // bradford: the summary's list of the whole workforce over a Bradford factor, in the 52
    // weeks to the middle of the last year
    Result bradford{QStringLiteral("bradford")};
    const int lastYear = MonthLines::fullYear(years.last());
    summaryScreen->findChild<TextBox*>(QStringLiteral("txtEndDate"))
        ->setText(AppLocale::dateText(QDate(lastYear, 6, 30)));
    auto* listButton = summaryScreen->findChild<QPushButton*>(QStringLiteral("cmdList"));
    bradford.program = timed(runs, [&](int) { listButton->click(); });
    {
        sqlite3_stmt* employees =
            floorAtt.prepare("SELECT ClockNo, Surname, FirstNames, Department FROM Personnel");
        sqlite3_stmt* profile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
        sqlite3_stmt* entriesOf = floorAtt.prepare("SELECT * FROM Attendance WHERE ClockNoYear = ?1");
        QStringList clocks;
        while (sqlite3_step(employees) == SQLITE_ROW)
            clocks << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(employees, 0)));
        sqlite3_reset(employees);
        const QStringList window{years.value(years.size() - 2), years.last()};
        bradford.floor = timed(runs, [&](int) {
            stepAll(employees);
            for (const QString& yy : window) {
                bindText(profile, 1, yy);
                stepAll(profile);
            }
            for (const QString& clock : std::as_const(clocks))
                for (const QString& yy : window) {
                    bindText(entriesOf, 1, clock + QLatin1Char('/') + yy);
                    stepAll(entriesOf);
                }
        });
    }
    results << bradford;

    // wallchart: the wall chart's activation on June of the last year for one department
    // (as it opens for an office whose department filter names one); wallall: the same
    // for every employee
    const QString wallYear = QString::number(lastYear);
    Screen* wallScreen = openScreen(QStringLiteral("WallChart"), folder);
    auto* wallDepartment = wallScreen->findChild<QComboBox*>(QStringLiteral("cboDepartment"));
    wallScreen->findChild<TextBox*>(QStringLiteral("txtMonth"))->setText(QStringLiteral("06/") + wallYear);
    wallScreen->findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
    sqlite3_stmt* wallEmployees = floorAtt.prepare("SELECT ClockNo, Department FROM Personnel");
    QList<QPair<QString, QString>> staff; // clock number and department
    while (sqlite3_step(wallEmployees) == SQLITE_ROW)
        staff.append(
            {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(wallEmployees, 0))),
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(wallEmployees, 1)))});
    sqlite3_reset(wallEmployees);
    sqlite3_stmt* wallDepartments = floorAtt.prepare("SELECT DeptID FROM Departments");
    sqlite3_stmt* wallProfile = floorAtt.prepare("SELECT * FROM Years WHERE YearID = ?1");
    sqlite3_stmt* wallRange =
        floorAtt.prepare("SELECT * FROM Attendance WHERE AttendanceID >= ?1 AND AttendanceID < ?2");
    for (const QString& department : {QStringLiteral("SALES"), QStringLiteral("ALL")}) {
        Result wall{department == QLatin1String("ALL") ? QStringLiteral("wallall")
                                                       : QStringLiteral("wallchart")};
        wallDepartment->setCurrentIndex(wallDepartment->findText(department));
        emit wallDepartment->activated(wallDepartment->currentIndex());
        wall.program = timed(runs, [&](int) { wallScreen->reactivate(); });
        wall.floor = timed(runs, [&](int) {
            stepAll(wallDepartments);
            bindText(wallProfile, 1, years.last());
            stepAll(wallProfile);
            stepAll(wallEmployees);
            for (const auto& [clock, dept] : std::as_const(staff)) {
                if (department != QLatin1String("ALL") && dept != department) continue;
                const QString prefix = clock + QLatin1Char('/') + wallYear + QStringLiteral("/06/");
                bindText(wallRange, 1, prefix);
                bindText(wallRange, 2, prefix.left(prefix.size() - 1) + QLatin1Char('0'));
                stepAll(wallRange);
            }
        });
        results << wall;
    }

    for (const Result& r : std::as_const(results))
        std::printf("%-7s %-9s program %10.2f ms   floor %9.2f ms   ratio %7.1f\n", qPrintable(size.name),
                    qPrintable(r.name), r.program, r.floor, r.floor > 0 ? r.program / r.floor : 0.0);
    std::printf("%-7s peak memory after the export: %ld MiB\n", qPrintable(size.name), exportMemory);
    std::fflush(stdout);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return results;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString scale = QStringLiteral("both");
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: stavrel-bench [--scale office|large|both] [--runs N]\n");
            return 2;
        }
    }
    if (scale != QLatin1String("office") && scale != QLatin1String("large") &&
        scale != QLatin1String("both")) {
        std::fprintf(stderr, "--scale is office, large or both\n");
        return 2;
    }
    useApplicationFont();
    registerScreens();
    Dialogs::setTestMode(true);
    Dialogs::setUnansweredHandler([](const DialogRecord& r) {
        if (r.title == QLatin1String("Error")) std::fprintf(stderr, "%s\n", qPrintable(r.prompt));
    });
    QList<Result> last;
    if (scale != QLatin1String("large")) last = measure(BenchData::kOffice, runs);
    if (scale != QLatin1String("office")) last = measure(BenchData::kLarge, runs);
    std::printf("\n");
    for (const Result& r : std::as_const(last))
        std::printf("%s ratio=%.1f\n", qPrintable(r.name), r.floor > 0 ? r.program / r.floor : 0.0);
    return last.isEmpty() ? 1 : 0;
}
