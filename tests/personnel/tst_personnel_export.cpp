/*
 * Drives the personnel screen's transfer button against a fresh test install and checks the
 * tab-separated file it writes, the save dialog and message boxes recorded by Dialogs, and the
 * progress bar. Each test builds its own TestInstall, seeds the Personnel table with SQL, opens
 * the screen through the registry and queues every dialog answer before clicking, because the
 * dialogs open while the click runs. Afterwards it inspects prompts(), Dialogs::records() and the
 * file's bytes. Small helpers open the screen, insert bare clock numbers and press the button, and
 * kHeader is the expected header line.
 */
#include "personnel/personnel.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "widgets/textbox.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>

using namespace TestSupport;

// "Transfer Data" on the personnel screen: the file it writes, byte for byte, and the
// questions, messages and progress around it.
class TstPersonnelExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void exactBytesAndProgress();
    void barPaintedOncePerPercent();
    void valuesAsASpreadsheetReadsThem();
    void fileNameQuestion_data();
    void fileNameQuestion();
    void cancelIsSilent();
    void emptyTable();
    void failedWriteIsReportedAndLeavesNoFile();
};

namespace {

// Thirty-one column names, each followed by a tab, so the header ends with a tab before CRLF,
// while a record's 31 values are joined by only 30 tabs. The literal is compared as raw single
// bytes, not UTF-8.
const QByteArray kHeader =
    "ClockNo\tSurname\tFirstNames\tTitle\tM/F\tAddr1\tAddr2\tAddr3\tAddr4\tPostCode\tTelNo\t"
    "EMail\tNI Number\tDOB\tDepartment\tPay Period\tRate \xa3\tMon\tTue\tWed\tThu\tFri\tSat\t"
    "Sun\tJob Title\tComments\tStart Date\tStart Code\tLeaving Date\tLeaving Code\tNext of Kin\t"
    "\r\n";

// A screen that does not become active only draws a warning; the pointer, even null, is still
// returned and the test carries on.
Personnel* openPersonnel(const TestInstall& install) {
    auto* screen = qobject_cast<Personnel*>(ScreenRegistry::show("Personnel", install.dir()));
    if (screen && !showActive(screen)) qWarning("the personnel screen did not become active");
    return screen;
}

// One INSERT per clock number with every other column NULL, so each such row exports as its clock
// number followed by 30 empty fields.
void addClockNumbers(const TestInstall& install, const QStringList& clockNumbers) {
    for (const QString& c : clockNumbers)
        exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo) VALUES (?1)", {c});
}

void clickTransfer(QWidget* screen) {
    click(child<QPushButton>(screen, "cmdOutputToFile"));
}

} // namespace

// One full row exercises every column's conversion, and one bare row shows how empty columns come
// out.
void TstPersonnelExport::exactBytesAndProgress() {
    TestInstall install;
    // The values include an embedded newline, tab and CRLF, NULLs, ISO dates, fractional hours and
    // a non-ASCII name, so each conversion is visible in the expected bytes.
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Title, MaleFemale, Address1, Address2, "
         "Address3, "
         "Address4, PostCode, TelephoneNo, EMail, NINumber, DateOfBirth, Department, PayPeriod, RatePerHour, "
         "HrsMon, "
         "HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, HrsSun, JobTitle, Comments, StartDate, StartCode, "
         "LeavingDate, "
         "LeaveCode, NextOfKin) VALUES ('1', 'Smith', 'John', 'Mr', 'M', '1 High St', 'Flat\nTwo', NULL, "
         "'Town', "
         "'AB1 2CD', '0123', 'j@x.uk', 'AB123456C', '1970-05-17', 'SALES', 'Weekly', 7.5, 8, 8, 7.25, 8, 4, "
         "0, NULL, "
         "'Fitter\tLead', 'First line\r\nSecond line', '2001-03-01', 'N', NULL, NULL, 'Caf\u00e9 Smith')");
    addClockNumbers(install, {"2"});
    const QString target = install.path("Personnel.txt");
    // A file already holding other text proves the export truncates the target instead of
    // appending to it.
    writeBytes(target, "an older file\r\n"); // replaced whole

    Personnel* screen = openPersonnel(install);
    auto* progress = child<QProgressBar>(screen, "ProgressBar");
    QList<int> values;
    connect(progress, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });

    // a change still pending in the shown record goes into the file
    auto* surname = child<TextBox>(screen, "txtSurname");
    // The new surname is typed but never saved; the expected "Smyth" in the file shows the pending
    // edit is stored before the walk starts.
    click(surname);
    surname->selectAll();
    QTest::keyClicks(surname, "Smyth");

    // The save dialog opens during the click, so its answer must be queued first.
    Dialogs::queueFile(target);
    clickTransfer(screen);
    // Each prompt is recorded as "title|text"; the file dialog has no title and shows
    // Personnel.txt as the text.
    QCOMPARE(prompts(), QStringList{"|Personnel.txt"});
    QCOMPARE(Dialogs::records().at(0).filter, QStringLiteral("Personnel.txt |Personnel.txt"));

    // Line breaks and tabs inside values each become one space ("Flat\nTwo" gives "Flat Two"),
    // NULL becomes empty, and dates are day/month/year ("1970-05-17" gives "17/05/1970").
    const QByteArray first = QByteArrayList{"1",
                                            "Smyth",
                                            "John",
                                            "Mr",
                                            "M",
                                            "1 High St",
                                            "Flat Two",
                                            "",
                                            "Town",
                                            "AB1 2CD",
                                            "0123",
                                            "j@x.uk",
                                            "AB123456C",
                                            "17/05/1970",
                                            "SALES",
                                            "Weekly",
                                            "7.5",
                                            "8",
                                            "8",
                                            "7.25",
                                            "8",
                                            "4",
                                            "0",
                                            "",
                                            "Fitter Lead",
                                            "First line Second line",
                                            "01/03/2001",
                                            "N",
                                            "",
                                            "",
                                            "Caf\xe9 Smith"}
                                 .join('\t');
    // Header, the full row, then row "2" with 30 tabs for its 30 empty columns, every line ended
    // by CRLF.
    QCOMPARE(fileBytes(target), kHeader + first + "\r\n" + "2" + QByteArray(30, '\t') + "\r\n");

    // the bar rose during the walk and is back at 0; the first record shows
    QVERIFY(values.size() >= 2);
    // The last change is the reset to 0, and everything before it is the walk itself, which must
    // rise without falling from above 0 to exactly 100.
    QCOMPARE(values.last(), 0);
    const QList<int> walk = values.mid(0, values.size() - 1);
    QVERIFY(std::is_sorted(walk.begin(), walk.end()));
    QVERIFY(walk.first() > 0);
    QCOMPARE(walk.last(), 100);
    QCOMPARE(progress->value(), 0);
    // After the export the screen is back on the first record and keeps the saved surname.
    QCOMPARE(child<TextBox>(screen, "txtClockNo")->text(), QStringLiteral("1"));
    QCOMPARE(child<TextBox>(screen, "txtSurname")->text(), QStringLiteral("Smyth"));
}

