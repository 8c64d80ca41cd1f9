#include "store/postgresql/pghandle.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {

const QString kPassword = QStringLiteral("Secret-42");

struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the setup program as a user would, with PGPASSWORD set when given.
Run setup(const QStringList& args, const QString& password = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), password);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(STAVREL_SETUP_PROGRAM), args);
    if (!process.waitForFinished(60000)) process.kill();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every table, field (with its type), index and schema of the office's two schemas, with
// the catalog's own ids: a change to any of them changes this text.
QList<QStringList> catalog(const QString& conninfo) {
    return serverRows(
        conninfo,
        "SELECT n.nspname, n.oid::text, c.relname, c.relkind::text, c.oid::text, "
        "string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum) "
        "FROM pg_namespace n LEFT JOIN pg_class c ON c.relnamespace = n.oid "
        "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE n.nspname IN ('personnel', 'attendance') "
        "GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 3");
}

} // namespace

class TstSetupServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void serverGetsTheFilesTablesOnce_data();
    void serverGetsTheFilesTablesOnce();
    void anotherProgramsSchemaIsRefused_data();
    void anotherProgramsSchemaIsRefused();
};

// The setup lays out the office on a fresh database with the files' tables, fields and
// indexes; run again it changes nothing. The password is never printed.
void TstSetupServer::serverGetsTheFilesTablesOnce_data() {
    QTest::addColumn<QString>("form"); // how the connection string is given
    QTest::newRow("key=value with the password") << "key=value";
    QTest::newRow("URI with the password") << "URI";
    QTest::newRow("password from PGPASSWORD") << "environment";
}

void TstSetupServer::serverGetsTheFilesTablesOnce() {
    QFETCH(QString, form);
    STAVREL_SERVER_DATABASE(db);
    const QString clerk = db.login("clerk", kPassword, true);
    const QString role = db.name() + "_clerk";
    const QString port = qEnvironmentVariable("STAVREL_TEST_PG_PORT");
    QString conninfo = clerk + " password=" + kPassword;
    QString password;
    if (form == "URI")
        conninfo = QString("postgresql://%1:%2@127.0.0.1:%3/%4").arg(role, kPassword, port, db.name());
    if (form == "environment") {
        conninfo = clerk;
        password = kPassword;
    }
    const QString shown = QString("user=%1 dbname=%2 host=127.0.0.1 port=%3").arg(role, db.name(), port);

    const Run first = setup({"--server", conninfo}, password);
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, "made the office in " + shown +
                            ": the schemas personnel and attendance with every table and index\n");
    QCOMPARE(first.exitCode, 0);

    // every table with the row key first, then the files' fields in their order and with
    // their types; the files' indexes on the same fields, unique where the files' are
    QTemporaryDir files;
    for (Schema::File file : {Schema::File::Personnel, Schema::File::Attendance}) {
        const QString path =
            files.filePath(file == Schema::File::Personnel ? "Personnel.mdb" : "Attendance.mdb");
        QVERIFY(Schema::createDatabase(path, file, nullptr));
        const QString schema = file == Schema::File::Personnel ? "personnel" : "attendance";
        QStringList fileTables;
        for (const QVariantList& table :
             rows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
            fileTables << table[0].toString();
        QStringList serverTables;
        for (const QStringList& table :
             serverRows(db.conninfo(),
                        "SELECT table_name FROM information_schema.tables WHERE table_schema = $1 "
                        "ORDER BY table_name COLLATE \"C\"",
                        {schema}))
            serverTables << table[0];
        QCOMPARE(serverTables, fileTables);
        for (const QString& table : fileTables) {
            QStringList expected;
            for (const QVariantList& field :
                 rows(path, "SELECT name, type FROM pragma_table_info(?)", {table}))
                expected << field[0].toString() +
                                (field[1].toString() == "REAL" ? " double precision  NO " : " text C NO ");
            expected << "RowKey bigint  YES BY DEFAULT"; // last: the files' fields keep their places
            QStringList fields;
            for (const QStringList& field :
                 serverRows(db.conninfo(),
                            "SELECT column_name, data_type, coalesce(collation_name, ''), is_identity, "
                            "coalesce(identity_generation, '') FROM information_schema.columns "
                            "WHERE table_schema = $1 AND table_name = $2 ORDER BY ordinal_position",
                            {schema, table}))
                fields << field.join(' ');
            QCOMPARE(fields, expected);
        }
        QStringList fileIndexes;
        for (const QVariantList& index :
             rows(path, "SELECT m.name, m.tbl_name, l.\"unique\", i.name FROM sqlite_master m "
                        "JOIN pragma_index_list(m.tbl_name) l ON l.name = m.name "
                        "JOIN pragma_index_info(m.name) i WHERE m.type = 'index' ORDER BY m.name"))
            // NULLs first as in the files; a plain index orders a key's records by the row key
            fileIndexes << QString("%1|CREATE %2INDEX \"%1\" ON %3.\"%4\" USING btree (\"%5\" NULLS FIRST%6)")
                               .arg(index[0].toString(), index[2].toInt() ? "UNIQUE " : "", schema,
                                    index[1].toString(), index[3].toString(),
                                    index[2].toInt() ? "" : ", \"RowKey\"");
        QStringList serverIndexes;
        for (const QStringList& index :
             serverRows(db.conninfo(),
                        "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = $1 "
                        "AND indexname NOT LIKE '%\\_pkey' ORDER BY indexname COLLATE \"C\"",
                        {schema}))
            serverIndexes << index.join('|');
        QCOMPARE(serverIndexes, fileIndexes);
    }

    // the clerk who made the office uses it; a second run changes nothing
    serverExec(clerk + " password=" + kPassword,
               "INSERT INTO attendance.\"AbsenceCodes\" (\"Code\", \"Description\") VALUES ('H', 'Holiday')");
    const QList<QStringList> before = catalog(db.conninfo());
    const Run second = setup({"--server", conninfo}, password);
    QCOMPARE(second.err, QString());
    QCOMPARE(second.out, "kept " + shown + ": the office is there already; nothing changed\n");
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(catalog(db.conninfo()), before);
    QCOMPARE(
        serverRows(db.conninfo(),
                   "SELECT \"RowKey\"::text, \"Code\", \"Description\" FROM attendance.\"AbsenceCodes\""),
        QList<QStringList>({{"1", "H", "Holiday"}}));
    QVERIFY(!(first.out + second.out).contains(kPassword));
}

