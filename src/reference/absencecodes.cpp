#include "reference/absencecodes.h"

AbsenceCodes::AbsenceCodes(const QString& installDir) : ReferenceTableScreen(installDir, layout()) {}

ReferenceTableLayout AbsenceCodes::layout() {
    ReferenceTableLayout l;
    l.screenName = QStringLiteral("AbsenceCodes");
    l.caption = QStringLiteral("Absence Codes");
    // tall enough to hold the Add/Find and Delete buttons below the fields
    l.clientWidth = 3255;
    l.clientHeight = 2550;

    l.table = QStringLiteral("AbsenceCodes");
    l.indexName = QStringLiteral("Code");
    l.cursorName = QStringLiteral("DatAbsenceCodes");
    l.bar = {1080, 120, 1695, 345};

    l.keyField = QStringLiteral("Code");
    l.keyControl = QStringLiteral("txtCode");
    l.keyLabel = QStringLiteral("Code");
    l.keyWidth = 1;
    l.key = {1680, 130, 495, 300};
    l.keyLabelLeft = 120;
    l.keyLabelTop = 240;

    l.secondField = QStringLiteral("Description");
    l.secondControl = QStringLiteral("txtDescription");
    l.secondLabel = QStringLiteral("Description");
    l.secondWidth = 50;
    l.second = {1080, 720, 2055, 285};
    l.secondLabelLeft = 120;
    l.secondLabelTop = 720;

    l.prompt = QStringLiteral("Please Enter Code Number to Add or Find.");
    l.promptTitle = QStringLiteral("Code Number Add/Find");
    l.tooLongMessage = QStringLiteral("\"%1\" is too long: an absence code is one character.");
    l.blankMessage = QStringLiteral("A blank cannot be an absence code: a blank code means \"remove the "
                                    "entry\" when attendance is amended. Please enter a letter or a sign.");

    l.addFind = {600, 2040, 1095, 375};
    l.remove = {1800, 2040, 1095, 375};
    l.help = {120, 1080, 495, 255};
    l.helpHeading = QStringLiteral("** Absence Codes **");
    return l;
}
