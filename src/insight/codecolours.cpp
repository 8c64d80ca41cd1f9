#include "insight/codecolours.h"

#include <algorithm>

namespace CodeColours {

namespace {
struct Fixed {
    QChar code;
    QRgb rgb;
};
// holiday, sickness, compassionate, unpaid and the like: light and dark twins for the
// lower-case codes, which the office uses for half days
const Fixed kFixed[] = {
    {QLatin1Char('H'), qRgb(76, 175, 80)},  {QLatin1Char('h'), qRgb(165, 214, 167)},
    {QLatin1Char('S'), qRgb(229, 57, 53)},  {QLatin1Char('s'), qRgb(239, 154, 154)},
    {QLatin1Char('C'), qRgb(30, 136, 229)}, {QLatin1Char('c'), qRgb(144, 202, 249)},
    {QLatin1Char('X'), qRgb(142, 36, 170)}, {QLatin1Char('x'), qRgb(206, 147, 216)},
};
const QRgb kOthers[] = {qRgb(255, 160, 0),  qRgb(0, 137, 123), qRgb(121, 85, 72), qRgb(192, 202, 51),
                        qRgb(94, 53, 177),  qRgb(216, 27, 96), qRgb(0, 172, 193), qRgb(109, 76, 65),
                        qRgb(253, 216, 53), qRgb(57, 73, 171)};
} // namespace

QColor of(const QString& code) {
    if (code.isEmpty()) return QColor(Qt::white);
    for (const Fixed& f : kFixed)
        if (f.code == code.at(0)) return QColor(f.rgb);
    return QColor(kOthers[code.at(0).unicode() % std::size(kOthers)]);
}

QColor closed() {
    return QColor(189, 189, 189);
}

QStringList legendOrder(QStringList codes) {
    const QString usual = QStringLiteral("HhSsCcXx");
    std::sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) {
        const int ia = usual.indexOf(a), ib = usual.indexOf(b);
        if ((ia >= 0) != (ib >= 0)) return ia >= 0;
        if (ia >= 0) return ia < ib;
        return a < b;
    });
    codes.removeDuplicates();
    return codes;
}

} // namespace CodeColours
