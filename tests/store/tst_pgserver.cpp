#include "store/postgresql/pghandle.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QtTest>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TestSupport;

Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

// A port of 127.0.0.1 on which nothing listens: one the system gave out and took back.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

QString parameters(const QString& conninfo) {
    QString error;
    QStringList out;
    for (const auto& [keyword, value] : Pg::connectionParameters(conninfo, &error))
        out << QString::fromUtf8(keyword + '=' + value);
    return out.isEmpty() ? QStringLiteral("error: ") + error : out.join(QStringLiteral("; "));
}

} // namespace

class TstPgServer : public QObject {
    Q_OBJECT

private slots:
    void fileStatementsStayAsTheyAre();
    void serverStatementsRenderTheSchema();
    void connectionStringsGetATimeout_data();
    void connectionStringsGetATimeout();
    void serverErrorsAreClassified_data();
    void serverErrorsAreClassified();
    void sqlstatesAreClassified_data();
    void sqlstatesAreClassified();
};

// The database files' own statements are what existing offices' files hold, byte for byte.
void TstPgServer::fileStatementsStayAsTheyAre() {
    QCOMPARE(Schema::statements(Schema::File::Personnel),
             QStringList({"CREATE TABLE Personnel (ClockNo TEXT, Surname TEXT, FirstNames TEXT, Title TEXT, "
                          "MaleFemale TEXT, Address1 TEXT, Address2 TEXT, Address3 TEXT, Address4 TEXT, "
                          "PostCode TEXT, TelephoneNo TEXT, EMail TEXT, NINumber TEXT, DateOfBirth DATE, "
                          "NextOfKin TEXT, Department TEXT, PayPeriod TEXT, RatePerHour REAL, HrsMon REAL, "
                          "HrsTues REAL, HrsWeds REAL, HrsThurs REAL, HrsFri REAL, HrsSat REAL, HrsSun REAL, "
                          "JobTitle TEXT, Comments TEXT, StartDate DATE, LeavingDate DATE, StartCode TEXT, "
                          "LeaveCode TEXT, HoursHoliday)",
                          "CREATE UNIQUE INDEX ClockNo ON Personnel (ClockNo)"}));
    QCOMPARE(
        Schema::statements(Schema::File::Attendance),
        QStringList({"CREATE TABLE Attendance (AttendanceID TEXT, ClockNoYear TEXT, Year TEXT, "
                     "LeaveCode TEXT, Time REAL, Comments TEXT)",
                     "CREATE TABLE AbsenceCodes (Code TEXT, Description TEXT)",
                     "CREATE TABLE Departments (DeptID TEXT, DepartmentDesc TEXT)",
                     "CREATE TABLE Years (YearID TEXT, January TEXT, February TEXT, March TEXT, April TEXT, "
                     "May TEXT, June TEXT, July TEXT, August TEXT, September TEXT, October TEXT, "
                     "November TEXT, December TEXT)",
                     "CREATE TABLE Personnel (ClockNo TEXT, Surname TEXT, FirstNames TEXT, Department TEXT, "
                     "StartDate DATE, LeavingDate DATE, JobTitle TEXT, HrsMon REAL, HrsTues REAL, "
                     "HrsWeds REAL, HrsThurs REAL, HrsFri REAL, HrsSat REAL, HrsSun REAL)",
                     "CREATE UNIQUE INDEX AttendanceID ON Attendance (AttendanceID)",
                     "CREATE INDEX ClockNoYear ON Attendance (ClockNoYear)",
                     "CREATE UNIQUE INDEX Code ON AbsenceCodes (Code)",
                     "CREATE UNIQUE INDEX DeptID ON Departments (DeptID)",
                     "CREATE UNIQUE INDEX YearID ON Years (YearID)",
                     "CREATE UNIQUE INDEX ClockNo ON Personnel (ClockNo)"}));
    QCOMPARE(Schema::tables(Schema::File::Attendance),
             QStringList({"Attendance", "AbsenceCodes", "Departments", "Years", "Personnel"}));
    const QList<Schema::Index> indexes = Schema::indexes(Schema::File::Attendance);
    QCOMPARE(indexes.size(), 6);
    QCOMPARE(indexes[1].name, QStringLiteral("ClockNoYear"));
    QCOMPARE(indexes[1].table, QStringLiteral("Attendance"));
    QCOMPARE(indexes[1].sql, QStringLiteral("CREATE INDEX ClockNoYear ON Attendance (ClockNoYear)"));
}

