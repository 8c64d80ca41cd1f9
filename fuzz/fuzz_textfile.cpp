// Settings and help files as they are read: line splitting, the code page, the
// department filter.
#include "fuzzinput.h"
#include "core/codepage.h"
#include "core/textfile.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = TextFile::splitLines(bytes);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    // written back with CR LF, the lines read the same
    QByteArray again;
    for (const QString& line : lines)
        again += toWindows1252(line) + "\r\n";
    FUZZ_CHECK(TextFile::splitLines(again) == lines);

    FuzzInput in(data, size);
    const QString filter = Settings::departmentFilterText(in.text(30));
    FUZZ_CHECK(filter.startsWith(QLatin1Char('*')) && filter.endsWith(QLatin1Char('*')));
    FUZZ_CHECK(!filter.contains(QLatin1Char(' ')));
    const QString department = in.text(10);
    if (filter == QLatin1String("*ALL*")) FUZZ_CHECK(Settings::departmentListed(filter, department));
    return 0;
}
