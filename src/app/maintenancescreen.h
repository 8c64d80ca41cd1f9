#pragma once

#include "store/datasource.h"
#include "store/maintenance.h"
#include "widgets/screen.h"

class QLabel;
class QPushButton;
class TextBox;

// What the repair and compaction screens share: the warning to make a backup first, the
// "Help" label, and the hidden fields txtPersonnel and txtAttendance, which each
// activation fills with the two database paths of the settings, personnel first.
class MaintenanceScreen : public Screen {
    Q_OBJECT
public:
    static const QString kWarning;

protected:
    MaintenanceScreen(const QString& installDir, const QString& helpHeading);
    void activate() override;

    QString personnelPath() const;
    QString attendancePath() const;
    // The office's database on a server, as the settings named it at activation; an
    // empty source for an office in files.
    DataSource serverSource() const;
    // One message box per engine error, in list order; true when there was none.
    static bool reportErrors(const QList<Maintenance::EngineError>& errors);

    QPushButton* m_action = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_help = nullptr;

private:
    TextBox* m_personnel;
    TextBox* m_attendance;
};
