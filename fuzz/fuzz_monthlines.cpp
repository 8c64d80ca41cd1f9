// Month-line cells, keys, the century rule and date texts.
#include "attendance/monthlines.h"
#include "fuzzinput.h"

using namespace MonthLines;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    QString line = in.text(80);
    const int day = in.number(40) - 4; // days outside 1 to 31 too
    const QString code = in.text(2);

    const QString original = line;
    const QString before = line.left(kLineLength);
    const QString oldCell = cell(line, day);
    FUZZ_CHECK(oldCell.size() <= 1);
    const bool written = writeCell(line, day, code);
    if (!written) FUZZ_CHECK(line == original); // a closed cell or no such day: unchanged
    if (before.size() == kLineLength && day >= 1 && day <= kDays && code.size() == 1) {
        if (written) {
            // a whole line keeps its length, with only the day's cell replaced
            FUZZ_CHECK(line.size() == kLineLength);
            FUZZ_CHECK(cell(line, day) == code);
            FUZZ_CHECK(line.left(2 * day - 2) == before.left(2 * day - 2));
            FUZZ_CHECK(line.mid(2 * day - 1) == before.mid(2 * day - 1));
        } else {
            FUZZ_CHECK(oldCell == kClosed);
        }
    }

    const QString yy = in.text(3);
    const QString cc = century(yy);
    FUZZ_CHECK(cc == QLatin1String("19") || cc == QLatin1String("20"));
    const QString clockNo = in.text(16);
    const int month = in.number(13), dayOfMonth = in.number(32);
    const QString key = entryKey(clockNo, yy, month, dayOfMonth);
    if (!clockNo.contains(QLatin1Char('/')) && !yy.contains(QLatin1Char('/'))) {
        const KeyDate read = readEntryKey(key);
        FUZZ_CHECK(read.month == month && read.day == dayOfMonth);
        FUZZ_CHECK(readEntryKey(entitlementKey(clockNo, yy)).month == 0);
    }
    readEntryKey(in.text(40));

    const QString date = in.text(8);
    if (dateCheck(date).isEmpty()) {
        const DayMonth dm = dayMonth(date);
        FUZZ_CHECK(dm.month >= 1 && dm.month <= 12 && dm.day >= 1 && dm.day <= 31);
    }
    const QList<DayMonth> days =
        rangeDays({in.number(30) + 1, in.number(11) + 1}, {in.number(30) + 1, in.number(11) + 1});
    FUZZ_CHECK(days.size() <= 12 * 31);
    const int caretDay = dayOfCaret(in.number(255) - 100);
    FUZZ_CHECK(caretDay >= 1 && caretDay <= 31);
    return 0;
}