// The walk holds the event loop, so the bar is painted at once, but only when its percent
// changes: once for each percent, however many records there are.
void TstPersonnelExport::barPaintedOncePerPercent() {
    TestInstall install;
    QStringList records;
    // Clock numbers 001 to 250 go in through one INSERT. With 250 records against 100 percents,
    // several records share a percent, so one paint per record would break the check below.
    for (int i = 1; i <= 250; ++i)
        records << QStringLiteral("('%1')").arg(i, 3, 10, QLatin1Char('0'));
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo) VALUES " + records.join(", "));
    Personnel* screen = openPersonnel(install);
    auto* progress = child<QProgressBar>(screen, "ProgressBar");
    // Logs the bar's value at each paint and returns false so painting still happens.
    struct PaintLog : QObject {
        QList<int> values;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) values << static_cast<QProgressBar*>(watched)->value();
            return false;
        }
    } painted;
    progress->installEventFilter(&painted);
    const QString target = install.path("Personnel.txt");
    Dialogs::queueFile(target);
    clickTransfer(screen);
    progress->removeEventFilter(&painted);
    // 251 line ends: the header plus 250 records.
    QCOMPARE(fileBytes(target).count("\r\n"), 251);
    QList<int> walk;
    // Paints at 0, before and after the walk, are dropped; the rest must be exactly 1 to 100 in
    // order, with no repeats or gaps.
    for (int value : painted.values)
        if (value > 0) walk << value;
    QList<int> each;
    for (int percent = 1; percent <= 100; ++percent)
        each << percent;
    QCOMPARE(walk, each);
}

// A leading straight quote would make a spreadsheet run the row's later columns into
// the value; characters the code page lacks are written plain, and the user is told.
void TstPersonnelExport::valuesAsASpreadsheetReadsThem() {
    TestInstall install;
    // Row 1 has a quote at the start of the address and quotes inside the comments, row 2 an
    // address opening with an unclosed quote, and row 3 a surname and a tab the code page cannot
    // take as they are.
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Address1, Comments) VALUES "
         "('1', 'Nowak', '\u0141ukasz', '\"Rose Cottage\", 5 Mill Lane', 'says \"hi\"'), "
         "('2', 'Smith', 'Jo', '\"Hillview', NULL), "
         "('3', '\u738b', 'Wei', NULL, 'a\tb')");
    const QString target = install.path("Personnel.txt");
    Personnel* screen = openPersonnel(install);
    Dialogs::queueFile(target);
    // Answers the message about characters the code page lacks.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    clickTransfer(screen);
    // Splitting on '\n' leaves '\r' on each line and an empty piece after the last CRLF: header,
    // three records, empty, so five.
    const QList<QByteArray> lines = fileBytes(target).split('\n');
    QCOMPARE(lines.size(), 5);
    auto line = [](const QList<QByteArray>& values) {
        QList<QByteArray> all = values;
        all.resize(31);
        return all.join('\t') + "\r";
    };
    QByteArrayList first(31);
    // Only the leading quote becomes the byte 0x93; the closing quote and the quotes in Comments
    // stay as they are.
    first[0] = "1", first[1] = "Nowak", first[2] = "Lukasz", first[5] = "\x93Rose Cottage\", 5 Mill Lane";
    first[25] = "says \"hi\"";
    QCOMPARE(lines[1], line(first));
    QByteArrayList second(31);
    second[0] = "2", second[1] = "Smith", second[2] = "Jo", second[5] = "\x93Hillview";
    QCOMPARE(lines[2], line(second));
    QByteArrayList third(31);
    // The surname has no plain-letter form and becomes "?", and the tab in Comments becomes a
    // space.
    third[0] = "3", third[1] = "?", third[2] = "Wei", third[25] = "a b";
    QCOMPARE(lines[3], line(third));
    QCOMPARE(
        prompts().last(),
        QStringLiteral("Personnel Record data transfer|2 values held characters that the file's code page "
                       "(Windows-1252) cannot hold. They were written with the nearest plain letters, or "
                       "\"?\" where there is none.\n\nLines of the file: 2, 4."));
}

