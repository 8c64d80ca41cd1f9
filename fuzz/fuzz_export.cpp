// Export values and lines, and the code page they are written in.
#include "attendance/monthlines.h"
#include "fuzzinput.h"
#include "personnel/personnelexport.h"
#include "core/codepage.h"
#include "core/exportfile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString value = in.text(40);
    const QString written = ExportFile::value(value);
    FUZZ_CHECK(!written.contains(QLatin1Char('\t')) && !written.contains(QLatin1Char('\r')) &&
               !written.contains(QLatin1Char('\n')));
    FUZZ_CHECK(!written.startsWith(QLatin1Char('"')));

    MonthLines::ExportRecord r;
    for (QString* field : {&r.clockNoYear, &r.attendanceId, &r.firstNames, &r.surname, &r.department, &r.comments,
                           &r.leaveCode, &r.year, &r.time, &r.description})
        *field = in.text(12);
    const QString line = MonthLines::exportDataLine(r);
    FUZZ_CHECK(line.count(QLatin1Char('\t')) == 11); // every row opens the header's columns
    QStringList values;
    for (int i = 0; i < PersonnelExport::kColumnCount; ++i)
        values << in.text(6);
    FUZZ_CHECK(PersonnelExport::dataLine(values).count(QLatin1Char('\t')) == PersonnelExport::kColumnCount - 1);

    // every line written ends once, with CR LF, and the changes name lines that exist
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportFile::Changes changes;
    FUZZ_CHECK(ExportFile::writeLines(buffer, {line, value}, &changes));
    FUZZ_CHECK(buffer.data().count("\r\n") >= 2);
    for (int n : changes.lines)
        FUZZ_CHECK(n >= 1 && n <= 2);

    // what the code page holds comes back as it was
    int changed = -1;
    const QByteArray bytes = toWindows1252(value, &changed);
    FUZZ_CHECK(changed >= 0);
    if (changed == 0) FUZZ_CHECK(fromWindows1252(bytes) == value);
    return 0;
}
