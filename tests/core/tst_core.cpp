// The rules and files of the core library, without a window: settings files, text
// files, the department filter, the code page, numbers and dates, export files.
#include "core/applocale.h"
#include "core/codepage.h"
#include "core/exportrun.h"
#include "core/textfile.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Reads a whole file; a file that cannot be opened reads as empty bytes, the same as an empty
// file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Writes the bytes as given with no line ends added; a failed open writes nothing and is not
// reported.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A device that takes the first `room` bytes written to it and fails every write after
// them, as a full disk does: a write that does not fit is cut short, one that finds no
// room at all fails outright.
class FullDevice : public QIODevice {
public:
    // The device opens itself write-only at once, so it can go straight to the export writer.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // This holds everything accepted so far, for comparison with the expected prefix.
    QByteArray bytes;

protected:
    // Reads are refused, since the device is only ever written.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // The room left is m_room less what is held. With room 10 and 8 bytes held, a 4-byte write
        // takes 2 and returns 2.
        const qint64 fits = qMin(size, m_room - bytes.size());
        // No room at all fails outright with -1 and an error string, unlike a short write.
        if (fits <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        bytes.append(data, fits);
        return fits;
    }

private:
    // This is the total number of bytes the device will ever accept.
    qint64 m_room;
};

// A walk over given lines, reporting the given percent after each.
struct ListWalk {
    QStringList lines;
    QList<int> percents;
    int asked = 0; // lines asked for, and the answer "no more"
    // The walk's functions capture this, so the ListWalk must outlive the walk.
    ExportFile::Walk walk() {
        ExportFile::Walk w;
        w.next = [this](QString& line) {
            // The call after the last line answers false but still bumps asked, so a finished walk
            // leaves asked at lines.size() + 1.
            if (asked++ == lines.size()) return false;
            line = lines[asked - 1];
            return true;
        };
        // This gives the percent of the line most recently handed out, so it is valid only after
        // next has returned a line.
        w.percent = [this] { return percents[asked - 1]; };
        return w;
    }
};
} // namespace

// Each slot calls a core rule or file routine directly, with no window.
class TstCore : public QObject {
    Q_OBJECT
private slots:
    void settingsFileBytes();
    void settingsFilesBadInput_data();
    void settingsFilesBadInput();
    void readOnlyFolderReportsFailure();
    void departmentFilter_data();
    void departmentFilter();
    void codePageRoundTrip();
    void codePageNearestLetters_data();
    void codePageNearestLetters();
    void generalNumber_data();
    void generalNumber();
    void generalNumberIsTheFifteenDigitForm();
    void dates_data();
    void dates();
    void exportWalk_data();
    void exportWalk();
    void exportWalkStopsAtFailedWrite_data();
    void exportWalkStopsAtFailedWrite();
};

void TstCore::settingsFileBytes() {
    QTemporaryDir install;
    // The setting goes to a file named after its key in the install folder, as one line ending CR
    // LF.
    QVERIFY(Settings::writeLine(install.path(), Settings::kThisYear, "07"));
    QCOMPARE(fileBytes(install.filePath("ThisYear.ini")), QByteArray("07\r\n"));
    QVERIFY(Settings::writeLines(install.path(), Settings::kStandardComments,
                                 {"A", QString::fromUtf8("b £"), "c"}));
    // Text is stored in Windows-1252, so £ is the single byte 0xA3, and every line, the last
    // included, ends CR LF.
    QCOMPARE(fileBytes(install.filePath("StandardComments.ini")), QByteArray("A\r\nb \xa3\r\nc\r\n"));
    // Reading decodes the same code page and drops the line ends.
    QCOMPARE(Settings::readAllLines(install.path(), Settings::kStandardComments),
             (QStringList{"A", "b \u00a3", "c"}));
    // An empty list writes an empty file, not a lone line end.
    QVERIFY(Settings::writeLines(install.path(), Settings::kStandardComments, {}));
    QCOMPARE(fileBytes(install.filePath("StandardComments.ini")), QByteArray());
}

void TstCore::settingsFilesBadInput_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lines");
    // This row writes no file at all, and it reads like an empty file.
    QTest::newRow("missing") << QByteArray() << QString() << 0;
    QTest::newRow("empty") << QByteArray("") << QString() << 0;
    QTest::newRow("no line end") << QByteArray("07") << QString("07") << 1;
    // A lone LF also ends a line.
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QString("a") << 2;
    // An empty line between others counts as a line.
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb\r\n") << QString("a") << 3;
    // The length 7 keeps the NUL byte, and each byte decodes through the code page: 0x80 becomes €
    // and 0xFF becomes ÿ.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\x80\r\nx", 7)
                            << QString::fromUtf16(u"\u0000\u0001\u00ff\u20ac", 4) << 2;
    // The first line is cut to 65536 characters, yet the file still counts as one line.
    QTest::newRow("very long") << QByteArray(200000, 'x') << QString(65536, 'x') << 1;
}

