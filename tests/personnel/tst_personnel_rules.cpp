/*
 * Checks two rules that need no window. The first builds the pick-list text from an employee's
 * surname, first names and clock number, and reads the clock number back from that text. The
 * second builds the tab-separated header and data lines of the personnel transfer file.
 * pickListItem and dataLine are driven by rows from their _data methods. headerLineBytes compares
 * exact bytes after conversion to Windows-1252, so the currency sign in the header is checked as a
 * single byte.
 */
#include "personnel/personnelexport.h"
#include "personnel/picklist.h"
#include "core/codepage.h"

#include <QTest>

// The personnel rules that need no window: the employee pick-list item and the lines of
// the transfer file.
class TstPersonnelRules : public QObject {
    Q_OBJECT

private slots:
    void pickListItem_data();
    void pickListItem();
    void headerLineBytes();
    void dataLine_data();
    void dataLine();
};

void TstPersonnelRules::pickListItem_data() {
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstNames");
    QTest::addColumn<QString>("clockNo");
    QTest::addColumn<QString>("item");
    QTest::newRow("named") << "Smith"
                           << "John Paul"
                           << "1234"
                           << "Smith John Paul | 1234";
    // With both names empty the item still begins with the two separating blanks, and the clock
    // number must still be read back from it.
    QTest::newRow("no names") << ""
                              << ""
                              << "7"
                              << "  | 7";
    QTest::newRow("bar in the surname") << "A|B"
                                        << "Jo"
                                        << "42"
                                        << "A|B Jo | 42";
    // The first names hold " | " themselves. Reading after the first separator would give "y | 9",
    // so the clock number must come from after the last one.
    QTest::newRow("bar in the first names") << "Lee"
                                            << "x | y"
                                            << "9"
                                            << "Lee x | y | 9";
    // Blanks inside the clock number survive the round trip unchanged.
    QTest::newRow("clock number with blanks") << "Lee"
                                              << "Al"
                                              << "A 1"
                                              << "Lee Al | A 1";
}

void TstPersonnelRules::pickListItem() {
    QFETCH(QString, surname);
    QFETCH(QString, firstNames);
    QFETCH(QString, clockNo);
    QFETCH(QString, item);
    // Each row checks both directions: the item built from the three parts, and the clock number
    // recovered from that same item.
    QCOMPARE(employeeItem(surname, firstNames, clockNo), item);
    QCOMPARE(clockNoFromItem(item), clockNo);
}

void TstPersonnelRules::headerLineBytes() {
    QCOMPARE(
        toWindows1252(PersonnelExport::headerLine()),
        QByteArray(
            "ClockNo\tSurname\tFirstNames\tTitle\tM/F\tAddr1\tAddr2\tAddr3\tAddr4\tPostCode\tTelNo\t"
            "EMail\tNI Number\tDOB\tDepartment\tPay Period\tRate \xa3\tMon\tTue\tWed\tThu\tFri\tSat\tSun\t"
            "Job Title\tComments\tStart Date\tStart Code\tLeaving Date\tLeaving Code\tNext of Kin\t"));
    // Text with no separator yields an empty clock number rather than the whole text.
    QCOMPARE(clockNoFromItem("no bar"), QString());
}

void TstPersonnelRules::dataLine_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("line");
    QStringList clockOnly(31);
    clockOnly[0] = "7";
    // 31 values with only the first filled give "7" and then 30 tabs: one tab between each pair of
    // values and none after the last.
    QTest::newRow("clock number only") << clockOnly << QString("7") + QString(30, '\t');
    QTest::newRow("plain") << QStringList{"1", "Smith", "7.5"} << "1\tSmith\t7.5";
    // A tab inside a value becomes a blank, so it cannot split the value into two columns.
    QTest::newRow("TAB inside a value") << QStringList{"a\tb", "c"} << "a b\tc";
    // Empty values at either end still keep their separating tabs, so the column count stays
    // right.
    QTest::newRow("empty at both ends") << QStringList{"", "x", ""} << "\tx\t";
}

void TstPersonnelRules::dataLine() {
    QFETCH(QStringList, values);
    QFETCH(QString, line);
    QCOMPARE(PersonnelExport::dataLine(values), line);
}

QTEST_GUILESS_MAIN(TstPersonnelRules)
#include "tst_personnel_rules.moc"
