#include "attendance/monthlines.h"
#include "detail/attendancedisp.h"
#include "detail/detaillines.h"
#include "detail/reports.h"
#include "settings/settings.h"
#include "store/database.h"
#include "store/sqlite/sqliteconnection.h"
#include "testsupport.h"
#include "widgets/dialogs.h"
#include "widgets/printing.h"
#include "widgets/screenregistry.h"
#include "widgets/sortedboxes.h"
#include "widgets/textbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace TestSupport;
using DetailLines::fillerLine;

namespace {

// An installation with employees in the mirror of Attendance.mdb, their entries, and the
// detail screen opened on it.
struct Office {
    TestInstall install;
    AttendanceDisp* screen = nullptr;

    QString att() const { return install.attendanceDb(); }

    void employee(const QString& clockNo, const QVariant& surname, const QVariant& firstNames,
                  const QVariant& department) {
        exec(att(),
             "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Department) VALUES (?1, ?2, ?3, ?4)",
             {clockNo, surname, firstNames, department});
    }
    void year(const QString& yy) { exec(att(), "INSERT INTO Years (YearID) VALUES (?1)", {yy}); }
    // An entry "d/m" of the employee-year (1234 in 2007 unless given).
    void entry(const QString& dayMonth, const QVariant& code, const QVariant& time,
               const QVariant& comment = {}, const QString& clockNo = "1234", const QString& yy = "07") {
        addEntry(att(), dayMonth, code, time, comment, clockNo, yy);
    }
    void entitlement(double hours, const QString& clockNo = "1234", const QString& yy = "07") {
        addEntitlement(att(), hours, clockNo, yy);
    }
    void setting(const QString& file, const QString& line) {
        QVERIFY(Settings::writeLine(install.dir(), file, line));
    }
    // Ann Bell, clock number 1234, in SALES; the year 07 on show.
    void standard() {
        employee("1234", "Bell", "Ann", "SALES");
        setting(Settings::kThisYear, "07");
    }
    bool open() {
        screen = qobject_cast<AttendanceDisp*>(ScreenRegistry::show("AttendanceDisp", install.dir()));
        return screen && showActive(screen);
    }

    template <class T> T* get(const QString& name) const { return child<T>(screen, name); }
    QString text(const QString& name) const {
        if (auto* label = screen->findChild<QLabel*>(name)) return label->text();
        return get<QLineEdit>(name)->text();
    }
    QListWidget* list() const { return get<QListWidget>("lstBatches"); }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Lists a key through "Add/Find".
    void find(const QString& key) {
        Dialogs::queueInput(key);
        click(get<QPushButton>("cmdFind"));
    }
};

// The list of an employee-year: its detail lines, then 14 filler lines.
QStringList listed(const QStringList& detail) {
    QStringList out = detail;
    for (int i = 0; i < DetailLines::kFillerLines; ++i)
        out << fillerLine();
    return out;
}

// Clicks a line of a list box.
void clickLine(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

// The attendance detail screen through its controls: activation, listing, the year and
// the print-out.
class TstDetail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init();
    void cleanup();

    void layoutAndHelp();
    void activation();
    void listing_data();
    void listing();
    void walkStopsAtTheEmployeeYear();
    void addFind_data();
    void addFind();
    void stopsKeepLabels();
    void yearFieldAndList();
    void printedPages_data();
    void printedPages();
    void printSelection();
    void printNothing();
    void printedPdfHoldsText();
    void printFailureIsSaid();
    void longHeadingKeepsItsPageNumber();
    void listingReadsTheEmployeeYearOnly();

private:
    std::unique_ptr<QTemporaryDir> m_pdfFolder;
    QList<QStringList> m_pages; // the texts of each page handed to the print face
};

void TstDetail::init() {
    TestSupport::init();
    m_pdfFolder = std::make_unique<QTemporaryDir>();
    Printing::setPdfFolderForTests(m_pdfFolder->path());
    m_pages.clear();
    Printing::setPageObserver([this](QWidget* page) { m_pages << Printing::pageTexts(page); });
}

void TstDetail::cleanup() {
    Printing::setPageObserver(nullptr);
    Printing::setPdfFolderForTests({});
    TestSupport::cleanup();
}

void TstDetail::layoutAndHelp() {
    Office o;
    o.standard();
    QVERIFY(o.open());
    QCOMPARE(o.screen->windowTitle(), QStringLiteral("Attendance Detail Record"));
    QCOMPARE(o.text("Label1"), DetailLines::kListHeading);
    QCOMPARE(o.get<QPushButton>("cmdFind")->text(), QStringLiteral("Add/Find"));
    QCOMPARE(o.get<QPushButton>("cmdPrintScreen")->text(), QStringLiteral("Print Record"));
    QCOMPARE(o.get<QLineEdit>("txtDisplayCode")->toolTip(), QStringLiteral("Absence codes to display"));
    QCOMPARE(o.screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
             Qt::WindowFlags());

    // every shown control inside the window, every caption whole, nothing on top of
    // another but the year field over the year list's text
    QList<QWidget*> shown;
    for (QWidget* w : o.screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) shown << w;
    for (QWidget* w : shown) {
        const QString name = w->objectName().isEmpty() ? w->property("text").toString() : w->objectName();
        QVERIFY2(o.screen->rect().contains(w->geometry()), qPrintable(name));
        if (auto* label = qobject_cast<QLabel*>(w))
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(name));
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QStringList pair{shown[i]->objectName(), shown[j]->objectName()};
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()) ||
                         (pair.contains("txtThisYear") && pair.contains("lstYear")),
                     qPrintable(pair.join(" / ")));
        }
    // a whole detail line fits the list without scrolling sideways
    QListWidget* list = o.list();
    QVERIFY(list->fontMetrics().horizontalAdvance(fillerLine()) <= list->viewport()->width());

    click(o.get<QLabel>("Help"));
    QCOMPARE(fileBytes(o.install.path(Settings::kHelpModuleItem)),
             QByteArray("** Attendance Detail Record **\r\n"));
    QVERIFY(ScreenRegistry::find("CorvathHelp"));
}

