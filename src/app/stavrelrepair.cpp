#include "app/stavrelrepair.h"

#include "widgets/cellfont.h"
#include "widgets/dialogs.h"
#include "store/safetycopies.h"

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