// A database whose schema personnel or attendance holds anything but the office's tables
// (another program's, or one changed by hand) is refused and left as it is.
void TstSetupServer::anotherProgramsSchemaIsRefused_data() {
    QTest::addColumn<bool>("officeFirst"); // the office is laid out before the change
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("why");
    QTest::newRow("another program's personnel schema")
        << false
        << QStringList{"CREATE SCHEMA personnel",
                       "CREATE TABLE personnel.\"Personnel\" (id serial PRIMARY KEY, name text)"}
        << "the table \"personnel\".\"Personnel\" differs from the program's";
    QTest::newRow("an empty attendance schema") << false << QStringList{"CREATE SCHEMA attendance"}
                                                << "the table \"attendance\".\"AbsenceCodes\" is missing";
    QTest::newRow("a table of its own") << true << QStringList{"CREATE TABLE attendance.\"Staff\" (id int)"}
                                        << "the table \"attendance\".\"Staff\" is not the program's";
    QTest::newRow("a field of another type")
        << true << QStringList{"ALTER TABLE attendance.\"Attendance\" ALTER COLUMN \"Time\" TYPE text"}
        << "the table \"attendance\".\"Attendance\" differs from the program's";
    QTest::newRow("texts compared by the language's rules")
        << true
        << QStringList{"ALTER TABLE personnel.\"Personnel\" ALTER COLUMN \"Surname\" TYPE text COLLATE "
                       "\"default\""}
        << "the table \"personnel\".\"Personnel\" differs from the program's";
    QTest::newRow("an index that lets a code in twice")
        << true
        << QStringList{"DROP INDEX attendance.\"Code\"",
                       "CREATE INDEX \"Code\" ON attendance.\"AbsenceCodes\" (\"Code\")"}
        << "the index \"attendance\".\"Code\" differs from the program's";
    QTest::newRow("a missing index") << true << QStringList{"DROP INDEX attendance.\"ClockNoYear\""}
                                     << "the index \"attendance\".\"ClockNoYear\" is missing";
}

void TstSetupServer::anotherProgramsSchemaIsRefused() {
    QFETCH(bool, officeFirst);
    QFETCH(QStringList, change);
    QFETCH(QString, why);
    STAVREL_SERVER_DATABASE(db);
    const QString clerk = db.login("clerk", kPassword, false);
    const QString shown = Pg::displayText(clerk);
    if (officeFirst) QCOMPARE(setup({"--server", clerk}, kPassword).exitCode, 0);
    for (const QString& sql : change)
        serverExec(db.conninfo(), sql);
    const QList<QStringList> before = catalog(db.conninfo());

    const Run run = setup({"--server", clerk}, kPassword);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, "refused " + shown +
                          ": its schema personnel or attendance is not this program's office (" + why +
                          "); nothing changed\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(catalog(db.conninfo()), before);
}

QTEST_MAIN(TstSetupServer)
#include "tst_setupserver.moc"
