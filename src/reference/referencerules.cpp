#include "reference/referencerules.h"

namespace ReferenceRules {

YearInput checkYear(const QString& answer) {
    if (answer.size() != 2) return YearInput::BadFormat;
    for (const QChar c : answer)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return YearInput::NotANumber;
    return YearInput::Valid;
}

bool isBlankKey(const QString& key) {
    return !key.isEmpty() && key.trimmed().isEmpty();
}

} // namespace ReferenceRules
