#include "reference/profileline.h"

namespace ProfileLine {

QString build(const QStringList& cells) {
    return cells.join(QLatin1Char('|'));
}

} // namespace ProfileLine