void TstDetail::activation() {
    Office o;
    o.employee("3", "Dean", "Cy", "OFFICE");
    o.employee("1", "Bell", "Ann", "SALES");
    o.employee("2", "Cole", "Bob", "ALL");
    o.employee("9", {}, {}, {}); // a mirror record as Add/Find leaves it
    o.year("08");
    o.year("07");
    o.setting(Settings::kThisYear, "07");
    o.setting(Settings::kThisDepartment, "ALL");
    o.entitlement(30, "1");
    QVERIFY(o.open());
    QCOMPARE(o.text("txtDisplayCode"), QStringLiteral("CH"));
    QCOMPARE(o.text("txtThisYear"), QStringLiteral("07"));
    QCOMPARE(items(o.get<QComboBox>("lstYear")), (QStringList{"07", "08"}));
    QCOMPARE(items(o.get<QComboBox>("lstEmployee")),
             (QStringList{"  | 9", "Bell Ann | 1", "Cole Bob | 2", "Dean Cy | 3"}));

    // a listing and what the user typed, then another screen and back: the filter is
    // "CH" again, the lists are rebuilt under the new settings, the listing stays
    choose(o.get<QComboBox>("lstEmployee"), "Bell Ann | 1");
    QCOMPARE(o.text("lblID"), QStringLiteral("1/07"));
    type(o.get<QLineEdit>("txtDisplayCode"), "S");
    o.setting(Settings::kThisDepartment, "OFFICE SALES");
    o.setting(Settings::kThisYear, "08");
    QVERIFY(showActive(ScreenRegistry::show("CorvathHelp", o.install.dir())));
    QVERIFY(showActive(o.screen));
    QCOMPARE(o.text("txtDisplayCode"), QStringLiteral("CH"));
    QCOMPARE(o.text("txtThisYear"), QStringLiteral("08"));
    QCOMPARE(items(o.get<QComboBox>("lstEmployee")), (QStringList{"Bell Ann | 1", "Dean Cy | 3"}));
    QCOMPARE(o.text("lblID"), QStringLiteral("1/07"));
    QCOMPARE(o.lines(), listed({"00/00/07 |   |     30 | Holiday Entitlement"}));

    // the mirror record without names lists under "ALL" with a name of one blank
    o.setting(Settings::kThisDepartment, "ALL");
    QVERIFY(showActive(ScreenRegistry::find("CorvathHelp")));
    QVERIFY(showActive(o.screen));
    o.entitlement(0, "9", "08");
    choose(o.get<QComboBox>("lstEmployee"), "  | 9");
    QCOMPARE(o.text("lblID"), QStringLiteral("9/08"));
    QCOMPARE(o.text("lblName"), QStringLiteral(" "));
}

