#include "core/applocale.h"
#include "store/cursor.h"
#include "store/database.h"
#include "store/handlertransaction.h"
#include "store/recordbatch.h"
#include "store/sqlite/sqlitehandle.h"
#include "testsupport.h"

#include <QFile>

#include <sqlite3.h>

using namespace TestSupport;

// The bound record cursor against real database files of a fresh installation.
class TstCursor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void movesFollowTheIndexOrTheTableOrder();
    void seekFindsAndNoMatchKeepsTheRecord();
    void emptyTableAndDeletingTheLastRecord();
    void addNewIsStoredOnSeekMoveAndRefresh_data();
    void addNewIsStoredOnSeekMoveAndRefresh();
    void pendingEditIsStoredOnMove();
    void twoCursorsSeeEachOthersRecords();
    void edittingToNullStoresAtOnce();
    void percentPositionRisesAlongAWalk();
    void handlerTransactionRollsBackWholly();
    void wrongKindOfValueIsRefusedAndKept();
    void keyTakenIsAnErrorAndTheAddIsGivenUp();
    void badDatabasePaths_data();
    void badDatabasePaths();
    void missingIndexIsAnError();
    void everyMoveIsAnIndexedQuery();
    void walksALargeKeyGroupInOrder();
    void walkInAHandlerReadsEveryRecordAcrossPages();
    void walkInAHandlerSeesTheHandlersOwnWrites_data();
    void walkInAHandlerSeesTheHandlersOwnWrites();
    void walkLetsGoOfTheFileWhenTheHandlerEnds();
    void batchStoresARangeAsSeeksAndWritesWould();
    void batchThatFailsStoresNothing_data();
    void batchThatFailsStoresNothing();
};

namespace {
void addCodes(const QString& db, const QStringList& codes) {
    for (const QString& c : codes)
        exec(db, QStringLiteral("INSERT INTO AbsenceCodes (Code, Description) VALUES (?1, ?2)"),
             {c, QStringLiteral("d") + c});
}

QStringList walk(Cursor& cursor, const QString& field) {
    QStringList seen;
    for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext())
        seen << cursor.text(field);
    return seen;
}
} // namespace

void TstCursor::movesFollowTheIndexOrTheTableOrder() {
    TestInstall install;
    addCodes(install.attendanceDb(),
             {QStringLiteral("S"), QStringLiteral("H"), QStringLiteral("h"), QStringLiteral("A")});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("S"));
    QCOMPARE(walk(c, QStringLiteral("Code")), (QStringList{"S", "H", "h", "A"}));
    c.setIndex(QStringLiteral("Code"));
    // byte order: capitals before small letters
    QCOMPARE(walk(c, QStringLiteral("Code")), (QStringList{"A", "H", "S", "h"}));
    c.moveLast();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("h"));
    c.movePrevious();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("S"));
    c.moveFirst();
    c.movePrevious(); // stays on the first
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("A"));
    QCOMPARE(c.recordCount(), 4);
}

void TstCursor::seekFindsAndNoMatchKeepsTheRecord() {
    TestInstall install;
    addCodes(install.attendanceDb(), {QStringLiteral("S"), QStringLiteral("H")});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("Code"));
    c.seek(QStringLiteral("="), QStringLiteral("H"));
    QVERIFY(!c.noMatch());
    QCOMPARE(c.text(QStringLiteral("Description")), QStringLiteral("dH"));
    c.seek(QStringLiteral("="), QStringLiteral("h")); // texts compare byte for byte
    QVERIFY(c.noMatch());
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("H"));
    c.moveNext();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("S"));
}

void TstCursor::emptyTableAndDeletingTheLastRecord() {
    TestInstall install;
    Cursor c(QStringLiteral("Departments"));
    c.setSource(install.attendanceSource());
    c.refresh();
    QVERIFY(c.eof());
    QCOMPARE(c.text(QStringLiteral("DeptID")), QString());
    c.moveNext();
    c.movePrevious();
    c.moveLast();
    QVERIFY(c.eof());
    c.setText(QStringLiteral("DeptID"), QStringLiteral("X")); // nothing to write into
    c.moveFirst();
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Departments").toInt(), 0);

    exec(install.attendanceDb(), "INSERT INTO Departments (DeptID) VALUES ('SALES')");
    c.refresh();
    QCOMPARE(c.text(QStringLiteral("DeptID")), QStringLiteral("SALES"));
    c.deleteRecord();
    c.moveFirst();
    QVERIFY(c.eof());
    QCOMPARE(c.text(QStringLiteral("DeptID")), QString());
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM Departments").toInt(), 0);
}

