#include "help/helptextfile.h"

#include "core/codepage.h"
#include "core/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace HelpTextFile {

Loaded load(const QString& path) {
    Loaded loaded;
    const QFileInfo info(path);
    if (!info.exists()) {
        loaded.status = Loaded::Missing;
        return loaded;
    }
    if (info.isFile() && info.size() > kEditLimit) {
        loaded.status = Loaded::TooLarge;
        return loaded;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        loaded.status = Loaded::Unreadable;
        loaded.error = info.isDir() ? QStringLiteral("It is a folder.") : file.errorString();
        return loaded;
    }
    file.close();
    loaded.text = TextFile::readAllLines(path).join(QStringLiteral("\r\n"));
    return loaded;
}

QByteArray savedBytes(const QString& text, int* changed) {
    return toWindows1252(text, changed) + QByteArrayLiteral("\r\n");
}

QString editCaption(const QString& path) {
    return QStringLiteral("Help Edit  ") + path;
}

QString savedCaption(const QString& path, const QTime& time) {
    // "hh" with "AP" counts the hours of the 12-hour clock
    return QStringLiteral("Help Edit ") + path + QStringLiteral(" - Saved ") +
           time.toString(QStringLiteral("hh:mm AP"));
}

} // namespace HelpTextFile

int helpHeadingLine(const QStringList& lines, const QString& heading) {
    int found = 0;
    if (heading.isEmpty()) return 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(heading, Qt::CaseSensitive)) found = i;
    return found;
}
