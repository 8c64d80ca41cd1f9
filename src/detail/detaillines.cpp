#include "detail/detaillines.h"

#include "attendance/monthlines.h"
#include "core/applocale.h"

namespace DetailLines {

namespace {

const QString kSeparator = QStringLiteral(" | ");

bool isDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The key ends yyyy/mm/dd in digits, as the program writes every key.
bool programForm(const QString& key) {
    if (key.size() < 10) return false;
    const QStringView end = QStringView(key).right(10);
    return isDigits(end.left(4)) && end[4] == QLatin1Char('/') && isDigits(end.mid(5, 2)) &&
           end[7] == QLatin1Char('/') && isDigits(end.right(2));
}

QString twoDigits(int value) {
    return value >= 0 && value <= 99 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("??");
}

} // namespace

QString detailDate(const QString& attendanceId) {
    if (programForm(attendanceId)) {
        const QString& k = attendanceId;
        return k.right(2) + QLatin1Char('/') + k.right(5).left(2) + QLatin1Char('/') + k.right(8).left(2);
    }
    // read as the keys' readers read them: the year part between the first two "/",
    // then month and day as numbers
    const MonthLines::KeyDate date = MonthLines::readEntryKey(attendanceId);
    const QStringList parts = attendanceId.split(QLatin1Char('/'));
    const QString year = parts.size() > 1 ? parts[1].right(2) : QString();
    const QString yy = year.size() == 2 && isDigits(year) ? year : QStringLiteral("??");
    return twoDigits(date.day) + QLatin1Char('/') + twoDigits(date.month) + QLatin1Char('/') + yy;
}

QString detailLine(const QString& attendanceId, const QString& leaveCode, const QString& time,
                   const QString& comments) {
    QString line = detailDate(attendanceId);
    line += kSeparator;
    line += (QLatin1Char(' ') + leaveCode).right(1);
    line += kSeparator;
    line += (QStringLiteral("     ") + time).right(6);
    line += kSeparator;
    line += comments.left(29);
    return line;
}

QString fillerLine() {
    return QString(8, QLatin1Char(' ')) + kSeparator + QLatin1Char(' ') + kSeparator +
           QString(6, QLatin1Char(' ')) + kSeparator + QString(29, QLatin1Char(' '));
}

bool passesCodeFilter(const QString& leaveCode, const QString& filter) {
    if (leaveCode.isEmpty() || filter.isEmpty()) return true;
    return AppLocale::upper(filter).contains(AppLocale::upper(leaveCode));
}

QString pageHeading(const QString& key, const QString& name, const QString& codes, int page) {
    return key + QStringLiteral("  ") + name + QStringLiteral("  Attendance Record for Codes ") + codes +
           QStringLiteral("    Page ") + QString::number(page);
}

ReportWalk reportPages(const QStringList& lines, int selected) {
    ReportWalk walk;
    walk.selected = selected;
    auto selectedLine = [&] {
        return walk.selected >= 0 && walk.selected < lines.size() ? lines[walk.selected] : QString();
    };
    auto beginsWithSpace = [](const QString& line) { return line.startsWith(QLatin1Char(' ')); };

    int offset = 0;
    bool ended = false; // the walk ran past the last line
    while (!ended && !beginsWithSpace(selectedLine())) {
        QStringList page;
        for (int i = 0; i < kPageLines; ++i) {
            if (beginsWithSpace(selectedLine())) continue;
            if (offset + i >= lines.size()) {
                ended = true;
                break;
            }
            walk.selected = offset + i;
            page << lines[offset + i];
        }
        offset += kPageLines;
        if (!page.isEmpty()) walk.pages << page;
    }
    return walk;
}

} // namespace DetailLines
