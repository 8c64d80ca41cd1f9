#include "core/codepage.h"
#include "core/textfile.h"
#include "settings/settings.h"
#include "setup.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::rows;
using TestSupport::scalar;

namespace {

const QStringList kHeadings = {
    QStringLiteral("** Personnel Records **"),
    QStringLiteral("** Attendance Record **"),
    QStringLiteral("** Attendance Detail Record **"),
    QStringLiteral("** Absence Codes **"),
    QStringLiteral("** Departments **"),
    QStringLiteral("** Year Setup **"),
    QStringLiteral("** Standard Comments **"),
    QStringLiteral("** Set Database Path **"),
    QStringLiteral("** Repair Databases **"),
    QStringLiteral("** Compact Databases **"),
};

const QStringList kInstallFiles = {Settings::kPersonnelDb,     Settings::kAttendanceDb,
                                   Settings::kPersonnelPos,    Settings::kAttendancePos,
                                   Settings::kCurrentEmployee, Settings::kThisDepartment,
                                   Settings::kThisYear,        Settings::kStandardComments,
                                   Settings::kHelpModuleItem,  Settings::kHelpText};

// Where the help viewer opens for a heading: the last line that contains it, or 0.
int viewerLine(const QStringList& lines, const QString& heading) {
    int found = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(heading)) found = i;
    return found;
}

int fullYear(const QString& yy) {
    return (yy.toInt() > 90 ? 1900 : 2000) + yy.toInt();
}

QMap<QString, QByteArray> folderBytes(const QString& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, TestSupport::fileBytes(dir + QLatin1Char('/') + name));
    return files;
}

int totalRecords(const QString& db) {
    int total = 0;
    for (const QVariantList& table :
         rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        total += scalar(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table[0].toString())).toInt();
    return total;
}

// Two new, empty database files filled by the demo data for the two-digit year.
struct DemoFiles {
    explicit DemoFiles(int year) {
        personnel = dir.filePath(QStringLiteral("Personnel.mdb"));
        attendance = dir.filePath(QStringLiteral("Attendance.mdb"));
        made = Schema::createDatabase(personnel, Schema::File::Personnel, &error) &&
               Schema::createDatabase(attendance, Schema::File::Attendance, &error) &&
               Setup::addDemoData(personnel, attendance, year, &error);
    }
    QTemporaryDir dir;
    QString personnel;
    QString attendance;
    QString error;
    bool made = false;
};

// The profiles of the demo's years: YearID -> twelve month lines.
QMap<QString, QStringList> profiles(const QString& attendanceDb) {
    QMap<QString, QStringList> out;
    for (const QVariantList& row : rows(attendanceDb, QStringLiteral("SELECT * FROM Years"))) {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << row[m].toString();
        out.insert(row[0].toString(), months);
    }
    return out;
}

} // namespace

class TstTools : public QObject {
    Q_OBJECT

private slots:
    void layOutMakesEveryFile();
    void secondLayOutKeepsEveryByte_data();
    void secondLayOutKeepsEveryByte();

    void helpTextIsWindows1252WithCrLf();
    void helpHeadingOpensItsSection_data();
    void helpHeadingOpensItsSection();
    void helpFromMainMenuOpensAtTop();

    void demoTablesAreFilledAndSound_data() { demoYears(); }
    void demoTablesAreFilledAndSound();
    void demoProfilesCloseWeekendsHolidaysAndMissingDays_data() { demoYears(); }
    void demoProfilesCloseWeekendsHolidaysAndMissingDays();
    void demoEntriesLieOnOpenDaysWithEntitlements_data() { demoYears(); }
    void demoEntriesLieOnOpenDaysWithEntitlements();
    void demoEmployeesHaveMirrors_data() { demoYears(); }
    void demoEmployeesHaveMirrors();
    void demoFailureLeavesBothFilesEmpty_data();
    void demoFailureLeavesBothFilesEmpty();

private:
    static void demoYears() {
        QTest::addColumn<int>("year");
        QTest::newRow("this year") << QDate::currentDate().year() % 100;
        QTest::newRow("2000 after 1999") << 0;
        QTest::newRow("1991 after 2090") << 91;
    }
};

