#pragma once

#include <QString>

// Checks of the keys typed into the Add/Find input boxes of the reference screens.
namespace ReferenceRules {

enum class YearInput { BadFormat, NotANumber, Valid };

// A year is given as its two digits (07). Any other length, Cancel included, is a wrong
// format; two characters that are not both digits are not a year: a sign, a blank or a
// decimal point would give keys such as 1234/20-1/03/05 that name no calendar year.
YearInput checkYear(const QString& answer);

// A key fits its field when it is no longer than the field's width.
inline bool keyFits(const QString& key, int width) {
    return key.size() <= width;
}

// A key of blanks only shows as nothing at all, and a blank absence code already means
// "remove the entry" when attendance is amended, so such keys are refused.
bool isBlankKey(const QString& key);

} // namespace ReferenceRules