void TstCursor::addNewIsStoredOnSeekMoveAndRefresh_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("seek") << 0;
    QTest::newRow("move") << 1;
    QTest::newRow("refresh") << 2;
    QTest::newRow("store at close") << 3;
}

void TstCursor::addNewIsStoredOnSeekMoveAndRefresh() {
    QFETCH(int, how);
    TestInstall install;
    addCodes(install.attendanceDb(), {QStringLiteral("S")});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("Code"));
    c.addNew();
    QCOMPARE(c.text(QStringLiteral("Code")), QString());
    c.setText(QStringLiteral("Code"), QStringLiteral("T"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM AbsenceCodes").toInt(), 1);
    switch (how) {
    case 0:
        c.seek(QStringLiteral("="), QStringLiteral("T"));
        QVERIFY(!c.noMatch());
        QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("T"));
        break;
    case 1:
        c.moveFirst();
        break;
    case 2:
        c.refresh();
        break;
    case 3:
        c.storePending();
        break;
    }
    QCOMPARE(scalar(install.attendanceDb(),
                    "SELECT count(*) FROM AbsenceCodes WHERE Code = 'T' AND Description IS NULL")
                 .toInt(),
             1);
}

void TstCursor::pendingEditIsStoredOnMove() {
    TestInstall install;
    addCodes(install.attendanceDb(), {QStringLiteral("S"), QStringLiteral("H")});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setText(QStringLiteral("Description"), QStringLiteral("Sickness"), false);
    QCOMPARE(c.text(QStringLiteral("Description")), QStringLiteral("Sickness"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='S'").toString(),
             QStringLiteral("dS"));
    c.moveNext();
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='S'").toString(),
             QStringLiteral("Sickness"));
}

void TstCursor::twoCursorsSeeEachOthersRecords() {
    TestInstall install;
    Cursor shown(QStringLiteral("Departments")), find(QStringLiteral("Departments"));
    for (Cursor* c : {&shown, &find}) {
        c->setSource(install.attendanceSource());
        c->refresh();
        c->setIndex(QStringLiteral("DeptID"));
    }
    shown.addNew();
    shown.setText(QStringLiteral("DeptID"), QStringLiteral("SALES"));
    shown.seek(QStringLiteral("="), QStringLiteral("SALES"));
    find.seek(QStringLiteral("="), QStringLiteral("SALES"));
    QVERIFY(!find.noMatch());
    find.deleteRecord();
    shown.moveFirst();
    QVERIFY(shown.eof());
}

void TstCursor::edittingToNullStoresAtOnce() {
    TestInstall install;
    exec(install.personnelDb(),
         "INSERT INTO Personnel (ClockNo, Surname, LeavingDate) VALUES ('1', 'Smith', '2003-02-01')");
    Cursor c(QStringLiteral("Personnel"));
    c.setSource(install.personnelSource());
    c.refresh();
    QCOMPARE(c.text(QStringLiteral("LeavingDate")), AppLocale::dateText(QDate(2003, 2, 1)));
    c.setText(QStringLiteral("Surname"), QStringLiteral("Jones"), false);
    c.clearPending(QStringLiteral("LeavingDate"));
    c.setNull(QStringLiteral("LeavingDate"));
    c.update();
    const auto row = rows(install.personnelDb(), "SELECT Surname, LeavingDate FROM Personnel").first();
    QCOMPARE(row[0].toString(), QStringLiteral("Jones"));
    QVERIFY(row[1].isNull());
}

void TstCursor::percentPositionRisesAlongAWalk() {
    TestInstall install;
    addCodes(install.attendanceDb(), {"A", "B", "C", "D"});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    QList<int> seen;
    for (c.moveFirst(); !c.eof(); c.moveNext())
        seen << c.percentPosition();
    seen << c.percentPosition();
    QCOMPARE(seen, (QList<int>{0, 25, 50, 75, 100}));
}