void TstTools::layOutMakesEveryFile() {
    TestInstall install(true);
    for (const QString& file : kInstallFiles)
        QVERIFY2(QFileInfo(install.path(file)).size() > 0, qPrintable(file));
    // the demo opens on its first employee, in a year that has a profile
    QCOMPARE(Settings::readFirstLine(install.dir(), Settings::kCurrentEmployee), QStringLiteral("1001"));
    QCOMPARE(scalar(install.personnelDb(),
                    QStringLiteral("SELECT COUNT(*) FROM Personnel WHERE ClockNo = '1001'")),
             QVariant(1.0));
    const QString year = Settings::readFirstLine(install.dir(), Settings::kThisYear);
    QCOMPARE(
        scalar(install.attendanceDb(), QStringLiteral("SELECT COUNT(*) FROM Years WHERE YearID = ?"), {year}),
        QVariant(1.0));
}

void TstTools::secondLayOutKeepsEveryByte_data() {
    QTest::addColumn<bool>("demo");
    QTest::newRow("plain") << false;
    QTest::newRow("demo") << true;
}

void TstTools::secondLayOutKeepsEveryByte() {
    QFETCH(bool, demo);
    TestInstall install(demo);
    // a file the user has changed since must survive as well
    TextFile::writeLines(install.path(Settings::kStandardComments), {QStringLiteral("Own comment")});
    const QMap<QString, QByteArray> before = folderBytes(install.dir());
    QCOMPARE(before.size(), kInstallFiles.size());

    QStringList report;
    QVERIFY(Setup::layOut(install.dir(), demo, &report));
    QCOMPARE(folderBytes(install.dir()), before);
}

void TstTools::helpTextIsWindows1252WithCrLf() {
    TestInstall install;
    const QByteArray bytes = TestSupport::fileBytes(install.path(Settings::kHelpText));
    QVERIFY(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QStringLiteral("lone LF at byte %1").arg(i)));
        if (bytes[i] == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n',
                     qPrintable(QStringLiteral("lone CR at byte %1").arg(i)));
    }
    // every character survived the code page: nothing was written as "?" in its place
    QCOMPARE(fromWindows1252(bytes), Setup::helpText().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    for (const QString& line : Setup::helpText()) {
        QVERIFY2(line.size() <= 78, qPrintable(line));
        for (QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F), qPrintable(line));
    }
}

void TstTools::helpHeadingOpensItsSection_data() {
    QTest::addColumn<QString>("heading");
    for (const QString& heading : kHeadings)
        QTest::newRow(qPrintable(heading)) << heading;
}

void TstTools::helpHeadingOpensItsSection() {
    QFETCH(QString, heading);
    TestInstall install;
    const QStringList lines = TextFile::readAllLines(install.path(Settings::kHelpText));
    QList<int> headingLines;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed() == heading) headingLines << i;
    QCOMPARE(headingLines.size(), 1);
    QCOMPARE(viewerLine(lines, heading), headingLines.first());
    // the section has text of its own before the next heading
    int text = 0;
    for (int i = headingLines.first() + 1; i < lines.size() && !lines[i].contains(QStringLiteral("** ")); ++i)
        if (lines[i].contains(QRegularExpression(QStringLiteral("[a-z]{3}")))) ++text;
    QVERIFY2(text >= 5, qPrintable(QStringLiteral("%1 text lines").arg(text)));
}

void TstTools::helpFromMainMenuOpensAtTop() {
    TestInstall install;
    QCOMPARE(Settings::readFirstLine(install.dir(), Settings::kHelpModuleItem), QStringLiteral("All"));
    const QStringList lines = TextFile::readAllLines(install.path(Settings::kHelpText));
    QVERIFY(lines.size() > 100);
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(!lines[i].contains(QStringLiteral("All")), qPrintable(lines[i]));
}