// A year holding H, h, C and X entries under several filters, through the employee list.
void TstDetail::listing_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("lines");
    const QString e = "00/00/07 |   |   37.5 | Holiday Entitlement";
    const QString h = "05/03/07 | H |    7.5 | Dentist";
    const QString hSmall = "06/03/07 | h |   3.75 | ";
    const QString x = "01/06/07 | X |      8 | Wedding";
    const QString c = "31/12/07 | C |  12.25 | Funeral of his grandmother in";
    QTest::newRow("CH") << "CH" << listed({e, h, hSmall, c});
    QTest::newRow("small letters, other order") << "hc" << listed({e, h, hSmall, c});
    QTest::newRow("empty filter lists all") << "" << listed({e, h, hSmall, x, c});
    QTest::newRow("a code not in the year") << "S" << listed({e});
    // a time longer than six characters keeps its last six
    QTest::newRow("long time") << "Q" << listed({e, "02/01/07 | Q | 4567.5 | Overtime count"});
}

void TstDetail::listing() {
    QFETCH(QString, filter);
    QFETCH(QStringList, lines);
    Office o;
    o.standard();
    // stored out of date order
    o.entry("31/12", "C", 12.25, "Funeral of his grandmother in Leeds");
    o.entry("1/6", "X", 8, "Wedding");
    o.entry("6/3", "h", 3.75);
    o.entitlement(37.5);
    o.entry("5/3", "H", 7.5, "Dentist");
    if (filter == "Q") o.entry("2/1", "Q", 1234567.5, "Overtime count");
    QVERIFY(o.open());
    type(o.get<QLineEdit>("txtDisplayCode"), filter);
    choose(o.get<QComboBox>("lstEmployee"), "Bell Ann | 1234");
    QCOMPARE(o.lines(), lines);
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/07"));
    QCOMPARE(o.text("lblName"), QStringLiteral("Ann Bell"));
    // the screen only reads
    QCOMPARE(scalar(o.att(), "SELECT count(*) FROM Attendance").toInt(), filter == "Q" ? 6 : 5);
}

// The walk keeps to its employee-year: the neighbours in key order are not listed, and
// an employee-year with day entries but no entitlement lists nothing at all.
void TstDetail::walkStopsAtTheEmployeeYear() {
    Office o;
    o.standard();
    o.employee("12345", "Cole", "Bob", "SALES");
    o.entitlement(30);
    o.entry("2/1", "H", 8);
    o.entitlement(40, "1234", "08"); // next in key order: 1234/2008/00/00
    o.entry("3/1", "H", 8, {}, "1234", "08");
    o.entry("4/1", "H", 8, {}, "12345", "07"); // 12345 has no entitlement in 07
    o.entry("5/1", "H", 8, {}, "1234", "06");
    QVERIFY(o.open());
    o.find("1234/07");
    QCOMPARE(o.lines(), listed({"00/00/07 |   |     30 | Holiday Entitlement", "02/01/07 | H |      8 | "}));
    o.find("12345/07");
    QCOMPARE(o.lines(), QStringList());
}

void TstDetail::addFind_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("first");
    QTest::newRow("bare clock number takes the year field") << "1234"
                                                            << "1234/07"
                                                            << "00/00/07 |   |     30 | Holiday Entitlement";
    QTest::newRow("95 is 1995") << "1234/95"
                                << "1234/95"
                                << "00/00/95 |   |     20 | Holiday Entitlement";
    QTest::newRow("08 is 2008") << "1234/08"
                                << "1234/08"
                                << "00/00/08 |   |     25 | Holiday Entitlement";
}