void TstCursor::handlerTransactionRollsBackWholly() {
    TestInstall install;
    addCodes(install.attendanceDb(), {"A", "B"});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    bool failed = false;
    {
        HandlerScope scope;
        try {
            c.setText(QStringLiteral("Description"), QStringLiteral("changed"));
            c.moveNext(); // stores the first record inside the handler
            c.setText(QStringLiteral("Code"), QStringLiteral("A"));
            c.moveFirst(); // key taken: the handler fails
        } catch (const StoreError& e) {
            failed = true;
            QVERIFY(e.isConstraint());
            HandlerTransaction::rollbackAll();
        }
    }
    QVERIFY(failed);
    QCOMPARE(scalar(install.attendanceDb(), "SELECT Description FROM AbsenceCodes WHERE Code='A'").toString(),
             QStringLiteral("dA"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM AbsenceCodes WHERE Code='B'").toInt(), 1);
}

void TstCursor::wrongKindOfValueIsRefusedAndKept() {
    TestInstall install;
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo) VALUES ('1')");
    exec(install.personnelDb(), "INSERT INTO Personnel (ClockNo) VALUES ('2')");
    Cursor c(QStringLiteral("Personnel"));
    c.setSource(install.personnelSource());
    c.refresh();
    c.setText(QStringLiteral("HrsMon"), QStringLiteral("abc"), false);
    QVERIFY_THROWS_EXCEPTION(StoreError, c.moveNext());
    QCOMPARE(c.text(QStringLiteral("ClockNo")), QStringLiteral("1"));
    QCOMPARE(c.text(QStringLiteral("HrsMon")), QStringLiteral("abc"));
    c.setText(QStringLiteral("HrsMon"), QStringLiteral("7.5"), false);
    c.moveNext();
    QCOMPARE(scalar(install.personnelDb(), "SELECT HrsMon FROM Personnel WHERE ClockNo='1'").toDouble(), 7.5);
}

void TstCursor::keyTakenIsAnErrorAndTheAddIsGivenUp() {
    TestInstall install;
    addCodes(install.attendanceDb(), {"A"});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.addNew();
    c.setText(QStringLiteral("Code"), QStringLiteral("A"));
    QVERIFY_THROWS_EXCEPTION(StoreError, c.moveFirst());
    QVERIFY(!c.isAdding());
    c.moveFirst();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("A"));
    QCOMPARE(scalar(install.attendanceDb(), "SELECT count(*) FROM AbsenceCodes").toInt(), 1);
}

void TstCursor::badDatabasePaths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "Nothing.mdb" << QByteArray() << "does not exist";
    QTest::newRow("folder") << "" << QByteArray() << "is a folder";
    QTest::newRow("not a database") << "Text.mdb" << QByteArray("hello, this is text\r\n")
                                    << "not a database file";
    QTest::newRow("empty name") << "<none>" << QByteArray() << "No database file";
}

