#include "widgets/cellfont.h"

#include <QApplication>
#include <QFontMetricsF>

QFont cellFont(bool bold) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(bold);
    font.setPixelSize(13);
    // make the advance exactly 8 pixels whatever the font's own advance at this size,
    // measured over a whole month line (31 cells and 30 separators) so that the spacing
    // holds to the line's end
    constexpr int probeLength = 61;
    const QString probe(probeLength, QLatin1Char('0'));
    const qreal advance = QFontMetricsF(font).horizontalAdvance(probe) / probeLength;
    if (!qFuzzyCompare(advance, qreal(kCellCharWidth)))
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCellCharWidth - advance);
    return font;
}

void useApplicationFont() {
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

QFont formFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    return font;
}