// Only a name ending in "Personnel.txt" with exactly that case skips the question, so
// "MyPersonnel.txt" passes while "personnel.txt" is asked about.
void TstPersonnelExport::fileNameQuestion_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("other case, No") << "personnel.txt" << true << false;
    QTest::newRow("other case, Yes") << "PERSONNEL.TXT" << true << true;
    QTest::newRow("longer name ending alike") << "MyPersonnel.txt" << false << true;
    QTest::newRow("another name, No") << "staff.txt" << true << false;
}

void TstPersonnelExport::fileNameQuestion() {
    QFETCH(QString, fileName);
    QFETCH(bool, asked);
    QFETCH(bool, answerYes);
    TestInstall install;
    addClockNumbers(install, {"1"});
    Personnel* screen = openPersonnel(install);
    const QString target = install.path(fileName);
    Dialogs::queueFile(target);
    // An answer is queued only when the question is expected to appear.
    if (asked) Dialogs::queueAnswer(answerYes ? MsgAnswer::Yes : MsgAnswer::No);
    clickTransfer(screen);
    QStringList expected{"|Personnel.txt"};
    if (asked) {
        expected << "Personnel data transfer|File Name not Personnel.txt Do you want to continue ?";
        // Record 0 is the save dialog and record 1 the question, which has Yes/No buttons, a stop
        // icon and its second button as the default.
        const DialogRecord& question = Dialogs::records().at(1);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.icon, MsgIcon::Stop);
        QVERIFY(question.secondDefault);
    }
    QCOMPARE(prompts(), expected);
    // Answering No writes nothing, not even an empty file.
    QCOMPARE(QFile::exists(target), answerYes);
    if (answerYes) QCOMPARE(fileBytes(target), kHeader + "1" + QByteArray(30, '\t') + "\r\n");
}

void TstPersonnelExport::cancelIsSilent() {
    TestInstall install;
    addClockNumbers(install, {"1"});
    Personnel* screen = openPersonnel(install);
    // Queuing an empty name plays the user cancelling the save dialog. After that no message, file
    // or progress follows.
    Dialogs::queueFile(QString());
    clickTransfer(screen);
    QCOMPARE(prompts(), QStringList{"|Personnel.txt"});
    QVERIFY(!QFile::exists(install.path("Personnel.txt")));
    QCOMPARE(child<QProgressBar>(screen, "ProgressBar")->value(), 0);
}

// With no rows the message comes before any save dialog, so no file name is queued.
void TstPersonnelExport::emptyTable() {
    TestInstall install;
    Personnel* screen = openPersonnel(install);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    clickTransfer(screen);
    QCOMPARE(prompts(), QStringList{"Personnel Record data transfer|No Personnel Records to transfer"});
    QCOMPARE(Dialogs::records().at(0).icon, MsgIcon::Exclamation);
}

void TstPersonnelExport::failedWriteIsReportedAndLeavesNoFile() {
    TestInstall install;
    addClockNumbers(install, {"1", "2"});
    Personnel* screen = openPersonnel(install);
    // The folder does not exist, so the write fails after the save dialog has already accepted the
    // name.
    const QString target = install.path("missing/Personnel.txt");
    Dialogs::queueFile(target);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    clickTransfer(screen);
    const QStringList shown = prompts();
    // Only the save dialog and the error are shown; the rest of the error text comes from the
    // failed write, so only its start is fixed.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).startsWith(
                 QStringLiteral("Error|The transfer file \"%1\" could not be written:").arg(target)),
             qPrintable(shown.at(1)));
    QVERIFY(!QFile::exists(target));
    // No file whose name contains Personnel.txt is left in the folder, partial or otherwise.
    QCOMPARE(QDir(install.dir()).entryList({"*Personnel.txt*"}, QDir::Files), QStringList());
    QCOMPARE(child<QProgressBar>(screen, "ProgressBar")->value(), 0);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot above in order.
QTEST_MAIN(TstPersonnelExport)
#include "tst_personnel_export.moc"
