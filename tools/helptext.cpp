#include "setup.h"

namespace Setup {

QStringList helpText() {
    return {QStringLiteral("Stavrel Personnel help")};
}

} // namespace Setup
