#include "setup.h"

#include "core/textfile.h"
#include "settings/settings.h"
#include "store/schema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Setup {

namespace {

bool writeIfMissing(const QString& path, const QStringList& lines, QStringList* report) {
    if (QFileInfo::exists(path)) {
        report->append(QStringLiteral("kept %1").arg(path));
        return true;
    }
    QString error;
    if (!TextFile::writeLines(path, lines, &error)) {
        report->append(QStringLiteral("could not write %1: %2").arg(path, error));
        return false;
    }
    report->append(QStringLiteral("made %1").arg(path));
    return true;
}

} // namespace

QStringList defaultStandardComments() {
    return {QStringLiteral("Annual leave"),         QStringLiteral("Bank holiday"),
            QStringLiteral("Doctor's appointment"), QStringLiteral("Family emergency"),
            QStringLiteral("Hospital appointment"), QStringLiteral("Self certified"),
            QStringLiteral("Sick note received"),   QStringLiteral("Training course")};
}

bool layOut(const QString& folder, bool demo, QStringList* report) {
    QStringList ignored;
    if (!report) report = &ignored;
    if (!QDir().mkpath(folder)) {
        report->append(QStringLiteral("could not make the folder %1").arg(folder));
        return false;
    }
    bool ok = true;
    const QString personnelDb = Settings::path(folder, Settings::kPersonnelDb);
    const QString attendanceDb = Settings::path(folder, Settings::kAttendanceDb);
    bool madeBoth = true;
    for (const auto& [path, file] : {std::pair{personnelDb, Schema::File::Personnel},
                                     std::pair{attendanceDb, Schema::File::Attendance}}) {
        if (QFileInfo::exists(path)) {
            report->append(QStringLiteral("kept %1").arg(path));
            madeBoth = false;
            continue;
        }
        QString error;
        if (!Schema::createDatabase(path, file, &error)) {
            report->append(QStringLiteral("could not make %1: %2").arg(path, error));
            ok = false;
            madeBoth = false;
            continue;
        }
        report->append(QStringLiteral("made %1").arg(path));
    }
    const int year = QDate::currentDate().year() % 100;
    const QString yy = QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0'));
    // the path files name the folder's own files by their bare names, which are read
    // relative to the installation folder: right however the folder was given (relative to
    // where the setup ran, say) and in every code page, and still right when it moves
    ok &= writeIfMissing(Settings::path(folder, Settings::kPersonnelPos), {Settings::kPersonnelDb}, report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kAttendancePos), {Settings::kAttendanceDb}, report);
    const QString currentEmployee = Settings::path(folder, Settings::kCurrentEmployee);
    const bool madeCurrentEmployee = !QFileInfo::exists(currentEmployee);
    ok &= writeIfMissing(currentEmployee, {QString()}, report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kThisDepartment), {QStringLiteral("ALL")}, report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kThisYear), {yy}, report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kStandardComments), defaultStandardComments(),
                         report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kHelpModuleItem), {QStringLiteral("All")}, report);
    ok &= writeIfMissing(Settings::path(folder, Settings::kHelpText), helpText(), report);
    if (demo) {
        if (!madeBoth) {
            report->append(QStringLiteral("demo data not added: the database files existed already"));
        } else {
            QString error;
            if (addDemoData(personnelDb, attendanceDb, year, &error)) {
                report->append(QStringLiteral("added the demo data"));
                // the demo office opens on its first employee (unless the file was there)
                if (madeCurrentEmployee && !TextFile::writeLines(currentEmployee, {QStringLiteral("1001")}))
                    ok = false;
            } else {
                report->append(QStringLiteral("could not add the demo data: %1").arg(error));
                ok = false;
            }
        }
    }
    return ok;
}

} // namespace Setup