void TstCore::settingsFilesBadInput() {
    QFETCH(QByteArray, content);
    QFETCH(QString, firstLine);
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("ThisYear.ini");
    // The data tag keeps the file unwritten for the missing row.
    if (QTest::currentDataTag() != QByteArray("missing")) writeBytes(path, content);
    QCOMPARE(TextFile::readFirstLine(path), firstLine);
    QCOMPARE(TextFile::readAllLines(path).size(), lines);
}

void TstCore::readOnlyFolderReportsFailure() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ThisYear.ini");
    writeBytes(path, "07\r\n");
    // Removing the folder's write permission stops entries being created in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool written = TextFile::writeLines(path, {"08"}, &error);
    // Permissions come back before any check or skip, so QTemporaryDir can still delete the
    // folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not held to the folder's permissions, so the write could succeed and the checks
    // below would not hold.
    if (::geteuid() == 0) QSKIP("root writes into a read-only folder");
    // A failed write must show in both the result and the message.
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("07\r\n")); // the old file is whole
}

void TstCore::departmentFilter_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("listed");
    // ALL on its own lists every department, the empty one included.
    QTest::newRow("ALL lists everyone") << "ALL"
                                        << "SALES" << true;
    QTest::newRow("ALL lists no department") << "ALL"
                                             << "" << true;
    QTest::newRow("single code") << "SALES"
                                 << "SALES" << true;
    // Codes match whole, so a department that only starts with SALES is not listed.
    QTest::newRow("not a prefix") << "SALES"
                                  << "SALESX" << false;
    QTest::newRow("case counts") << "SALES"
                                 << "sales" << false;
    QTest::newRow("several codes") << "SALES OFFICE"
                                   << "OFFICE" << true;
    QTest::newRow("several codes, other") << "SALES OFFICE"
                                          << "STORES" << false;
    QTest::newRow("empty line lists empty department") << ""
                                                       << "" << true;
    QTest::newRow("empty line, named department") << ""
                                                  << "SALES" << false;
    // The rows fit a search for the department wrapped in stars: two spaces leave "**" in the
    // filter text, so the empty department is listed, and one space leaves none.
    QTest::newRow("two spaces list empty department") << "SALES  OFFICE"
                                                      << "" << true;
    QTest::newRow("single space between codes") << "SALES OFFICE"
                                                << "" << false;
    // ALL is special only as the whole line; among other codes it is one more code.
    QTest::newRow("ALL among codes is one more code") << "ALL SALES"
                                                      << "OFFICE" << false;
    QTest::newRow("ALL among codes, named one") << "ALL SALES"
                                                << "SALES" << true;
}

void TstCore::departmentFilter() {
    QFETCH(QString, line);
    QFETCH(QString, department);
    QFETCH(bool, listed);
    // The line is turned into filter text first, and the department is checked against that.
    QCOMPARE(Settings::departmentListed(Settings::departmentFilterText(line), department), listed);
    if (line == "SALES OFFICE")
        QCOMPARE(Settings::departmentFilterText(line), QStringLiteral("*SALES*OFFICE*"));
}

void TstCore::codePageRoundTrip() {
    const QString text = QString::fromUtf8("Rate £ € – “x” é");
    // Characters that Windows-1252 holds, € and the curly quotes among them, map to one byte each
    // and decode back unchanged.
    const QByteArray bytes = toWindows1252(text);
    QCOMPARE(bytes, QByteArray("Rate \xa3 \x80 \x96 \x93x\x94 \xe9"));
    QCOMPARE(fromWindows1252(bytes), text);
    // A character with no byte and no plain letter becomes "?".
    QCOMPARE(toWindows1252(QString::fromUtf8("日")), QByteArray("?"));
}