void TstDetail::addFind() {
    QFETCH(QString, answer);
    QFETCH(QString, id);
    QFETCH(QString, first);
    Office o;
    o.standard();
    o.entitlement(30);
    o.entitlement(20, "1234", "95");
    o.entitlement(25, "1234", "08");
    QVERIFY(o.open());
    o.find(answer);
    QCOMPARE(prompts(), QStringList{"Attendance Record detail|Please enter Clock No/Year to Find."});
    QCOMPARE(o.text("lblID"), id);
    QCOMPARE(o.lines(), listed({first}));
}

// Every stop leaves the list empty and no message; the labels keep what they showed,
// but for the name of a known employee whose year is not a number.
void TstDetail::stopsKeepLabels() {
    Office o;
    o.standard();
    o.employee("77", "Ault", "Bea", "SALES");
    o.entitlement(30);
    QVERIFY(o.open());
    o.find("1234");
    QCOMPARE(o.lines().size(), 15);

    o.find(""); // Cancel, or an empty answer
    QCOMPARE(o.lines(), QStringList());
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/07"));
    QCOMPARE(o.text("lblName"), QStringLiteral("Ann Bell"));

    o.find("999/07"); // no such employee
    QCOMPARE(o.lines(), QStringList());
    QCOMPARE(o.text("lblName"), QStringLiteral("Ann Bell"));

    o.find("77/ab"); // a year that is not a number
    QCOMPARE(o.lines(), QStringList());
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/07"));
    QCOMPARE(o.text("lblName"), QStringLiteral("Bea Ault"));

    o.find("77/07"); // no entitlement: no filler lines either
    QCOMPARE(o.lines(), QStringList());
    QCOMPARE(o.text("lblID"), QStringLiteral("77/07"));
    QCOMPARE(prompts().size(), 5); // the input boxes only
}

void TstDetail::yearFieldAndList() {
    Office o;
    o.standard();
    o.year("07");
    o.year("95");
    o.entitlement(30);
    o.entitlement(20, "1234", "95");
    QVERIFY(o.open());
    auto* year = o.get<QLineEdit>("txtThisYear");

    // the field writes whatever it holds when the focus leaves it; empty becomes 00
    type(year, "9x");
    QTest::keyClick(year, Qt::Key_Tab);
    QCOMPARE(fileBytes(o.install.path(Settings::kThisYear)), QByteArray("9x\r\n"));
    type(year, "");
    QTest::keyClick(year, Qt::Key_Tab);
    QCOMPARE(year->text(), QStringLiteral("00"));
    QCOMPARE(fileBytes(o.install.path(Settings::kThisYear)), QByteArray("00\r\n"));

    // a year from the list; the list on show is not rebuilt
    o.find("1234");
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/00"));
    o.find("1234/07");
    choose(o.get<QComboBox>("lstYear"), "95");
    QCOMPARE(year->text(), QStringLiteral("95"));
    QCOMPARE(fileBytes(o.install.path(Settings::kThisYear)), QByteArray("95\r\n"));
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/07"));
    choose(o.get<QComboBox>("lstEmployee"), "Bell Ann | 1234");
    QCOMPARE(o.text("lblID"), QStringLiteral("1234/95"));

    // a key typed into the year list chooses a year as a click does
    auto* list = o.get<QComboBox>("lstYear");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_0);
    QCOMPARE(year->text(), QStringLiteral("07"));
    QCOMPARE(fileBytes(o.install.path(Settings::kThisYear)), QByteArray("07\r\n"));
}

// The pages handed to the print face, for lists of 10, 38 and 39 detail lines.
void TstDetail::printedPages_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<int>>("pageLines"); // the lines of each page, the filler included
    QTest::newRow("10 lines") << 9 << QList<int>{11};
    QTest::newRow("38 lines") << 37 << QList<int>{38, 1};
    QTest::newRow("39 lines") << 38 << QList<int>{38, 2};
}

