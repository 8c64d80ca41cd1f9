#include "settings/settings.h"

#include "platform/codepage.h"
#include "platform/textfile.h"

#include <QDir>

namespace Settings {

QString path(const QString& installDir, const QString& file) {
    return QDir(installDir).filePath(file);
}

QString readFirstLine(const QString& installDir, const QString& file) {
    return TextFile::readFirstLine(path(installDir, file));
}

QStringList readAllLines(const QString& installDir, const QString& file) {
    return TextFile::readAllLines(path(installDir, file));
}

bool writeLine(const QString& installDir, const QString& file, const QString& line, QString* error) {
    return TextFile::writeLines(path(installDir, file), {line}, error);
}

bool writeLines(const QString& installDir, const QString& file, const QStringList& lines, QString* error) {
    return TextFile::writeLines(path(installDir, file), lines, error);
}

bool fitsOneLine(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) &&
           fromWindows1252(toWindows1252(text)) == text;
}

QString departmentFilterText(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char(' '), QLatin1Char('*'));
    return QLatin1Char('*') + text + QLatin1Char('*');
}

bool departmentListed(const QString& filterText, const QString& department) {
    return filterText == QLatin1String("*ALL*") ||
           filterText.contains(QLatin1Char('*') + department + QLatin1Char('*'), Qt::CaseSensitive);
}

} // namespace Settings
