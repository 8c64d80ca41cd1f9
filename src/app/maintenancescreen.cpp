#include "app/maintenancescreen.h"

#include "widgets/dialogs.h"
#include "widgets/helplabel.h"
#include "widgets/textbox.h"
#include "settings/settings.h"

#include <QLabel>
#include <QPushButton>

const QString MaintenanceScreen::kWarning =
    QStringLiteral("IT IS IMPORTANT TO CREATE A    BACKUP COPY OF THE LIVE VERSION OF PERSONNEL.MDB AND "
                   "ATTENDANCE.MDB BEFORE RUNNING THIS PROCEDURE ");

MaintenanceScreen::MaintenanceScreen(const QString& installDir, const QString& helpHeading)
    : Screen(installDir) {
    m_action = new QPushButton(this);
    m_warning = new QLabel(kWarning, this);
    m_warning->setObjectName(QStringLiteral("Label1"));
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; padding: 0px; }"));
    m_help = new HelpLabel(this, helpHeading, this);
    m_personnel = new TextBox(this);
    m_personnel->setObjectName(QStringLiteral("txtPersonnel"));
    m_personnel->hide();
    m_attendance = new TextBox(this);
    m_attendance->setObjectName(QStringLiteral("txtAttendance"));
    m_attendance->hide();
}

void MaintenanceScreen::activate() {
    m_personnel->setText(Settings::databasePath(installDir(), Settings::kPersonnelPos));
    m_attendance->setText(Settings::databasePath(installDir(), Settings::kAttendancePos));
}

QString MaintenanceScreen::personnelPath() const {
    return m_personnel->text();
}

QString MaintenanceScreen::attendancePath() const {
    return m_attendance->text();
}

DataSource MaintenanceScreen::serverSource() const {
    const DataSource source = DataSource::fromLine(Schema::File::Personnel, personnelPath());
    return source.onServer() ? source : DataSource();
}

bool MaintenanceScreen::reportErrors(const QList<Maintenance::EngineError>& errors) {
    for (const Maintenance::EngineError& error : errors)
        Dialogs::message(QStringLiteral("Repair unsuccessful!\rError number: %1\r%2")
                             .arg(QString::number(error.number), error.description));
    return errors.isEmpty();
}
