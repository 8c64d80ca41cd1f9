#include "app/stavrelrepair.h"

#include "platform/cellfont.h"
#include "platform/dialogs.h"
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
        if (!reportErrors(Maintenance::repairDatabase(path, kind, backups))) return;
        Dialogs::message(path + QStringLiteral(" End of repair procedure!"));
    }
}
