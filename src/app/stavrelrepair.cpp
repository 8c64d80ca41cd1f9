#include "app/stavrelrepair.h"

#include "store/database.h"
#include "store/safetycopies.h"
#include "store/serverpassword.h"
#include "widgets/cellfont.h"
#include "widgets/dialogs.h"

#include <QLabel>
#include <QPushButton>

StavrelRepair::StavrelRepair(const QString& installDir)
    : MaintenanceScreen(installDir, QStringLiteral("** Repair Databases **")) {
    setObjectName(QStringLiteral("StavrelRepair"));
    setWindowTitle(QStringLiteral("Repair DataBases"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedTwips(2940, 2175);
    setFont(formFont());

    m_action->setObjectName(QStringLiteral("cmdActionRepair"));
    m_action->setText(QStringLiteral("Action Repair"));
    placeTwips(m_action, 480, 90, 1935, 390);
    onClick(m_action, &StavrelRepair::actionRepair);
    placeTwips(m_warning, 45, 540, 2850, 1320);
    placeTwips(m_help, 120, 1890, 600, 240);
}

void StavrelRepair::actionRepair() {
    if (const DataSource server = serverSource(); !server.isEmpty()) {
        checkServer(server);
        return;
    }
    const QString backups = installPath(SafetyCopies::kFolder);
    const QList<std::pair<QString, Schema::File>> files{{personnelPath(), Schema::File::Personnel},
                                                        {attendancePath(), Schema::File::Attendance}};
    for (const auto& [path, kind] : files) {
        Maintenance::RepairReport report;
        if (!reportErrors(Maintenance::repairDatabase(path, kind, backups, &report))) return;
        if (report.rebuilt) {
            // what the repair could not bring back is said, never dropped in silence
            QString said =
                QStringLiteral("%1 was damaged and has been rebuilt with the %2 records that could "
                               "still be read.")
                    .arg(path)
                    .arg(report.recovered);
            if (report.lost > 0)
                said += QStringLiteral(" %1 %2 could not be read and %3 not in it.")
                            .arg(report.lost)
                            .arg(report.lost == 1 ? QStringLiteral("record") : QStringLiteral("records"))
                            .arg(report.lost == 1 ? QStringLiteral("is") : QStringLiteral("are"));
            said += QStringLiteral(" The damaged file is kept as %1, and a copy of it as it was is in the "
                                   "Backups folder.")
                        .arg(report.keptAs);
            Dialogs::message(said, MsgButtons::Ok, MsgIcon::Exclamation, false,
                             QStringLiteral("Repair DataBases"));
        }
        Dialogs::message(path + QStringLiteral(" End of repair procedure!"));
    }
}

// The server keeps its own files sound; what the program can do is make sure the office's
// tables and indexes are all there, and say which are not.
void StavrelRepair::checkServer(const DataSource& server) {
    const QStringList missing = Maintenance::missingOnServer(*Store::connection(server));
    QString said =
        QStringLiteral("%1\n\nThe office is on a database server, which keeps its own files sound: "
                       "there are no database files here to repair, and nothing was changed. ")
            .arg(ServerPassword::withoutPassword(server.location()));
    if (missing.isEmpty())
        said += QStringLiteral("Every table and index of the office is there.");
    else
        said += QStringLiteral("The office's database lacks these, which the server's administrator must "
                               "make again:\n\n%1")
                    .arg(missing.join(QLatin1Char('\n')));
    Dialogs::message(said, MsgButtons::Ok, missing.isEmpty() ? MsgIcon::None : MsgIcon::Exclamation, false,
                     windowTitle());
}
