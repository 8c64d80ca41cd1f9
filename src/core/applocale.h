#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// Number and date tests, texts and upper-casing of the system. They follow the user's
// locale, or British English where the system locale is C/POSIX.
namespace AppLocale {

QLocale locale();

// A number: digits with an optional sign, one decimal separator and group separators of
// the locale, an optional exponent, blanks around. Infinity and NaN are not numbers.
std::optional<double> toNumber(const QString& text);
inline bool isNumeric(const QString& text) {
    return toNumber(text).has_value();
}

// The value to 15 significant digits, in the shortest text that reads back as that,
// without exponent or group separators: 8, 7.5, -15.5, 0, and 21.3 for 7.1 + 7.1 + 7.1.
QString generalNumber(double value);

// A calendar date written in the locale's day, month and year order with "/", "-", "."
// or blanks between the parts, a year of two or four digits (two digits: 00 to 29 mean
// 2000 to 2029, 30 to 99 mean 1930 to 1999), the month also by name; or an ISO date.
std::optional<QDate> toDate(const QString& text);
inline bool isDate(const QString& text) {
    return toDate(text).has_value();
}

// The locale's short date with a four-digit year (en_GB: 25/12/2007).
QString dateText(const QDate& date);

QString upper(const QString& text);

} // namespace AppLocale
