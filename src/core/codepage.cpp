#include "core/codepage.h"

#include <QList>

#include <array>

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five bytes the code page leaves undefined,
// which are read as the control character of the same number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

namespace {

// The byte of a code point the code page holds, or 0.
char byteOf(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == char32_t(0x80 + i))) return char(0x80 + i);
    return 0;
}

// Letters with a stroke or other mark that has no decomposition.
char plainLetter(char32_t u) {
    switch (u) {
    case 0x0141:
        return 'L'; // Ł
    case 0x0142:
        return 'l';
    case 0x0110:
        return 'D'; // Đ
    case 0x0111:
        return 'd';
    case 0x0126:
        return 'H'; // Ħ
    case 0x0127:
        return 'h';
    case 0x0131:
        return 'i'; // dotless i
    case 0x013F:
        return 'L'; // Ŀ
    case 0x0140:
        return 'l';
    case 0x0166:
        return 'T'; // Ŧ
    case 0x0167:
        return 't';
    case 0x0138:
        return 'k'; // ĸ
    case 0x0180:
        return 'b';
    case 0x0197:
        return 'I';
    case 0x01B5:
        return 'Z';
    case 0x01B6:
        return 'z';
    default:
        return 0;
    }
}

// The nearest text the code page holds: the character's compatibility decomposition
// without its marks ("ő" gives "o", "ﬁ" gives "fi"), a plain letter for a stroked one,
// else "?".
QByteArray nearest(char32_t u) {
    if (const char letter = plainLetter(u)) return QByteArray(1, letter);
    const QString decomposed = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
    QByteArray out;
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::category(part) == QChar::Mark_NonSpacing ||
            QChar::category(part) == QChar::Mark_SpacingCombining ||
            QChar::category(part) == QChar::Mark_Enclosing)
            continue;
        const char byte = byteOf(part);
        if (byte == 0 || part == u) return QByteArrayLiteral("?");
        out.append(byte);
    }
    return out.isEmpty() ? QByteArrayLiteral("?") : out;
}

} // namespace

QByteArray toWindows1252(const QString& text, int* changed) {
    // most texts are Latin-1 outside 0x80..0x9F, which are the same bytes
    bool plain = true;
    for (const QChar ch : text)
        if (ch.unicode() >= 0x100 || (ch.unicode() >= 0x80 && ch.unicode() < 0xA0)) {
            plain = false;
            break;
        }
    if (plain) {
        if (changed) *changed = 0;
        return text.toLatin1();
    }
    QByteArray out;
    out.reserve(text.size());
    int count = 0;
    for (const char32_t u : text.toUcs4()) {
        if (const char byte = byteOf(u); byte != 0 || u == 0) {
            out.append(byte);
            continue;
        }
        out.append(nearest(u));
        ++count;
    }
    if (changed) *changed = count;
    return out;
}

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}
