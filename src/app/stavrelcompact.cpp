#include "app/stavrelcompact.h"

#include "store/database.h"
#include "store/serverpassword.h"
#include "widgets/cellfont.h"
#include "widgets/dialogs.h"

#include <QLabel>
#include <QPushButton>

const QString StavrelCompact::kPersonnelCopy = QStringLiteral("CompactVersionPersonnel.mdb");
const QString StavrelCompact::kAttendanceCopy = QStringLiteral("CompactVersionAttendance.mdb");

StavrelCompact::StavrelCompact(const QString& installDir)
    : MaintenanceScreen(installDir, QStringLiteral("** Compact Databases **")) {
    setObjectName(QStringLiteral("StavrelCompact"));
    setWindowTitle(QStringLiteral("Compact Databases"));
    resize(tw(2865), tw(2235));
    QFont bold = formFont();
    bold.setBold(true);
    setFont(bold);
    m_warning->setFont(bold);

    m_action->setObjectName(QStringLiteral("cmdActionCompactDatabase"));
    m_action->setText(QStringLiteral("Compact Database"));
    placeTwips(m_action, 405, 90, 1935, 390);
    onClick(m_action, &StavrelCompact::compactDatabase);
    placeTwips(m_warning, 45, 555, 2775, 1350);
    placeTwips(m_help, 120, 1950, 600, 240);
}

void StavrelCompact::compactDatabase() {
    if (const DataSource server = serverSource(); !server.isEmpty()) {
        vacuumServer(server);
        return;
    }
    const QList<std::pair<QString, QString>> files{{personnelPath(), installPath(kPersonnelCopy)},
                                                   {attendancePath(), installPath(kAttendanceCopy)}};
    for (const auto& [path, copy] : files) {
        if (!reportErrors(Maintenance::replaceCompactedCopy(path, copy))) return;
        Dialogs::message(path + QStringLiteral(" End of Compact procedure!"));
    }
}

void StavrelCompact::vacuumServer(const DataSource& server) {
    Maintenance::vacuumServer(*Store::connection(server));
    Dialogs::message(
        QStringLiteral("%1\n\nThe office is on a database server, which looks after its own files: "
                       "no compacted copy is written. The office's tables were vacuumed and their "
                       "statistics renewed (VACUUM (ANALYZE)).")
            .arg(ServerPassword::withoutPassword(server.location())),
        MsgButtons::Ok, MsgIcon::None, false, windowTitle());
}
