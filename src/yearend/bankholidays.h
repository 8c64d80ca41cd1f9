#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The bank holidays of the United Kingdom by rule, for closing the days of a year's
// holiday profile. Each region has its own list; a holiday that falls on a Saturday or a
// Sunday is given on the next weekday that is not already a holiday, and the one-off
// changes made by proclamation since 1995 (jubilees, royal weddings, a coronation, a
// state funeral, the millennium) come from a table.
namespace BankHolidays {

enum class Region { EnglandAndWales, Scotland, NorthernIreland };

struct Holiday {
    QDate date;
    QString name; // "Christmas Day", "Boxing Day (substitute day)" ...
};

// The region's holidays of the year, in date order.
QList<Holiday> holidays(int year, Region region);
// Their dates only.
QList<QDate> dates(int year, Region region);

// Easter Sunday of the year by the Gregorian computus.
QDate easterSunday(int year);

// The names the region is shown and remembered by: "England and Wales", "Scotland",
// "Northern Ireland", in that order.
const QStringList& regionNames();
QString regionName(Region region);
// The region a remembered name stands for; England and Wales for any other text.
Region regionFromName(const QString& name);

// The year's twelve month lines (January first, as the Years table holds them) with every
// Saturday, Sunday and bank holiday of the region closed, and the days a month does not
// have (30 February, 31 April ...), so that no entry can be made on them. A day already
// closed stays closed; every other cell becomes open. Missing or short lines count as
// open days.
QStringList closeWeekendsAndHolidays(const QStringList& lines, int year, Region region);

} // namespace BankHolidays