void TstDetail::printedPages() {
    QFETCH(int, days);
    QFETCH(QList<int>, pageLines);
    Office o;
    o.standard();
    o.entitlement(30);
    for (int d = 1; d <= days; ++d)
        o.entry(QStringLiteral("%1/%2").arg((d - 1) % 28 + 1).arg((d - 1) / 28 + 1), "H", 7.5);
    QVERIFY(o.open());
    o.find("1234");
    const QStringList shown = o.lines();
    QCOMPARE(shown.size(), days + 1 + 14);

    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(o.get<QPushButton>("cmdPrintScreen"));
    QCOMPARE(m_pages.size(), pageLines.size());
    int copied = 0;
    for (int p = 0; p < m_pages.size(); ++p) {
        QStringList expected{
            QStringLiteral("1234/07  Ann Bell  Attendance Record for Codes CH    Page %1").arg(p + 1),
            DetailLines::kReportHeading};
        expected << shown.mid(copied, pageLines[p]);
        copied += pageLines[p];
        QCOMPARE(m_pages[p], expected);
    }
    QCOMPARE(m_pages.last().last(), fillerLine());
    // the first filler line is selected afterwards; the heading waits for the next page
    QCOMPARE(o.list()->currentRow(), days + 1);
    QCOMPARE(o.screen->reports()->heading()->text(),
             QStringLiteral("1234/07  Ann Bell  Attendance Record for Codes CH    Page %1")
                 .arg(pageLines.size() + 1));
    QVERIFY(!o.screen->reports()->isVisible());
    // one job: one PDF of every page, named in a message
    const QString pdf = m_pdfFolder->filePath("Attendance Record 1234-07.pdf");
    QCOMPARE(prompts().last(),
             "Print Record|No printer is set up, so the report was saved as a PDF file:\n\n" + pdf);
    QCOMPARE(QDir(m_pdfFolder->path()).entryList(QDir::Files), QStringList{"Attendance Record 1234-07.pdf"});
}

void TstDetail::printSelection() {
    Office o;
    o.standard();
    o.entitlement(30);
    o.entry("2/1", "H", 8);
    o.entry("3/1", "C", 8);
    QVERIFY(o.open());
    o.find("1234");

    // a filler line selected: nothing printed, nothing said
    clickLine(o.list(), 5);
    click(o.get<QPushButton>("cmdPrintScreen"));
    QCOMPARE(m_pages.size(), 0);
    QCOMPARE(o.list()->currentRow(), 5);

    // a detail line selected: printing still starts at the first line
    clickLine(o.list(), 2);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(o.get<QPushButton>("cmdPrintScreen"));
    QCOMPARE(m_pages.size(), 1);
    QCOMPARE(m_pages[0].mid(2), o.lines().mid(0, 4));
    QCOMPARE(o.list()->currentRow(), 3);

    // printed again: the first filler line is selected, so nothing more is printed
    click(o.get<QPushButton>("cmdPrintScreen"));
    QCOMPARE(m_pages.size(), 1);
}