// What the code page lacks is written as the nearest plain letter, else "?", and counted.
void TstCore::codePageNearestLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("changed");
    // Œ and ß exist in the code page, so they count as no change.
    QTest::newRow("held") << QString::fromUtf8("Renée Müller Œ ß")
                          << QByteArray("Ren\xe9"
                                        "e M\xfcller \x8c \xdf")
                          << 0;
    // Ł, Đ and đ each become their plain letter, three changes.
    QTest::newRow("stroke") << QString::fromUtf8("Łukasz Đorđe") << QByteArray("Lukasz Dorde") << 3;
    // á and Ç are held, while ř, Ő and ğ lose their marks, three changes.
    QTest::newRow("marks") << QString::fromUtf8("Dvořák Őrs Çağlar")
                           << QByteArray("Dvor\xe1k Ors \xc7"
                                         "aglar")
                           << 3;
    // One ligature character becomes two letters and counts once.
    QTest::newRow("ligature") << QString::fromUtf8("ﬁle") << QByteArray("file") << 1;
    QTest::newRow("no letter") << QString::fromUtf8("王伟") << QByteArray("??") << 2;
    // The emoji is one character made of two UTF-16 units, written as one "?" and counted once.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a😀b") << QByteArray("a?b") << 1;
}

void TstCore::codePageNearestLetters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, changed);
    // Starting at -1 shows the count is set even when it is 0.
    int count = -1;
    QCOMPARE(toWindows1252(text, &count), bytes);
    QCOMPARE(count, changed);
}

void TstCore::generalNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("half") << 7.5 << "7.5";
    QTest::newRow("negative") << -15.5 << "-15.5";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints without a sign.
    QTest::newRow("minus zero") << -0.0 << "0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("large") << 1234567.0 << "1234567";
    // These sums carry binary noise, and the text must still show the tenths.
    QTest::newRow("sum of tenths") << (7.1 + 7.1 + 7.1) << "21.3";
    QTest::newRow("negative sum of tenths") << (0 - 7.1 - 7.1 - 7.1) << "-21.3";
    // 187.5 - 37 gives 150.5, even though 7.4 * 5 is not exactly 37 in binary.
    QTest::newRow("entitlement less tenths") << (187.5 - 7.4 * 5) << "150.5";
}

void TstCore::generalNumber() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(AppLocale::generalNumber(value), text);
}

void TstCore::generalNumberIsTheFifteenDigitForm() {
    // sums as the figures build them, with and without binary noise, small and large
    auto reference = [](double v) {
        // The value is rounded to 15 significant digits first, dropping the noise, then printed in
        // its shortest form in the app locale. A value that rounds to zero prints as "0".
        const double rounded = QString::number(v, 'g', 15).toDouble();
        return rounded == 0 ? QStringLiteral("0")
                            : AppLocale::locale().toString(rounded, 'f', QLocale::FloatingPointShortest);
    };
    // The steps include ones with no exact binary form and both small and large magnitudes. 500
    // subtractions from 187.5 pile up noise and drive most sums negative.
    for (double step : {0.1, 0.25, 7.1, 7.4, 3.75, 0.01, 1.0 / 3, 0.000001, 123456.789, 99999999.9}) {
        double sum = 187.5;
        for (int k = 0; k < 500; ++k) {
            sum -= step;
            // Each sum is checked as is, negated, scaled up and divided: 10 steps x 500 x 4 =
            // 20000 comparisons.
            for (double v : {sum, -sum, sum * 1000, sum / 7})
                QCOMPARE(AppLocale::generalNumber(v), reference(v));
        }
    }
}

void TstCore::dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("four-digit year") << "17/05/1970" << QDate(1970, 5, 17);
    // Two-digit years 03 and 70 land in 2003 and 1970.
    QTest::newRow("two-digit year") << "1/2/03" << QDate(2003, 2, 1);
    QTest::newRow("old two-digit year") << "1/2/70" << QDate(1970, 2, 1);
    // Numbers that name no real day give no date, rather than a rolled-over one.
    QTest::newRow("no such day") << "31/02/03" << QDate();
    QTest::newRow("month name") << "5 March 2007" << QDate(2007, 3, 5);
    QTest::newRow("iso") << "2007-03-05" << QDate(2007, 3, 5);
    QTest::newRow("text") << "abc" << QDate();
    // A day and month with no year is not a date.
    QTest::newRow("two parts") << "5/3" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TstCore::dates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto parsed = AppLocale::toDate(text);
    // A failed parse gives an empty optional, which compares as an invalid QDate.
    QCOMPARE(parsed.value_or(QDate()), date);
    // A valid date must survive printing with dateText and parsing back.
    if (date.isValid()) QCOMPARE(AppLocale::toDate(AppLocale::dateText(date)).value_or(QDate()), date);
}

