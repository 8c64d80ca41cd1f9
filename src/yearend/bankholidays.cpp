#include "yearend/bankholidays.h"

#include "attendance/monthlines.h"
#include "core/textfile.h"
#include "settings/settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace BankHolidays {

namespace {

constexpr int kEngland = 1, kScotland = 2, kNorthernIreland = 4,
              kUk = kEngland | kScotland | kNorthernIreland;

int regionBit(Region region) {
    switch (region) {
    case Region::EnglandAndWales:
        return kEngland;
    case Region::Scotland:
        return kScotland;
    case Region::NorthernIreland:
        return kNorthernIreland;
    }
    return kEngland;
}

// A change made for one year by proclamation: the holiday of `moved` (when given) is
// given on `date` instead, or `date` is a holiday of its own.
struct OneOff {
    QDate moved;
    QDate date;
    const char* name;
    int regions;
};

const QList<OneOff>& oneOffs() {
    static const QList<OneOff> table = {
        {QDate(1995, 5, 1), QDate(1995, 5, 8), "Early May bank holiday (VE day)", kUk},
        {QDate(), QDate(1999, 12, 31), "Millennium celebrations", kUk},
        {QDate(2002, 5, 27), QDate(2002, 6, 4), "Spring bank holiday", kUk},
        {QDate(), QDate(2002, 6, 3), "Golden Jubilee bank holiday", kUk},
        {QDate(), QDate(2011, 4, 29), "Royal wedding", kUk},
        {QDate(2012, 5, 28), QDate(2012, 6, 4), "Spring bank holiday", kUk},
        {QDate(), QDate(2012, 6, 5), "Diamond Jubilee bank holiday", kUk},
        {QDate(2020, 5, 4), QDate(2020, 5, 8), "Early May bank holiday (VE day)", kUk},
        {QDate(2022, 5, 30), QDate(2022, 6, 2), "Spring bank holiday", kUk},
        {QDate(), QDate(2022, 6, 3), "Platinum Jubilee bank holiday", kUk},
        {QDate(), QDate(2022, 9, 19), "Bank Holiday for the State Funeral of Queen Elizabeth II", kUk},
        {QDate(), QDate(2023, 5, 8), "Bank holiday for the coronation of King Charles III", kUk},
        {QDate(), QDate(2026, 6, 15), "World Cup bank holiday", kScotland},
    };
    return table;
}

bool weekend(const QDate& date) {
    return date.dayOfWeek() >= Qt::Saturday;
}

// The n-th (1, 2, ...) Monday of the month, or with n = -1 the last.
QDate monday(int year, int month, int n) {
    if (n < 0) {
        QDate d(year, month, QDate(year, month, 1).daysInMonth());
        while (d.dayOfWeek() != Qt::Monday)
            d = d.addDays(-1);
        return d;
    }
    QDate d(year, month, 1);
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(1);
    return d.addDays(7 * (n - 1));
}

} // namespace

