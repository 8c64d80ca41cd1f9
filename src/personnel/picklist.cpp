#include "personnel/picklist.h"

QString employeeItem(const QString& surname, const QString& firstNames, const QString& clockNo) {
    return surname + QLatin1Char(' ') + firstNames + QStringLiteral(" | ") + clockNo;
}

QString clockNoFromItem(const QString& item) {
    // the last "|" rather than the first, so that a name holding "|" cannot give a
    // wrong clock number
    const qsizetype bar = item.lastIndexOf(QLatin1Char('|'));
    if (bar < 0) return {};
    return item.mid(bar + 2);
}