void TstTools::demoTablesAreFilledAndSound() {
    QFETCH(int, year);
    DemoFiles demo(year);
    QVERIFY2(demo.made, qPrintable(demo.error));

    QCOMPARE(scalar(demo.personnel, QStringLiteral("PRAGMA integrity_check")),
             QVariant(QStringLiteral("ok")));
    QCOMPARE(scalar(demo.attendance, QStringLiteral("PRAGMA integrity_check")),
             QVariant(QStringLiteral("ok")));
    QVERIFY(scalar(demo.personnel, QStringLiteral("SELECT COUNT(*) FROM Personnel")).toInt() >= 20);
    for (const char* table : {"Attendance", "AbsenceCodes", "Departments", "Personnel"})
        QVERIFY2(scalar(demo.attendance, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                         .toInt() > 0,
                 table);

    const QString thisYy = QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0'));
    const QString lastYy = QStringLiteral("%1").arg((year + 99) % 100, 2, 10, QLatin1Char('0'));
    QStringList yearIds = {thisYy, lastYy};
    yearIds.sort();
    QCOMPARE(profiles(demo.attendance).keys(), yearIds);

    // the six holiday codes are there, and everything refers to what exists
    const QStringList codes = [&] {
        QStringList out;
        for (const QVariantList& row : rows(demo.attendance, QStringLiteral("SELECT Code FROM AbsenceCodes")))
            out << row[0].toString();
        return out;
    }();
    for (QChar code : QStringLiteral("HhCcXx"))
        QVERIFY2(codes.contains(QString(code)), qPrintable(QString(code)));
    QCOMPARE(
        scalar(demo.attendance, QStringLiteral("SELECT COUNT(*) FROM Attendance WHERE LeaveCode IS NOT NULL "
                                               "AND LeaveCode NOT IN (SELECT Code FROM AbsenceCodes)")),
        QVariant(0.0));
    const QStringList departments = [&] {
        QStringList out;
        for (const QVariantList& row :
             rows(demo.attendance, QStringLiteral("SELECT DeptID FROM Departments")))
            out << row[0].toString();
        return out;
    }();
    for (const QVariantList& row :
         rows(demo.personnel, QStringLiteral("SELECT ClockNo, Department FROM Personnel")))
        QVERIFY2(departments.contains(row[1].toString()), qPrintable(row[0].toString()));
}

void TstTools::demoProfilesCloseWeekendsHolidaysAndMissingDays() {
    QFETCH(int, year);
    DemoFiles demo(year);
    QVERIFY2(demo.made, qPrintable(demo.error));

    const QMap<QString, QStringList> years = profiles(demo.attendance);
    for (auto it = years.begin(); it != years.end(); ++it) {
        const int y = fullYear(it.key());
        int open = 0;
        for (int m = 1; m <= 12; ++m) {
            const QString& line = it.value()[m - 1];
            const QString where = QStringLiteral("%1 month %2: \"%3\"").arg(it.key()).arg(m).arg(line);
            QVERIFY2(line.size() == 61, qPrintable(where));
            for (int d = 1; d <= 31; ++d) {
                const QChar cell = line[2 * d - 2];
                if (d < 31) QVERIFY2(line[2 * d - 1] == QLatin1Char('|'), qPrintable(where));
                QVERIFY2(cell == QLatin1Char(' ') || cell == QLatin1Char('*'), qPrintable(where));
                const QDate date(y, m, d);
                if (!date.isValid() || date.dayOfWeek() >= Qt::Saturday)
                    QVERIFY2(cell == QLatin1Char('*'),
                             qPrintable(QStringLiteral("%1 day %2").arg(where).arg(d)));
                open += cell == QLatin1Char(' ') ? 1 : 0;
            }
        }
        // New Year's Day, Christmas and Boxing Day are closed, whatever the weekday
        QCOMPARE(it.value()[0][0], QLatin1Char('*'));
        QCOMPARE(it.value()[11][2 * 25 - 2], QLatin1Char('*'));
        QCOMPARE(it.value()[11][2 * 26 - 2], QLatin1Char('*'));
        // a year has some 250 working days once its bank holidays are closed
        QVERIFY2(open >= 245 && open <= 256, qPrintable(QString::number(open)));
    }
}

void TstTools::demoEntriesLieOnOpenDaysWithEntitlements() {
    QFETCH(int, year);
    DemoFiles demo(year);
    QVERIFY2(demo.made, qPrintable(demo.error));

    const QMap<QString, QStringList> years = profiles(demo.attendance);
    QMap<QString, int> entitlements; // ClockNoYear -> entitlement entries
    QMap<QString, double> entitled;  // ClockNoYear -> hours
    QMap<QString, double> holidays;  // ClockNoYear -> holiday-type hours
    QMap<QString, int> days;         // ClockNoYear -> day entries
    const auto entries =
        rows(demo.attendance, QStringLiteral("SELECT AttendanceID, ClockNoYear, Year, LeaveCode, "
                                             "Time, Comments FROM Attendance"));
    for (const QVariantList& row : entries) {
        const QString id = row[0].toString();
        const QString clockYear = row[1].toString();
        const QString yy = row[2].toString();
        const QStringList parts = id.split(QLatin1Char('/'));
        QVERIFY2(parts.size() == 4, qPrintable(id));
        QCOMPARE(clockYear, parts[0] + QLatin1Char('/') + yy);
        QCOMPARE(parts[1], QString::number(fullYear(yy)));
        QVERIFY2(row[4].toDouble() > 0, qPrintable(id));
        if (parts[2] == QLatin1String("00")) {
            QCOMPARE(parts[3], QStringLiteral("00"));
            QVERIFY2(row[3].isNull(), qPrintable(id));
            QCOMPARE(row[5].toString(), QStringLiteral("Holiday Entitlement"));
            ++entitlements[clockYear];
            entitled[clockYear] = row[4].toDouble();
            continue;
        }
        QVERIFY2(parts[2].size() == 2 && parts[3].size() == 2, qPrintable(id));
        const int m = parts[2].toInt(), d = parts[3].toInt();
        QVERIFY2(m >= 1 && m <= 12 && d >= 1 && d <= 31, qPrintable(id));
        QVERIFY2(years.contains(yy), qPrintable(id));
        QVERIFY2(years[yy][m - 1].mid(2 * d - 2, 1) == QLatin1String(" "),
                 qPrintable(id + " lies on a closed day"));
        const QString code = row[3].toString();
        QCOMPARE(code.size(), 1);
        if (QStringLiteral("HhCcXx").contains(code)) holidays[clockYear] += row[4].toDouble();
        ++days[clockYear];
    }

    int employees = 0;
    for (const QVariantList& row : rows(demo.personnel, QStringLiteral("SELECT ClockNo FROM Personnel"))) {
        ++employees;
        for (const QString& yy : years.keys()) {
            const QString key = row[0].toString() + QLatin1Char('/') + yy;
            QVERIFY2(entitlements.value(key) == 1, qPrintable(key));
            QVERIFY2(days.value(key) >= 1, qPrintable(key));
            // nobody has taken more holiday than the year gives
            QVERIFY2(holidays.value(key) <= entitled.value(key), qPrintable(key));
        }
    }
    QCOMPARE(entitlements.size(), employees * 2);
}

void TstTools::demoEmployeesHaveMirrors() {
    QFETCH(int, year);
    DemoFiles demo(year);
    QVERIFY2(demo.made, qPrintable(demo.error));

    const QString fields =
        QStringLiteral("SELECT ClockNo, Surname, FirstNames, Department, StartDate, LeavingDate, "
                       "JobTitle, HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, HrsSun "
                       "FROM Personnel ORDER BY ClockNo");
    const auto employees = rows(demo.personnel, fields);
    QVERIFY(!employees.isEmpty());
    QCOMPARE(rows(demo.attendance, fields), employees);
}

void TstTools::demoFailureLeavesBothFilesEmpty_data() {
    QTest::addColumn<int>("personnelKind"); // -1: no file, else a Schema::File
    QTest::addColumn<int>("attendanceKind");
    const int personnel = int(Schema::File::Personnel), attendance = int(Schema::File::Attendance);
    QTest::newRow("attendance file missing") << personnel << -1;
    QTest::newRow("attendance file without its tables") << personnel << personnel;
    QTest::newRow("personnel file without its fields") << attendance << attendance;
}

void TstTools::demoFailureLeavesBothFilesEmpty() {
    QFETCH(int, personnelKind);
    QFETCH(int, attendanceKind);
    QTemporaryDir dir;
    const QString personnel = dir.filePath(QStringLiteral("Personnel.mdb"));
    const QString attendance = dir.filePath(QStringLiteral("Attendance.mdb"));
    QString error;
    for (const auto& [path, kind] :
         {std::pair{personnel, personnelKind}, std::pair{attendance, attendanceKind}})
        if (kind >= 0) QVERIFY(Schema::createDatabase(path, Schema::File(kind), &error));

    error.clear();
    QVERIFY(!Setup::addDemoData(personnel, attendance, 26, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(totalRecords(personnel), 0);
    if (attendanceKind >= 0)
        QCOMPARE(totalRecords(attendance), 0);
    else
        QVERIFY(!QFileInfo::exists(attendance));
}

QTEST_GUILESS_MAIN(TstTools)
#include "tst_tools.moc"
