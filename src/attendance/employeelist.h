#pragma once

#include <QString>

class Cursor;
class SortedComboBox;

// Fills the list with the employees of the cursor's table that the department filter line
// lets through, one pick-list item each, none chosen; the cursor is refreshed after the
// walk. False, with the list empty, when the table holds no employee.
bool listEmployees(SortedComboBox* list, Cursor* personnel, const QString& filterLine);

// Replaces ThisYear.ini with the year as its one line; a file that cannot be written is
// reported under "Error". The attendance and the detail screen share the year this way.
void keepYearSetting(const QString& installDir, const QString& yy);