// Before any listing, and after a listing that stopped early, there is nothing to print.
void TstDetail::printNothing() {
    Office o;
    o.standard();
    QVERIFY(o.open());
    click(o.get<QPushButton>("cmdPrintScreen"));
    o.find("1234"); // no entitlement: an empty list
    click(o.get<QPushButton>("cmdPrintScreen"));
    QCOMPARE(m_pages.size(), 0);
    QCOMPARE(QDir(m_pdfFolder->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(prompts().size(), 1); // the input box
}

// The PDF holds the pages as text: headings and lines as they are spelled, page by page.
void TstDetail::printedPdfHoldsText() {
    Office o;
    o.standard();
    o.entitlement(37.5);
    for (int d = 1; d <= 40; ++d)
        o.entry(QStringLiteral("%1/%2").arg((d - 1) % 28 + 1).arg((d - 1) / 28 + 3), d % 2 ? "H" : "h", 7.5,
                QStringLiteral("Day %1").arg(d));
    QVERIFY(o.open());
    o.find("1234");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(o.get<QPushButton>("cmdPrintScreen"));
    const QString pdf = m_pdfFolder->filePath("Attendance Record 1234-07.pdf");
    QVERIFY(QFile::exists(pdf));

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    // the headings as words (set in a proportional font), the lines character for
    // character (fixed pitch), trailing blanks aside
    const QStringList shown = o.lines();
    auto trimmedRight = [](QString s) {
        while (s.endsWith(' '))
            s.chop(1);
        return s;
    };
    for (int p = 0; p < 2; ++p) {
        QStringList pageLines = pages[p].split('\n', Qt::SkipEmptyParts);
        pageLines.removeAll(QString());
        QCOMPARE(pageLines.value(0).simplified(),
                 QStringLiteral("1234/07 Ann Bell Attendance Record for Codes CH Page %1").arg(p + 1));
        QCOMPARE(pageLines.value(1).simplified(), DetailLines::kReportHeading.simplified());
        QStringList expected;
        for (const QString& l : shown.mid(p * 38, p == 0 ? 38 : 4))
            expected << trimmedRight(l);
        QStringList body;
        for (const QString& l : pageLines.mid(2))
            body << trimmedRight(l);
        QCOMPARE(body, expected);
    }
}

// A report that cannot be written is said under "Error"; the listing stays.
void TstDetail::printFailureIsSaid() {
    Office o;
    o.standard();
    o.entitlement(30);
    QVERIFY(o.open());
    o.find("1234");
    const QString file = m_pdfFolder->filePath("not a folder");
    writeBytes(file, "x");
    Printing::setPdfFolderForTests(file + "/reports");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(o.get<QPushButton>("cmdPrintScreen"));
    QVERIFY2(
        prompts().last().startsWith("Error|The report could not be printed: The file " + file + "/reports/"),
        qPrintable(prompts().last()));
    QCOMPARE(o.lines().size(), 15);
}

namespace {
QString pdfText(const QString& pdf) {
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}
} // namespace

// A heading too long for its line is printed smaller, never cut: the page number stays.
void TstDetail::longHeadingKeepsItsPageNumber() {
    Office o;
    o.employee("123456789012345", "Featherstonehaugh-Smythe", "Alexandra Bernadette Charlotte Dorothea",
               "SALES");
    o.setting(Settings::kThisYear, "07");
    o.entitlement(30, "123456789012345");
    QVERIFY(o.open());
    type(o.get<QLineEdit>("txtDisplayCode"), "CHXSchxs");
    o.find("123456789012345");
    Dialogs::queueAnswer(MsgAnswer::Ok);
    click(o.get<QPushButton>("cmdPrintScreen"));
    const QString heading = pdfText(m_pdfFolder->filePath("Attendance Record 123456789012345-07.pdf"))
                                .split('\n')
                                .value(0)
                                .simplified();
    QCOMPARE(heading, QStringLiteral("123456789012345/07 Alexandra Bernadette Charlotte Dorothea "
                                     "Featherstonehaugh-Smythe Attendance Record for Codes CHXSchxs Page 1"));
}

// The listing reads its employee-year through the entry keys' index: no statement walks
// the table, however many other entries it holds.
void TstDetail::listingReadsTheEmployeeYearOnly() {
    STAVREL_FILES_ONLY(); // the file engine's statement counters
    Office o;
    o.standard();
    exec(o.att(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "INSERT INTO Attendance SELECT printf('%d/2007/01/01', i + 10000), printf('%d/07', i + "
                  "10000), '07', 'H', 8, "
                  "NULL FROM n");
    o.entitlement(30);
    for (int d = 1; d <= 20; ++d)
        o.entry(QStringLiteral("%1/2").arg(d), "H", 8);
    QVERIFY(o.open());
    struct Scans {
        qint64 fullScanSteps = 0;
        int statements = 0;
        static int profile(unsigned, void* context, void* statement, void*) {
            auto* self = static_cast<Scans*>(context);
            auto* stmt = static_cast<sqlite3_stmt*>(statement);
            ++self->statements;
            // (the look-up of an index's column reads the file's small table of tables)
            if (!QByteArray(sqlite3_sql(stmt)).contains("sqlite_master"))
                self->fullScanSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
            return 0;
        }
    } scans;
    sqlite3* db = Sqlite::handleOf(*Store::connection(DataSource::file(Schema::File::Attendance, o.att())));
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &Scans::profile, &scans);
    o.find("1234");
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    QCOMPARE(o.lines().size(), 21 + DetailLines::kFillerLines);
    QCOMPARE(scans.fullScanSteps, 0);
    // a look-up or two and one step per entry of the employee-year, not one per entry
    // of the table
    QVERIFY2(scans.statements < 100, qPrintable(QString::number(scans.statements)));
}

QTEST_MAIN(TstDetail)
#include "tst_detail.moc"
