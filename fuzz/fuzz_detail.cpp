// The detail list's lines, the code filter and the report's pages.
#include "detail/detaillines.h"
#include "fuzzinput.h"

using namespace DetailLines;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString line = detailLine(in.text(30), in.text(2), in.text(12), in.text(60));
    FUZZ_CHECK(line.size() <= 53);
    FUZZ_CHECK(!line.startsWith(QLatin1Char(' '))); // a detail line never ends a print-out
    FUZZ_CHECK(detailDate(in.text(30)).size() == 8);

    const QString code = in.text(2), filter = in.text(6);
    if (code.isEmpty() || filter.isEmpty()) FUZZ_CHECK(passesCodeFilter(code, filter));

    // a list of detail and filler lines, some selected
    QStringList lines;
    const int count = in.number(120);
    for (int i = 0; i < count && !in.empty(); ++i)
        lines << (in.number(4) == 0 ? fillerLine() : line);
    const int selected = in.number(130) - 2;
    const ReportWalk walk = reportPages(lines, selected);
    int printed = 0;
    for (const QStringList& page : walk.pages) {
        FUZZ_CHECK(!page.isEmpty() && page.size() <= kPageLines);
        printed += int(page.size());
    }
    FUZZ_CHECK(printed <= lines.size());
    FUZZ_CHECK(walk.selected == selected || (walk.selected >= 0 && walk.selected < lines.size()));
    return 0;
}
