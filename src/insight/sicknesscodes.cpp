#include "insight/sicknesscodes.h"

#include "settings/settings.h"

#include <QFileInfo>

namespace SicknessCodes {

namespace {
// The codes of the file in its order, each once; {"S"} when the file is missing.
QStringList codesInOrder(const QString& installDir) {
    if (!QFileInfo::exists(Settings::path(installDir, Settings::kSicknessCodes))) return {kDefault};
    QStringList codes;
    QSet<QString> seen;
    for (const QString& line : Settings::readAllLines(installDir, Settings::kSicknessCodes)) {
        // a code is one character; a line with spaces around it still names it
        const QString code = line.trimmed();
        if (code.isEmpty() || seen.contains(code)) continue;
        seen.insert(code);
        codes << code;
    }
    return codes;
}
} // namespace

QSet<QString> read(const QString& installDir) {
    const QStringList codes = codesInOrder(installDir);
    return QSet<QString>(codes.begin(), codes.end());
}

bool set(const QString& installDir, const QString& code, bool sickness, QString* error) {
    QStringList codes = codesInOrder(installDir);
    if (sickness == codes.contains(code) &&
        QFileInfo::exists(Settings::path(installDir, Settings::kSicknessCodes)))
        return true;
    codes.removeAll(code);
    if (sickness) codes << code;
    return Settings::writeLines(installDir, Settings::kSicknessCodes, codes, error);
}

} // namespace SicknessCodes
