#include "reference/cellfont.h"

#include <QApplication>
#include <QFontMetricsF>

QFont cellFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    // make the advance exactly 8 pixels whatever the font's own advance at this size
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    if (!qFuzzyCompare(advance, qreal(kCellCharWidth)))
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCellCharWidth - advance);
    return font;
}

QFont formFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    return font;
}
