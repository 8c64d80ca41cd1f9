#pragma once

#include <QString>

#include <memory>

class Connection;
class QComboBox;

// What the absence screens share: their connection to the attendance database and the
// department box over their lists.
namespace AbsenceScreens {

// The connection to the attendance database the installation folder's path file names.
std::shared_ptr<Connection> attendance(const QString& installDir);

// Fills the box with "ALL" and the departments of the Departments table. The department
// chosen before stays chosen; a box that had none chooses `preferred` when it is listed,
// else "ALL".
void fillDepartments(QComboBox* box, Connection& db, const QString& preferred = {});

} // namespace AbsenceScreens
