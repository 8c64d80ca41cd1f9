#include "core/applocale.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace AppLocale {

QLocale locale() {
    // the system's locale is the one the process started with: looked up once, since
    // every figure and date of a walk or an amendment passes through here
    static const QLocale chosen = [] {
        const QLocale system = QLocale::system();
        QLocale c =
            system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedKingdom) : system;
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        return c;
    }();
    return chosen;
}

std::optional<double> toNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // group separators are read, as they are typed
    static const QLocale reader = [] {
        QLocale loc = locale();
        loc.setNumberOptions(QLocale::DefaultNumberOptions);
        return loc;
    }();
    bool ok = false;
    double value = reader.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString generalNumber(double value) {
    // Sums of hours such as 7.1 + 7.1 + 7.1 carry binary noise in their last digits
    // (21.299999999999997): the value is first taken to 15 significant digits, as a
    // decimal general number form shows it, then written in its shortest form.
    // A value at most six decimals long and below a thousand million is the nearest double
    // to a decimal of no more than fifteen digits, so it is already that form: this skips
    // the slow fifteen-digit conversion for the figures of nearly every entry.
    const bool fewDigits = std::abs(value) < 1e9 && std::round(value * 1e6) / 1e6 == value;
    const double rounded = fewDigits ? value : QString::number(value, 'g', 15).toDouble();
    if (rounded == 0) return QStringLiteral("0"); // no "-0"
    return locale().toString(rounded, 'f', QLocale::FloatingPointShortest);
}

namespace {

// The order of day, month and year in the locale's short date: "dmy", "mdy" or "ymd".
QString partOrder() {
    const QString format = locale().dateFormat(QLocale::ShortFormat);
    QString order;
    for (QChar c : format) {
        const QChar lower = c.toLower();
        if ((lower == u'd' || c == u'M' || lower == u'y') && !order.contains(lower)) order.append(lower);
    }
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

int monthByName(const QString& name) {
    const QLocale loc = locale();
    const QString lower = name.toLower();
    for (int m = 1; m <= 12; ++m) {
        if (loc.monthName(m, QLocale::LongFormat).toLower() == lower ||
            loc.monthName(m, QLocale::ShortFormat).toLower() == lower ||
            QLocale::c().monthName(m, QLocale::LongFormat).toLower() == lower ||
            QLocale::c().monthName(m, QLocale::ShortFormat).toLower() == lower)
            return m;
    }
    return 0;
}

int fullYear(const QString& text) {
    const int y = text.toInt();
    if (text.size() <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

std::optional<QDate> toDate(const QString& text) {
    static const QRegularExpression splitter(QStringLiteral("[/.\\-\\s]+"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QStringList parts = trimmed.split(splitter, Qt::SkipEmptyParts);
    if (parts.size() != 3) return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    int day = 0, month = 0;
    QString yearText;
    if (digits.match(parts[0]).hasMatch() && parts[0].size() == 4) {
        // ISO order: year, month, day
        yearText = parts[0];
        month = parts[1].toInt();
        day = parts[2].toInt();
        if (!digits.match(parts[1]).hasMatch() || !digits.match(parts[2]).hasMatch()) return std::nullopt;
    } else if (!digits.match(parts[1]).hasMatch()) {
        // 5 March 2007
        day = digits.match(parts[0]).hasMatch() ? parts[0].toInt() : 0;
        month = monthByName(parts[1]);
        yearText = parts[2];
    } else if (!digits.match(parts[0]).hasMatch()) {
        // March 5 2007
        month = monthByName(parts[0]);
        day = parts[1].toInt();
        yearText = parts[2];
    } else {
        const QString order = partOrder();
        for (int i = 0; i < 3; ++i) {
            if (order[i] == u'd')
                day = parts[i].toInt();
            else if (order[i] == u'm')
                month = parts[i].toInt();
            else
                yearText = parts[i];
        }
    }
    if (!digits.match(yearText).hasMatch() || yearText.size() == 3) return std::nullopt;
    if (yearText.isEmpty()) return std::nullopt;
    const QDate date(fullYear(yearText), month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString dateText(const QDate& date) {
    QString format = locale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale().toString(date, format);
}

QString upper(const QString& text) {
    return locale().toUpper(text);
}

} // namespace AppLocale