// The export file as written from a walk: its bytes, the percents the bar is told (each
// change once), the values the code page could not hold, and one line asked for at a time.
void TstCore::exportWalk_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("told");
    QTest::addColumn<QList<int>>("changedLines");
    QTest::addColumn<int>("changedValues");
    // With no records the file is just the header, written through the code page and ended CR LF.
    QTest::newRow("no records") << QStringList() << QList<int>() << QByteArray("H\t\xa3\r\n") << QList<int>()
                                << QList<int>() << 0;
    // Percents 0, 40, 40, 80, 100 are told as 40, 80, 100: the repeated 40 once and the starting 0
    // not at all.
    QTest::newRow("percent told when it changes")
        << QStringList{"a", "b", "c", "d", "e"} << QList<int>{0, 40, 40, 80, 100}
        << QByteArray("H\t\xa3\r\na\r\nb\r\nc\r\nd\r\ne\r\n") << QList<int>{40, 80, 100} << QList<int>() << 0;
    QTest::newRow("code page changes")
        << QStringList{QString::fromUtf8("Łukasz\tO'Neil\tĐorđe"), "plain \u20ac",
                       QString::fromUtf8("王\t\tx")}
        << QList<int>{33, 66, 100}
        << QByteArray("H\t\xa3\r\nLukasz\tO'Neil\tDorde\r\nplain \x80\r\n?\t\tx\r\n")
        << QList<int>{33, 66, 100} << QList<int>{2, 4} << 3;
}

void TstCore::exportWalk() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, percents);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, told);
    QFETCH(QList<int>, changedLines);
    QFETCH(int, changedValues);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Lines and percents fill the first two fields, and asked starts at 0.
    ListWalk source{lines, percents};
    ExportFile::Walk walk = source.walk();
    // each line is asked for only once the lines before it are in the file
    bool streamed = true;
    // The wrapper captures the original next by value so it does not call itself. Before each
    // request the buffer must hold the header plus one CR LF for each line already handed out.
    walk.next = [&, next = walk.next](QString& line) {
        streamed = streamed && buffer.data().count("\r\n") == source.asked + 1;
        return next(line);
    };
    QList<int> progress;
    ExportFile::Changes changes;
    QVERIFY(ExportFile::writeWalk(buffer, QString::fromUtf8("H\t£"), walk, &changes,
                                  [&progress](int percent) { progress << percent; }));
    QCOMPARE(buffer.data(), bytes);
    QVERIFY(streamed);
    // Every line was asked for, plus the one call that answered no more.
    QCOMPARE(source.asked, lines.size() + 1);
    QCOMPARE(progress, told);
    // linesWritten counts the header too.
    QCOMPARE(changes.linesWritten, lines.size() + 1);
    QCOMPARE(changes.lines, changedLines);
    QCOMPARE(changes.values, changedValues);
}

// A device that fails part-way: the walk stops at the failed line, the bytes before it
// are all that was written, no further line is asked for and no further percent told.
void TstCore::exportWalkStopsAtFailedWrite_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QList<int>>("told");
    // the file: "H\tI\r\n" (5 bytes), "a\r\n" (to 8), "bb\r\n" (to 12), "ccc\r\n" (to 17)
    QTest::newRow("no room") << 0 << false << 0 << QList<int>();
    QTest::newRow("header cut short") << 3 << false << 0 << QList<int>();
    // Five bytes hold the header exactly; the first line is asked for, but its write finds no
    // room.
    QTest::newRow("first line finds no room") << 5 << false << 1 << QList<int>();
    // Room 10 takes the header and "a" (to 8) and reports 33, then cuts "bb\r\n" after two bytes
    // and stops.
    QTest::newRow("second line cut short") << 10 << false << 2 << QList<int>{33};
    // Room 16 ends one byte short of the last line end, so only the two finished lines' percents
    // are told.
    QTest::newRow("last line end cut short") << 16 << false << 3 << QList<int>{33, 66};
    // 17 bytes hold it all; asked reaches 4 with the closing no-more call, and the write succeeds.
    QTest::newRow("room for all") << 17 << true << 4 << QList<int>{33, 66, 100};
}

void TstCore::exportWalkStopsAtFailedWrite() {
    QFETCH(int, room);
    QFETCH(bool, written);
    QFETCH(int, asked);
    QFETCH(QList<int>, told);
    const QByteArray whole = "H\tI\r\na\r\nbb\r\nccc\r\n";
    FullDevice device(room);
    ListWalk source{{"a", "bb", "ccc"}, {33, 66, 100}};
    QList<int> progress;
    ExportFile::Changes changes;
    QCOMPARE(ExportFile::writeWalk(device, "H\tI", source.walk(), &changes,
                                   [&progress](int percent) { progress << percent; }),
             written);
    // Short writes keep what fitted, so the device holds exactly the first room bytes of the whole
    // file.
    QCOMPARE(device.bytes, whole.left(room));
    QCOMPARE(source.asked, asked);
    QCOMPARE(progress, told);
}

QTEST_GUILESS_MAIN(TstCore)
#include "tst_core.moc"