QDate easterSunday(int year) {
    // the anonymous Gregorian algorithm (Meeus/Jones/Butcher)
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

namespace {

bool byDate(const Holiday& a, const Holiday& b) {
    return a.date < b.date;
}

// The divisions of the published lists, in the order of the regions.
const QStringList& divisionKeys() {
    static const QStringList keys = {QStringLiteral("england-and-wales"), QStringLiteral("scotland"),
                                     QStringLiteral("northern-ireland")};
    return keys;
}

QString divisionList() {
    return QStringLiteral("\"england-and-wales\", \"scotland\" and \"northern-ireland\"");
}

// A date written exactly YYYY-MM-DD that names a real day; invalid otherwise.
QDate isoDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// The lists of a published file read whole (at most one byte past the limit, so that a
// file far too large is not read into memory).
std::optional<Published> readPublishedFile(const QString& path, QString* reason) {
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.read(kMaxPublishedBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = QStringLiteral("The file could not be read: %1.").arg(file.errorString());
        return std::nullopt;
    }
    return parsePublished(data, reason);
}

// The region's holidays of the year by rule and the one-off table.
QList<Holiday> byRule(int year, Region region) {
    const int bit = regionBit(region);
    const bool scotland = region == Region::Scotland;
    const bool northernIreland = region == Region::NorthernIreland;
    const QDate easter = easterSunday(year);

    // the holidays on their own dates, before any moves to the next weekday
    QList<Holiday> fixed;
    fixed.append({QDate(year, 1, 1), QStringLiteral("New Year's Day")});
    if (scotland) fixed.append({QDate(year, 1, 2), QStringLiteral("2nd January")});
    if (northernIreland) fixed.append({QDate(year, 3, 17), QStringLiteral("St Patrick's Day")});
    fixed.append({easter.addDays(-2), QStringLiteral("Good Friday")});
    if (!scotland) fixed.append({easter.addDays(1), QStringLiteral("Easter Monday")});
    fixed.append({monday(year, 5, 1), QStringLiteral("Early May bank holiday")});
    fixed.append({monday(year, 5, -1), QStringLiteral("Spring bank holiday")});
    if (northernIreland)
        fixed.append({QDate(year, 7, 12), QStringLiteral("Battle of the Boyne (Orangemen's Day)")});
    fixed.append(
        {scotland ? monday(year, 8, 1) : monday(year, 8, -1), QStringLiteral("Summer bank holiday")});
    if (scotland) fixed.append({QDate(year, 11, 30), QStringLiteral("St Andrew's Day")});
    fixed.append({QDate(year, 12, 25), QStringLiteral("Christmas Day")});
    fixed.append({QDate(year, 12, 26), QStringLiteral("Boxing Day")});

    for (const OneOff& change : oneOffs()) {
        if (change.date.year() != year || !(change.regions & bit)) continue;
        const QString name = QString::fromUtf8(change.name);
        if (change.moved.isValid()) {
            for (Holiday& h : fixed)
                if (h.date == change.moved) h.date = change.date;
        } else {
            fixed.append({change.date, name});
        }
    }
    std::sort(fixed.begin(), fixed.end(), byDate);

    // a holiday on a weekend goes to the next weekday not already a holiday, in date order
    QSet<QDate> taken;
    for (const Holiday& h : std::as_const(fixed))
        if (!weekend(h.date)) taken.insert(h.date);
    QList<Holiday> out;
    for (const Holiday& h : std::as_const(fixed)) {
        if (!weekend(h.date)) {
            out.append(h);
            continue;
        }
        QDate d = h.date.addDays(1);
        while (weekend(d) || taken.contains(d))
            d = d.addDays(1);
        taken.insert(d);
        out.append({d, h.name + QStringLiteral(" (substitute day)")});
    }
    std::sort(out.begin(), out.end(), byDate);
    return out;
}

} // namespace

bool Published::isEmpty() const {
    return std::all_of(years.begin(), years.end(), [](const auto& lists) { return lists.isEmpty(); });
}

int Published::lastYear(Region region) const {
    const auto& lists = of(region);
    return lists.isEmpty() ? 0 : lists.lastKey();
}

QList<Holiday> holidays(int year, Region region, const Published& known) {
    const auto listed = known.of(region).constFind(year);
    if (listed == known.of(region).cend()) return byRule(year, region);
    // a published list is taken as it stands: its substitute days are listed already
    QList<Holiday> out;
    for (const Event& e : *listed) {
        QString note = e.notes.trimmed();
        if (!note.isEmpty()) note[0] = note[0].toLower();
        out.append({e.date, note.isEmpty() ? e.title : QStringLiteral("%1 (%2)").arg(e.title, note)});
    }
    return out;
}

QList<QDate> dates(int year, Region region, const Published& known) {
    QList<QDate> out;
    for (const Holiday& h : holidays(year, region, known))
        out.append(h.date);
    return out;
}

int knownTo(Region region, const Published& known) {
    return qMax(kRulesCheckedTo, known.lastYear(region));
}

const QStringList& regionNames() {
    static const QStringList names = {QStringLiteral("England and Wales"), QStringLiteral("Scotland"),
                                      QStringLiteral("Northern Ireland")};
    return names;
}

QString regionName(Region region) {
    return regionNames().at(int(region));
}

std::optional<Region> findRegion(const QString& name) {
    const QString wanted = name.simplified();
    for (int i = 0; i < regionNames().size(); ++i)
        if (regionNames()[i].compare(wanted, Qt::CaseInsensitive) == 0) return Region(i);
    return std::nullopt;
}

Region regionFromName(const QString& name) {
    return findRegion(name).value_or(Region::EnglandAndWales);
}

QStringList closeWeekendsAndHolidays(const QStringList& lines, int year, Region region,
                                     const Published& known) {
    QSet<QDate> closed;
    for (const QDate& d : dates(year, region, known))
        closed.insert(d);
    QStringList out;
    for (int month = 1; month <= 12; ++month) {
        const QString old = month - 1 < lines.size() ? lines[month - 1] : QString();
        const int length = QDate(year, month, 1).daysInMonth();
        QString cells;
        for (int day = 1; day <= MonthLines::kDays; ++day) {
            const QDate date(year, month, qMin(day, length));
            // a short line has no cell for the days past its end
            const bool wasClosed =
                old.size() >= 2 * day - 1 && MonthLines::cell(old, day) == MonthLines::kClosed;
            const bool shut = wasClosed || day > length || weekend(date) || closed.contains(date);
            cells += shut ? MonthLines::kClosed : MonthLines::kOpen;
        }
        out << MonthLines::profileLine(cells);
    }
    return out;
}

std::optional<Published> parsePublished(const QByteArray& bytes, QString* reason) {
    auto refuse = [reason](const QString& why) -> std::optional<Published> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxPublishedBytes)
        return refuse(
            QStringLiteral("The file is larger than %1 KB, far larger than a list of bank holidays.")
                .arg(kMaxPublishedBytes / 1024));
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3); // a byte order mark some editors write
    if (data.trimmed().isEmpty()) return refuse(QStringLiteral("The file is empty."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("The file is not in JSON format (%1 at character %2).")
                          .arg(error.errorString())
                          .arg(error.offset));
    if (!document.isObject())
        return refuse(QStringLiteral("The file does not hold the published divisions: an object naming %1.")
                          .arg(divisionList()));

    Published out;
    const QJsonObject top = document.object();
    for (auto it = top.begin(); it != top.end(); ++it) {
        const QString key = it.key();
        const int region = divisionKeys().indexOf(key);
        if (region < 0)
            return refuse(QStringLiteral("The file names the division \"%1\", which is none of %2.")
                              .arg(key, divisionList()));
        const QJsonObject division = it.value().toObject();
        if (!it.value().isObject() || division.value(QLatin1String("division")).toString() != key)
            return refuse(QStringLiteral("The division \"%1\" is not an object naming itself in its "
                                         "\"division\" member.")
                              .arg(key));
        const QJsonValue events = division.value(QLatin1String("events"));
        if (!events.isArray())
            return refuse(QStringLiteral("The division \"%1\" has no list of \"events\".").arg(key));
        for (const QJsonValue& value : events.toArray()) {
            const QJsonObject event = value.toObject();
            const QJsonValue date = event.value(QLatin1String("date"));
            const QJsonValue title = event.value(QLatin1String("title"));
            const QJsonValue notes = event.value(QLatin1String("notes"));
            const QJsonValue bunting = event.value(QLatin1String("bunting"));
            Event e{isoDate(date.toString()), title.toString(), notes.toString(), bunting.toBool()};
            if (!value.isObject() || !date.isString())
                return refuse(QStringLiteral("An event of \"%1\" has no \"date\".").arg(key));
            if (!e.date.isValid())
                return refuse(QStringLiteral("An event of \"%1\" has the date \"%2\", which is not a day "
                                             "written YYYY-MM-DD.")
                                  .arg(key, date.toString()));
            if (!title.isString() || e.title.trimmed().isEmpty() ||
                !(notes.isString() || notes.isUndefined()) || !(bunting.isBool() || bunting.isUndefined()))
                return refuse(QStringLiteral("The event of \"%1\" on %2 does not have a \"title\" with "
                                             "text, \"notes\" with text and a true or false \"bunting\".")
                                  .arg(key, date.toString()));
            out.years[size_t(region)][e.date.year()].append(e);
        }
    }
    if (out.isEmpty()) return refuse(QStringLiteral("The file lists no bank holidays."));
    for (auto& lists : out.years)
        for (QList<Event>& events : lists)
            std::stable_sort(events.begin(), events.end(),
                             [](const Event& a, const Event& b) { return a.date < b.date; });
    return out;
}

