#include "setup.h"

namespace Setup {

bool addDemoData(const QString&, const QString&, int, QString*) { return true; }

} // namespace Setup