// On a server each set is a schema; tables get the row key last, the files' types become
// text compared byte for byte or double precision, and indexes order as the files' do.
void TstPgServer::serverStatementsRenderTheSchema() {
    const QStringList personnel = Schema::serverStatements(Schema::File::Personnel);
    QCOMPARE(personnel.size(), 3);
    QCOMPARE(personnel[0], QStringLiteral("CREATE SCHEMA \"personnel\""));
    QVERIFY2(
        personnel[1].startsWith(
            "CREATE TABLE \"personnel\".\"Personnel\" (\"ClockNo\" text COLLATE \"C\", \"Surname\" text "
            "COLLATE \"C\", "),
        qPrintable(personnel[1]));
    QVERIFY2(personnel[1].contains(", \"DateOfBirth\" text COLLATE \"C\", "), qPrintable(personnel[1]));
    QVERIFY2(personnel[1].contains(", \"RatePerHour\" double precision, "), qPrintable(personnel[1]));
    QVERIFY2(
        personnel[1].endsWith(", \"LeaveCode\" text COLLATE \"C\", \"HoursHoliday\" text COLLATE \"C\", "
                              "\"RowKey\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)"),
        qPrintable(personnel[1]));
    QCOMPARE(personnel[2],
             QStringLiteral("CREATE UNIQUE INDEX \"ClockNo\" ON \"personnel\".\"Personnel\" (\"ClockNo\" NULLS "
                            "FIRST)"));
    const QStringList attendance = Schema::serverStatements(Schema::File::Attendance);
    QCOMPARE(attendance.size(), 1 + 5 + 6);
    QCOMPARE(attendance[1],
             QStringLiteral("CREATE TABLE \"attendance\".\"Attendance\" (\"AttendanceID\" text COLLATE \"C\", "
                            "\"ClockNoYear\" text COLLATE \"C\", \"Year\" text COLLATE \"C\", "
                            "\"LeaveCode\" text COLLATE \"C\", \"Time\" double precision, "
                            "\"Comments\" text COLLATE \"C\", \"RowKey\" bigint GENERATED BY DEFAULT AS "
                            "IDENTITY PRIMARY KEY)"));
    QCOMPARE(
        attendance[7],
        QStringLiteral("CREATE INDEX \"ClockNoYear\" ON \"attendance\".\"Attendance\" (\"ClockNoYear\" NULLS "
                       "FIRST, \"RowKey\")"));
    QCOMPARE(attendance[11], QStringLiteral("CREATE UNIQUE INDEX \"ClockNo\" ON \"attendance\".\"Personnel\" "
                                            "(\"ClockNo\" NULLS FIRST)"));
}

// Every connection gets a connect timeout and the system's name unless the string gives
// its own, in both forms of connection string; the user's text is never spliced.
// (and keep-alives, so that a server gone silent is given up rather than waited for)
void TstPgServer::connectionStringsGetATimeout_data() {
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("shown");
    QTest::newRow("key=value") << "host=db.example port=5433 dbname=office user=clerk password=s3cret"
                               << "user=clerk; password=s3cret; dbname=office; host=db.example; port=5433; "
                                  "connect_timeout=5; keepalives_idle=10; keepalives_interval=5; keepalives_count=3; tcp_user_timeout=30000; application_name=stavrel; "
                                  "client_encoding=UTF8"
                               << "user=clerk dbname=office host=db.example port=5433";
    QTest::newRow("URI") << "postgresql://clerk:s3cret@db.example:5433/office?connect_timeout=2"
                         << "user=clerk; password=s3cret; connect_timeout=2; dbname=office; host=db.example; "
                            "port=5433; keepalives_idle=10; keepalives_interval=5; keepalives_count=3; tcp_user_timeout=30000; application_name=stavrel; client_encoding=UTF8"
                         << "user=clerk connect_timeout=2 dbname=office host=db.example port=5433";
    QTest::newRow("own name and encoding")
        << "dbname='my office' application_name=payroll client_encoding=LATIN1"
        << "dbname=my office; application_name=payroll; connect_timeout=5; keepalives_idle=10; keepalives_interval=5; keepalives_count=3; tcp_user_timeout=30000; "
           "client_encoding=UTF8"
        << "dbname='my office' client_encoding=LATIN1 application_name=payroll";
    QTest::newRow("a value that looks like more keys")
        << "dbname='office connect_timeout=100'"
        << "dbname=office connect_timeout=100; connect_timeout=5; keepalives_idle=10; keepalives_interval=5; keepalives_count=3; tcp_user_timeout=30000; application_name=stavrel; "
           "client_encoding=UTF8"
        << "dbname='office connect_timeout=100'";
    QTest::newRow("unreadable") << "host=db.example password"
                                << "error: missing \"=\" after \"password\" in "
                                   "connection info string"
                                << "";
}

void TstPgServer::connectionStringsGetATimeout() {
    QFETCH(QString, conninfo);
    QFETCH(QString, parameters);
    QFETCH(QString, shown);
    QCOMPARE(::parameters(conninfo), parameters);
    QCOMPARE(Pg::displayText(conninfo), shown);
}

// Each way a server fails is told apart as the store's kinds of error, with the server's
// message for the user.
enum class Failure {
    WrongPasswordOnSocket,
    WrongPasswordOverTcp,
    UnreachableHost,
    UniqueViolation,
    DroppedConnection
};
Q_DECLARE_METATYPE(Failure)