QByteArray publishedJson(const Published& lists) {
    QJsonObject top;
    for (int region = 0; region < int(lists.years.size()); ++region) {
        if (lists.years[size_t(region)].isEmpty()) continue;
        QJsonArray events;
        for (const QList<Event>& year : lists.years[size_t(region)])
            for (const Event& e : year)
                events.append(QJsonObject{{QStringLiteral("title"), e.title},
                                          {QStringLiteral("date"), e.date.toString(Qt::ISODate)},
                                          {QStringLiteral("notes"), e.notes},
                                          {QStringLiteral("bunting"), e.bunting}});
        top.insert(divisionKeys()[region], QJsonObject{{QStringLiteral("division"), divisionKeys()[region]},
                                                       {QStringLiteral("events"), events}});
    }
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

Published merged(const Published& stored, const Published& imported) {
    Published out = stored;
    for (size_t region = 0; region < out.years.size(); ++region)
        for (auto it = imported.years[region].begin(); it != imported.years[region].end(); ++it)
            out.years[region].insert(it.key(), it.value());
    return out;
}

Published readKnown(const QString& installDir) {
    const QString path = Settings::path(installDir, kPublishedFile);
    if (!QFile::exists(path)) return {};
    QString reason;
    if (const auto known = readPublishedFile(path, &reason)) return *known;
    Settings::noteProblem(
        QStringLiteral("The file \"%1\" does not hold bank holiday lists as published. %2\n\n"
                       "The bank holidays follow the rules alone until a list is imported "
                       "again in Year Setup.")
            .arg(path, reason));
    return {};
}

std::optional<Import> importFile(const QString& installDir, const QString& path, QString* reason) {
    const auto imported = readPublishedFile(path, reason);
    if (!imported) return std::nullopt;
    // kept lists that cannot be read are replaced by the import
    const QString keptPath = Settings::path(installDir, kPublishedFile);
    QString keptReason;
    const Published kept = QFile::exists(keptPath)
                               ? readPublishedFile(keptPath, &keptReason).value_or(Published())
                               : Published();
    Import result{*imported, merged(kept, *imported)};
    QString error;
    if (!TextFile::writeBytes(keptPath, publishedJson(result.known), &error)) {
        *reason = QStringLiteral("The lists could not be kept in \"%1\": %2").arg(keptPath, error);
        return std::nullopt;
    }
    return result;
}

Region regionSetting(const QString& installDir) {
    const QString name = Settings::readFirstLine(installDir, Settings::kBankHolidayRegion);
    if (name.trimmed().isEmpty()) return Region::EnglandAndWales;
    if (const auto region = findRegion(name)) return *region;
    // told once a run for each name, not at every activation of every screen that reads it
    static QSet<QString> told;
    if (!told.contains(name)) {
        told.insert(name);
        Settings::noteProblem(
            QStringLiteral("The file \"%1\" names the bank holiday region \"%2\", which is none "
                           "of %3. The bank holidays of England and Wales are used until a "
                           "region is chosen in Year Setup.")
                .arg(Settings::path(installDir, Settings::kBankHolidayRegion), name,
                     QStringLiteral("England and Wales, Scotland and Northern Ireland")));
    }
    return Region::EnglandAndWales;
}

} // namespace BankHolidays
