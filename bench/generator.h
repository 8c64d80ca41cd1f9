#pragma once

#include <QString>

// Fills a new installation folder (laid out by the setup program, without demo data)
// with a believable office: departments, absence codes (the six holiday-type ones among
// them), a profile for each year with weekends and bank holidays closed, employees with
// their mirror records, and for every employee and year an entitlement and about 60 day
// entries. One transaction per file, prepared statements.
namespace BenchData {

struct Size {
    QString name;
    int employees = 0;
    int years = 0;
};

inline const Size kOffice{QStringLiteral("office"), 50, 2};
inline const Size kLarge{QStringLiteral("large"), 2000, 10};

// The two-digit years filled: the last `years` years up to and including 2026.
QStringList yearsOf(const Size& size);
// The clock numbers filled.
QString clockNo(int employee);

// Returns an error text, empty on success.
QString fill(const QString& folder, const Size& size);

} // namespace BenchData
