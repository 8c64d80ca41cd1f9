#pragma once

#include <QString>

// The one form of an employee in every employee list: surname, a blank, first names,
// " | ", clock number. Empty names add nothing, so the blanks and the separator are
// always there.
QString employeeItem(const QString& surname, const QString& firstNames, const QString& clockNo);

// The clock number of a list item: everything after the last "|" and the one character
// behind it. An item without "|" gives empty text.
QString clockNoFromItem(const QString& item);
