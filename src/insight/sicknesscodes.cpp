#include "insight/sicknesscodes.h"

#include "settings/settings.h"

#include <QFileInfo>

namespace SicknessCodes {

QStringList read(const QString& installDir) {
    if (!QFileInfo::exists(Settings::path(installDir, Settings::kSicknessCodes))) return {kDefault};
    QStringList codes;
    for (const QString& line : Settings::readAllLines(installDir, Settings::kSicknessCodes)) {
        // a code is one character; a line with spaces around it still names it
        const QString code = line.trimmed();
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    }
    return codes;
}

bool set(const QString& installDir, const QString& code, bool sickness, QString* error) {
    QStringList codes = read(installDir);
    if (sickness == codes.contains(code) &&
        QFileInfo::exists(Settings::path(installDir, Settings::kSicknessCodes)))
        return true;
    codes.removeAll(code);
    if (sickness) codes << code;
    return Settings::writeLines(installDir, Settings::kSicknessCodes, codes, error);
}

} // namespace SicknessCodes