void TstPgServer::serverErrorsAreClassified_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<StoreError::Kind>("kind");
    QTest::addColumn<QString>("message"); // a pattern
    QTest::newRow("wrong password on the socket")
        << Failure::WrongPasswordOnSocket << StoreError::Kind::ConnectionLost
        << "password authentication failed for user \"%1\"";
    QTest::newRow("wrong password over TCP")
        << Failure::WrongPasswordOverTcp << StoreError::Kind::ConnectionLost
        << "password authentication failed for user \"%1\"";
    QTest::newRow("unreachable host")
        << Failure::UnreachableHost << StoreError::Kind::ConnectionLost << "Connection refused";
    QTest::newRow("unique violation") << Failure::UniqueViolation << StoreError::Kind::Constraint
                                      << "duplicate key value violates unique constraint \"Code\"";
    QTest::newRow("dropped connection") << Failure::DroppedConnection << StoreError::Kind::ConnectionLost
                                        << "terminating connection due to administrator command|"
                                           "server closed the connection unexpectedly";
}

void TstPgServer::serverErrorsAreClassified() {
    QFETCH(Failure, failure);
    QFETCH(StoreError::Kind, kind);
    QFETCH(QString, message);
    STAVREL_SERVER_DATABASE(db);
    QString error;
    StoreError::Kind found = StoreError::Kind::Other;
    switch (failure) {
    case Failure::WrongPasswordOnSocket:
    case Failure::WrongPasswordOverTcp: {
        const QString conninfo = db.login("clerk", "right", failure == Failure::WrongPasswordOverTcp);
        // the right password lets the role in; the wrong one is refused
        QVERIFY(Pg::connect(conninfo + " password=right", &error));
        QVERIFY(!Pg::connect(conninfo + " password=wrong", &error, &found));
        message = message.arg(db.name() + "_clerk");
        break;
    }
    case Failure::UnreachableHost:
        QVERIFY(!Pg::connect(QStringLiteral("host=127.0.0.1 port=%1 dbname=office").arg(closedPort()), &error,
                             &found));
        break;
    case Failure::UniqueViolation: {
        const Pg::Conn conn = Pg::connect(db.conninfo(), &error);
        QVERIFY2(conn, qPrintable(error));
        for (const QString& sql : Schema::serverStatements(Schema::File::Attendance))
            QVERIFY(Pg::ok(Pg::exec(conn.get(), sql).get()));
        const QString insert =
            QStringLiteral("INSERT INTO \"attendance\".\"AbsenceCodes\" (\"Code\") VALUES ($1)");
        QVERIFY(Pg::ok(Pg::exec(conn.get(), insert, {"H"}).get()));
        // codes compare byte for byte: h is another code than H
        QVERIFY(Pg::ok(Pg::exec(conn.get(), insert, {"h"}).get()));
        const Pg::Result result = Pg::exec(conn.get(), insert, {"H"});
        QVERIFY(!Pg::ok(result.get()));
        error = Pg::errorMessage(conn.get(), result.get());
        found = Pg::errorKind(conn.get(), result.get());
        break;
    }
    case Failure::DroppedConnection: {
        const Pg::Conn conn = Pg::connect(db.conninfo(), &error);
        QVERIFY2(conn, qPrintable(error));
        serverExec(db.conninfo(), "SELECT pg_terminate_backend($1)",
                   {QString::number(PQbackendPID(conn.get()))});
        const Pg::Result result = Pg::exec(conn.get(), "SELECT 1");
        QVERIFY(!Pg::ok(result.get()));
        error = Pg::errorMessage(conn.get(), result.get());
        found = Pg::errorKind(conn.get(), result.get());
        break;
    }
    }
    QVERIFY2(error.contains(QRegularExpression(message)), qPrintable(error));
    QCOMPARE(found, kind);
}

void TstPgServer::sqlstatesAreClassified_data() {
    QTest::addColumn<QByteArray>("sqlstate");
    QTest::addColumn<StoreError::Kind>("kind");
    using Kind = StoreError::Kind;
    const QList<std::pair<const char*, Kind>> cases{{"23505", Kind::Constraint},
                                                    {"23502", Kind::Constraint},
                                                    {"40001", Kind::Busy},
                                                    {"40P01", Kind::Busy},
                                                    {"55P03", Kind::Busy},
                                                    {"55006", Kind::Busy},
                                                    {"25006", Kind::ReadOnly},
                                                    {"42501", Kind::ReadOnly},
                                                    {"XX001", Kind::Damaged},
                                                    {"XX002", Kind::Damaged},
                                                    {"58030", Kind::Io},
                                                    {"53100", Kind::Io},
                                                    {"08006", Kind::ConnectionLost},
                                                    {"57P01", Kind::ConnectionLost},
                                                    {"57P02", Kind::ConnectionLost},
                                                    {"57P03", Kind::ConnectionLost},
                                                    {"57014", Kind::Other},
                                                    {"42P01", Kind::Other},
                                                    {"XX000", Kind::Other},
                                                    {"", Kind::Other}};
    for (const auto& [sqlstate, kind] : cases)
        QTest::newRow(*sqlstate ? sqlstate : "none") << QByteArray(sqlstate) << kind;
}

void TstPgServer::sqlstatesAreClassified() {
    QFETCH(QByteArray, sqlstate);
    QFETCH(StoreError::Kind, kind);
    QCOMPARE(Pg::errorKind(sqlstate), kind);
}

QTEST_MAIN(TstPgServer)
#include "tst_pgserver.moc"
