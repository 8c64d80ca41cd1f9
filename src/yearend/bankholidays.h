#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The bank holidays of the United Kingdom by rule, for closing the days of a year's
// holiday profile. Each region has its own list; a holiday that falls on a Saturday or a
// Sunday is given on the next weekday that is not already a holiday, and the one-off
// changes made by proclamation since 1995 (jubilees, royal weddings, a coronation, a
// state funeral, the millennium, Scotland's World Cup holiday) come from a table.
//
// Since one-off holidays are proclaimed at a few months' notice, an office can also import
// the lists the UK government publishes (its bank-holidays JSON file, saved from its
// site). They are kept in BankHolidays.json in the installation folder, in the same
// format (UTF-8, as JSON is written, not the code page of the settings files); a year
// that list holds for a region is taken from it as published, every other year by rule.
namespace BankHolidays {

enum class Region { EnglandAndWales, Scotland, NorthernIreland };

struct Holiday {
    QDate date;
    QString name; // "Christmas Day", "Boxing Day (substitute day)" ...
};

// One day of a published list, as the government's file gives it.
struct Event {
    QDate date;
    QString title; // "Boxing Day"
    QString notes; // "Substitute day", or empty
    bool bunting = false;
};

// Published lists: for each region (by its index), the events of each year listed.
struct Published {
    std::array<QMap<int, QList<Event>>, 3> years;

    const QMap<int, QList<Event>>& of(Region region) const { return years[size_t(region)]; }
    bool isEmpty() const;
    // The last year listed for the region, or 0 when none is.
    int lastYear(Region region) const;
};

// The last year whose published lists the rules and the one-off table were checked
// against when this version was built; later years follow the rules alone.
inline constexpr int kRulesCheckedTo = 2027;
// The largest file taken as a published list: the government's file is some 20 KB.
inline constexpr qint64 kMaxPublishedBytes = 1024 * 1024;
// The file of the installation folder that keeps the imported lists.
inline const QString kPublishedFile = QStringLiteral("BankHolidays.json");

// The region's holidays of the year, in date order: the published list where one is
// known for that year and region, otherwise by rule.
QList<Holiday> holidays(int year, Region region, const Published& known = {});
// Their dates only.
QList<QDate> dates(int year, Region region, const Published& known = {});
// The last year the known lists run to for the region: the rules' own, or a later
// imported year.
int knownTo(Region region, const Published& known);

// Easter Sunday of the year by the Gregorian computus.
QDate easterSunday(int year);

// The names the region is shown and remembered by: "England and Wales", "Scotland",
// "Northern Ireland", in that order.
const QStringList& regionNames();
QString regionName(Region region);
// The region a name stands for, compared without regard to case or surrounding blanks;
// none for any other text.
std::optional<Region> findRegion(const QString& name);
// The region a remembered name stands for; England and Wales for any other text.
Region regionFromName(const QString& name);

// The year's twelve month lines (January first, as the Years table holds them) with every
// Saturday, Sunday and bank holiday of the region closed, and the days a month does not
// have (30 February, 31 April ...), so that no entry can be made on them. A day already
// closed stays closed; every other cell becomes open. Missing or short lines count as
// open days.
QStringList closeWeekendsAndHolidays(const QStringList& lines, int year, Region region,
                                     const Published& known = {});

// Reads a file in the government's published format: an object with one member per
// division ("england-and-wales", "scotland", "northern-ireland"), each an object with its
// "division" and its "events", each event with "title", "date" (YYYY-MM-DD), "notes" and
// "bunting". Anything else (not JSON, another shape, an unknown division, a bad date, an
// empty or oversized file) gives none, with the reason in plain words.
std::optional<Published> parsePublished(const QByteArray& data, QString* reason);
// The lists in the same format, each division's events in date order.
QByteArray publishedJson(const Published& lists);
// The stored lists with the imported ones laid over them: a year the import lists for a
// region replaces that year of the region; the other years stay.
Published merged(const Published& stored, const Published& imported);

// The lists kept in the installation folder; none while the file is missing. A file
// that cannot be read as published lists counts as none and is noted as a problem for
// the user (Settings::takeProblems), so that the rules alone apply.
Published readKnown(const QString& installDir);
// Imports the file at path: its lists are merged into the kept ones and the result
// replaces the kept file atomically. On failure nothing changes and reason says why.
struct Import {
    Published imported; // the file's lists
    Published known;    // the lists kept from now on
};
std::optional<Import> importFile(const QString& installDir, const QString& path, QString* reason);

// The region BankHolidayRegion.ini names (case does not count); England and Wales while
// the file is missing or empty. A name that is none of the three is noted as a problem
// for the user the first time this run of the program reads it.
Region regionSetting(const QString& installDir);

} // namespace BankHolidays
