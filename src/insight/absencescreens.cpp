#include "insight/absencescreens.h"

#include "insight/absencereads.h"
#include "settings/settings.h"
#include "store/database.h"

#include <QComboBox>

namespace AbsenceScreens {

std::shared_ptr<Connection> attendance(const QString& installDir) {
    return Store::connection(Store::source(installDir, Schema::File::Attendance));
}

void fillDepartments(QComboBox* box, Connection& db, const QString& preferred) {
    const QString chosen = box->count() > 0 ? box->currentText() : preferred;
    box->clear();
    box->addItem(QStringLiteral("ALL"));
    box->addItems(AbsenceReads::departments(db));
    box->setCurrentIndex(qMax(0, box->findText(chosen)));
}

} // namespace AbsenceScreens
