#include "attendance/employeelist.h"

#include "personnel/picklist.h"
#include "settings/settings.h"
#include "store/cursor.h"
#include "widgets/dialogs.h"
#include "widgets/sortedboxes.h"

bool listEmployees(SortedComboBox* list, Cursor* personnel, const QString& filterLine) {
    const QString filter = Settings::departmentFilterText(filterLine);
    list->clear();
    if (personnel->isEmpty()) return false;
    QStringList items;
    {
        Cursor::QuietWalk quiet(personnel);
        for (personnel->moveFirst(); !personnel->eof(); personnel->moveNext())
            if (Settings::departmentListed(filter, personnel->text(QStringLiteral("Department"))))
                items << employeeItem(personnel->text(QStringLiteral("Surname")),
                                      personnel->text(QStringLiteral("FirstNames")),
                                      personnel->text(QStringLiteral("ClockNo")));
    }
    list->addItems(items);
    list->setCurrentIndex(-1);
    personnel->refresh();
    return true;
}

void keepYearSetting(const QString& installDir, const QString& yy) {
    QString error;
    if (!Settings::writeLine(installDir, Settings::kThisYear, yy, &error))
        Dialogs::error(
            QStringLiteral("The year could not be kept in %1: %2").arg(Settings::kThisYear, error));
}
