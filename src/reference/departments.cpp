#include "reference/departments.h"

Departments::Departments(const QString& installDir) : ReferenceTableScreen(installDir, layout()) {}

ReferenceTableLayout Departments::layout() {
    ReferenceTableLayout l;
    l.screenName = QStringLiteral("Departments");
    l.caption = QStringLiteral("Departments");
    l.clientWidth = 4185;
    l.clientHeight = 1440;

    l.table = QStringLiteral("Departments");
    l.indexName = QStringLiteral("DeptID");
    l.cursorName = QStringLiteral("datDepartments");
    l.findName = QStringLiteral("datDepartmentsFind");
    l.bar = {1800, 120, 2055, 375};

    l.keyField = QStringLiteral("DeptID");
    l.keyControl = QStringLiteral("txtDeptID");
    l.keyLabel = QStringLiteral("Department Ref");
    l.keyWidth = 15;
    l.key = {2400, 135, 855, 310};
    l.keyLabelLeft = 360;
    l.keyLabelTop = 240;

    l.secondField = QStringLiteral("DepartmentDesc");
    l.secondControl = QStringLiteral("txtDeptName");
    l.secondLabel = QStringLiteral("Department Name");
    l.secondWidth = 40;
    l.second = {1800, 480, 2055, 375};
    l.secondLabelLeft = 360;
    l.secondLabelTop = 600;

    l.prompt = QStringLiteral("Please Enter Department Code to Add or Find.");
    l.promptTitle = QStringLiteral("Department Code Add/Find");
    l.addQuestion = QStringLiteral("Add New Record ");
    l.addQuestionTitle = QStringLiteral("Add New Record Yes/No");
    l.tooLongMessage = QStringLiteral("\"%1\" is too long: a department code has 15 characters at most.");
    l.blankMessage = QStringLiteral("A department code of blanks only cannot be told from no code. "
                                    "Please enter a code that can be seen.");

    l.addFind = {960, 960, 1335, 375};
    l.remove = {2520, 960, 1335, 375};
    l.help = {360, 1080, 495, 255};
    l.helpHeading = QStringLiteral("** Departments **");
    return l;
}