void TstCursor::badDatabasePaths() {
    STAVREL_FILES_ONLY();
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    TestInstall install;
    QString path = name == "<none>" ? QString() : install.path(name);
    if (!content.isEmpty()) writeBytes(path, content);
    const QStringList before = QDir(install.dir()).entryList(QDir::Files);
    Cursor c(QStringLiteral("Departments"));
    c.setSource(DataSource::file(Schema::File::Attendance, path));
    try {
        c.refresh();
        QFAIL("refresh should fail");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    QVERIFY(c.eof());
    c.moveNext();
    c.seek(QStringLiteral("="), QStringLiteral("x"));
    QVERIFY(c.noMatch());
    QVERIFY_THROWS_EXCEPTION(StoreError, c.addNew());
    QCOMPARE(QDir(install.dir()).entryList(QDir::Files), before); // nothing created
}

void TstCursor::missingIndexIsAnError() {
    TestInstall install;
    exec(install.attendanceDb(), "DROP INDEX DeptID");
    Cursor c(QStringLiteral("Departments"));
    c.setSource(install.attendanceSource());
    c.refresh();
    try {
        c.setIndex(QStringLiteral("DeptID"));
        QFAIL("setIndex should fail");
    } catch (const StoreError& e) {
        QVERIFY(e.message().contains(QStringLiteral("has no index \"DeptID\"")));
    }
    exec(install.attendanceDb(), "DROP TABLE Years");
    Cursor years(QStringLiteral("Years"));
    years.setSource(install.attendanceSource());
    QVERIFY_THROWS_EXCEPTION(StoreError, years.refresh());
}

void TstCursor::everyMoveIsAnIndexedQuery() {
    STAVREL_FILES_ONLY(); // the file engine's query plans
    // the two look-ups of a step along a non-unique index, as the cursor asks them
    TestInstall install;
    const QString from = "SELECT rowid, \"AttendanceID\" FROM \"Attendance\"";
    const auto plan =
        rows(install.attendanceDb(),
             QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM (%1 WHERE \"ClockNoYear\" = ?1 AND rowid > ?2 "
                            "ORDER BY rowid LIMIT 1) UNION ALL SELECT * FROM (%1 WHERE \"ClockNoYear\" > ?1 "
                            "ORDER BY \"ClockNoYear\", rowid LIMIT 1) LIMIT 1")
                 .arg(from),
             {QStringLiteral("1/07"), 3.0});
    QStringList details;
    for (const auto& row : plan)
        details << row.last().toString();
    const QString all = details.join(" / ");
    QVERIFY2(all.contains("SEARCH Attendance USING INDEX ClockNoYear (ClockNoYear=? AND rowid>?)"),
             qPrintable(all));
    QVERIFY2(all.contains("SEARCH Attendance USING INDEX ClockNoYear (ClockNoYear>?)"), qPrintable(all));
    QVERIFY2(!all.contains("SCAN Attendance"),
             qPrintable(all)); // only the one-row subqueries are read through
}

void TstCursor::walksALargeKeyGroupInOrder() {
    // a group of records sharing one key, walked forward and back through the index
    TestInstall install;
    const QString db = install.attendanceDb();
    QStringList records;
    for (int i = 0; i < 300; ++i)
        records << QStringLiteral("('x%1', '%2')")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(i < 100   ? 'a'
                            : i < 250 ? 'b'
                                      : 'c');
    exec(db, "INSERT INTO Attendance (AttendanceID, ClockNoYear) VALUES " + records.join(", "));
    Cursor c(QStringLiteral("Attendance"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("ClockNoYear"));
    c.seek(QStringLiteral("="), QStringLiteral("b"));
    QStringList seen;
    while (!c.eof() && c.text(QStringLiteral("ClockNoYear")) == QStringLiteral("b")) {
        seen << c.text(QStringLiteral("AttendanceID"));
        c.moveNext();
    }
    QCOMPARE(seen.size(), 150);
    QCOMPARE(seen.first(), QStringLiteral("x100"));
    QCOMPARE(seen.last(), QStringLiteral("x249"));
    QCOMPARE(c.text(QStringLiteral("AttendanceID")), QStringLiteral("x250"));
    c.movePrevious();
    c.movePrevious();
    QCOMPARE(c.text(QStringLiteral("AttendanceID")), QStringLiteral("x248"));
    c.seek(QStringLiteral("="), QStringLiteral("b"));
    c.movePrevious();
    QCOMPARE(c.text(QStringLiteral("AttendanceID")), QStringLiteral("x099"));
}

// A walk in a handler through many small key groups reads the records after the first
// group in pages that grow, each going on where the one before stopped.
void TstCursor::walkInAHandlerReadsEveryRecordAcrossPages() {
    TestInstall install;
    QStringList records, expected;
    for (int i = 1199; i >= 0; --i) // stored in the opposite order to the index's
        records << QStringLiteral("('x%1', 'g%2')").arg(i, 4, 10, QLatin1Char('0')).arg(i / 3, 4, 10, QLatin1Char('0'));
    for (int g = 0; g < 400; ++g)
        for (int i = 3 * g + 2; i >= 3 * g; --i) // within a group, the order they were stored in
            expected << QStringLiteral("x%1").arg(i, 4, 10, QLatin1Char('0'));
    exec(install.attendanceDb(), "INSERT INTO Attendance (AttendanceID, ClockNoYear) VALUES " + records.join(", "));
    Cursor c(QStringLiteral("Attendance"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("ClockNoYear"));
    QStringList seen;
    {
        HandlerScope handler;
        seen = walk(c, QStringLiteral("AttendanceID"));
        HandlerTransaction::commitAll();
    }
    QCOMPARE(seen, expected);
}

// Inside a handler a walk reads through one statement; a write on the file meanwhile, by
// any cursor, makes the next step seek again, so that the walk goes on exactly as one that
// seeks every step.
void TstCursor::walkInAHandlerSeesTheHandlersOwnWrites_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("order");
    // a key group in the order the records were added
    QTest::newRow("index with groups") << QStringLiteral("ClockNoYear") << QStringLiteral("k1 k2 k5 k3 k6");
    QTest::newRow("unique index") << QStringLiteral("AttendanceID") << QStringLiteral("k1 k2 k3 k5 k6");
    QTest::newRow("table order") << QString() << QStringLiteral("k1 k2 k5 k6 k3");
}

void TstCursor::walkInAHandlerSeesTheHandlersOwnWrites() {
    QFETCH(QString, index);
    QFETCH(QString, order);
    TestInstall install;
    const QString db = install.attendanceDb();
    exec(db, "INSERT INTO Attendance (AttendanceID, ClockNoYear) VALUES ('k1', 'a'), ('k2', 'a'), "
             "('k4', 'b'), ('k5', 'b'), ('k6', 'c')");
    Cursor walker(QStringLiteral("Attendance")), writer(QStringLiteral("Attendance"));
    for (Cursor* c : {&walker, &writer}) {
        c->setSource(install.attendanceSource());
        c->refresh();
    }
    if (!index.isEmpty()) walker.setIndex(index);
    writer.setIndex(QStringLiteral("AttendanceID"));
    QStringList seen;
    {
        HandlerScope handler;
        walker.moveFirst();
        seen << walker.text(QStringLiteral("AttendanceID"));
        walker.moveNext(); // the walk's statement is open from here
        seen << walker.text(QStringLiteral("AttendanceID"));
        // a record ahead of the walk goes, one comes after it, and the walk's own
        // record changes its key group
        writer.seek(QStringLiteral("="), QStringLiteral("k4"));
        writer.deleteRecord();
        writer.addNew();
        writer.setText(QStringLiteral("AttendanceID"), QStringLiteral("k3"));
        writer.setText(QStringLiteral("ClockNoYear"), QStringLiteral("b"));
        writer.moveFirst();
        for (walker.moveNext(); !walker.eof(); walker.moveNext())
            seen << walker.text(QStringLiteral("AttendanceID"));
        HandlerTransaction::commitAll();
    }
    QCOMPARE(seen.join(' '), order);
}

// A walk left part-way does not keep other programs from storing once its handler ends.
void TstCursor::walkLetsGoOfTheFileWhenTheHandlerEnds() {
    STAVREL_FILES_ONLY(); // a server holds no lock for a read
    TestInstall install;
    const QString db = install.attendanceDb();
    addCodes(db, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Cursor c(QStringLiteral("AbsenceCodes"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("Code"));
    {
        HandlerScope handler;
        c.moveFirst();
        c.moveNext();
        QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("B"));
        HandlerTransaction::commitAll();
    }
    // another program, which does not wait for a lock
    QString error;
    const Sqlite::Db other = Sqlite::open(db, SQLITE_OPEN_READWRITE, &error);
    QVERIFY2(other, qPrintable(error));
    sqlite3_busy_timeout(other.get(), 0);
    QCOMPARE(
        sqlite3_exec(other.get(), "INSERT INTO AbsenceCodes (Code) VALUES ('D')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // the walk then goes on from where it stood, by seeking
    c.moveNext();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("C"));
    c.moveNext();
    QCOMPARE(c.text(QStringLiteral("Code")), QStringLiteral("D"));
}

namespace {
// The entries of the table in the order they were stored: "id code time comment" each.
QStringList storedEntries(const QString& db) {
    QStringList out;
    for (const QVariantList& r :
         rows(db, "SELECT AttendanceID, LeaveCode, Time, Comments FROM Attendance ORDER BY rowid")) {
        QStringList fields;
        for (const QVariant& v : r)
            fields << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << fields.join(' ');
    }
    return out;
}
} // namespace

// A range read at once and changed in memory is stored as the seeks, writes, AddNews and
// deletes one by one would store it, in the order the keys were changed; a key outside the
// range is not in it, and the cursor's own record shows what the batch stored.
void TstCursor::batchStoresARangeAsSeeksAndWritesWould() {
    TestInstall install;
    const QString db = install.attendanceDb();
    exec(db, "INSERT INTO Attendance (AttendanceID, ClockNoYear, LeaveCode, Time) VALUES "
             "('y/01', 'y', 'A', 1), ('y/02', 'y', 'B', 2), ('y/03', 'y', 'C', 3), ('z/01', 'z', 'D', 4)");
    Cursor c(QStringLiteral("Attendance"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("AttendanceID"));
    c.seek(QStringLiteral("="), QStringLiteral("y/02"));
    {
        HandlerScope handler;
        RecordBatch batch(c, QStringLiteral("y/"), QStringLiteral("y0"));
        QVERIFY(batch.contains(QStringLiteral("y/01")));
        QVERIFY(!batch.contains(QStringLiteral("z/01")));
        QCOMPARE(batch.text(QStringLiteral("y/02"), QStringLiteral("Time")), QStringLiteral("2"));
        batch.remove(QStringLiteral("y/01"));
        QVERIFY(!batch.contains(QStringLiteral("y/01")));
        batch.setTextIfChanged(QStringLiteral("y/02"), QStringLiteral("LeaveCode"), QStringLiteral("H"));
        batch.setTextIfChanged(QStringLiteral("y/02"), QStringLiteral("Time"), QStringLiteral("7.5"));
        QCOMPARE(batch.text(QStringLiteral("y/02"), QStringLiteral("LeaveCode")), QStringLiteral("H"));
        // the same text is no change; a record removed and added again is a new record
        batch.setTextIfChanged(QStringLiteral("y/03"), QStringLiteral("Time"), QStringLiteral("3"));
        batch.remove(QStringLiteral("y/03"));
        batch.add(QStringLiteral("y/03"));
        batch.setTextIfChanged(QStringLiteral("y/03"), QStringLiteral("AttendanceID"), QStringLiteral("y/03"));
        batch.setTextIfChanged(QStringLiteral("y/03"), QStringLiteral("LeaveCode"), QStringLiteral("N"));
        batch.add(QStringLiteral("y/04"));
        for (const auto& [field, text] : {std::pair{"AttendanceID", "y/04"}, std::pair{"ClockNoYear", "y"},
                                          std::pair{"Time", "8"}, std::pair{"Comments", "new"}})
            batch.setTextIfChanged(QStringLiteral("y/04"), QString::fromLatin1(field), QString::fromLatin1(text));
        batch.add(QStringLiteral("y/05")); // nothing written into it: no record
        QCOMPARE(storedEntries(db).size(), 4); // nothing stored before store()
        batch.store();
        QCOMPARE(c.text(QStringLiteral("LeaveCode")), QStringLiteral("H"));
        QCOMPARE(c.text(QStringLiteral("Time")), QStringLiteral("7.5"));
        HandlerTransaction::commitAll();
    }
    QCOMPARE(storedEntries(db),
             (QStringList{"y/02 H 7.5 -", "z/01 D 4 -", "y/03 N - -", "y/04 - 8 new"}));
}

void TstCursor::batchThatFailsStoresNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // refused by the engine after the writes before it ran
    QTest::newRow("key taken outside the range")
        << QStringLiteral("AttendanceID") << QStringLiteral("z/01") << StoreError::keyTakenText();
    // refused before anything is sent
    QTest::newRow("not a number") << QStringLiteral("Time") << QStringLiteral("lots")
                                  << QStringLiteral("\"lots\" is not a number");
}

void TstCursor::batchThatFailsStoresNothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestInstall install;
    const QString db = install.attendanceDb();
    exec(db, "INSERT INTO Attendance (AttendanceID, LeaveCode) VALUES ('y/01', 'A'), ('z/01', 'D')");
    Cursor c(QStringLiteral("Attendance"));
    c.setSource(install.attendanceSource());
    c.refresh();
    c.setIndex(QStringLiteral("AttendanceID"));
    const QStringList before = storedEntries(db);
    QString error;
    {
        HandlerScope handler;
        try {
            RecordBatch batch(c, QStringLiteral("y/"), QStringLiteral("y0"));
            batch.remove(QStringLiteral("y/01"));
            batch.add(QStringLiteral("y/02"));
            batch.setTextIfChanged(QStringLiteral("y/02"), QStringLiteral("AttendanceID"), QStringLiteral("y/02"));
            batch.add(QStringLiteral("y/03"));
            batch.setTextIfChanged(QStringLiteral("y/03"), field, text);
            batch.add(QStringLiteral("y/04"));
            batch.setTextIfChanged(QStringLiteral("y/04"), QStringLiteral("AttendanceID"), QStringLiteral("y/04"));
            batch.store();
            HandlerTransaction::commitAll();
        } catch (const StoreError& e) {
            error = e.message();
            HandlerTransaction::rollbackAll();
        }
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(storedEntries(db), before);
    // the connection goes on: the next handler stores its batch
    {
        HandlerScope handler;
        RecordBatch batch(c, QStringLiteral("y/"), QStringLiteral("y0"));
        batch.remove(QStringLiteral("y/01"));
        batch.store();
        HandlerTransaction::commitAll();
    }
    QCOMPARE(storedEntries(db), QStringList{"z/01 D - -"});
}

QTEST_MAIN(TstCursor)
#include "tst_cursor.moc"
