/*
 * Fills a personnel store and an attendance store with one fixed demo office in a single run.
 * addDemoData opens both SQLite files through Db and opens a Transaction on each. It writes the
 * reference tables to the attendance file with fillAttendanceReference. Then, for each employee,
 * it inserts a personnel row and a mirror row, and for each of the two years an entitlement entry
 * plus the absences that planYear lays out through YearPlanner. One Dice, seeded once, drives
 * every random choice in a fixed order, so any change to the order of calls changes all the data
 * that comes after it. Db turns every store failure into a DemoError, which addDemoData reports
 * through its error text.
 */
#include "setup.h"

#include "store/sqlite/sqlitehandle.h"
#include "yearend/bankholidays.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The demo office: five departments, the usual absence codes, holiday profiles for last
// year and this year with weekends and bank holidays closed, thirty employees with their
// mirror records, and for each of them an entitlement and a spread of absences per year.
// Everything comes from a fixed seed, so every demo installation holds the same office.

namespace Setup {

namespace {

// A failure of the store, carried to addDemoData, which turns it into its error text.
struct DemoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A bound parameter: text, a number, or NULL (std::monostate).
using Value = std::variant<std::monostate, QString, double>;

// Wraps one open SQLite connection; every failing call throws a DemoError whose text starts with
// the file path, so the caller can tell which of the two files failed.
class Db {
public:
    explicit Db(const QString& path) : m_path(path) {
        QString error;
        // Only SQLITE_OPEN_READWRITE is passed, without SQLITE_OPEN_CREATE among the flags.
        m_db = Sqlite::open(path, SQLITE_OPEN_READWRITE, &error);
        if (!m_db) fail(error);
        // Waits up to 2000 ms for a lock held by another connection before a call gives up as
        // busy.
        sqlite3_busy_timeout(m_db.get(), 2000);
    }

    // Runs statements that return no rows, such as BEGIN, COMMIT and the DELETEs that empty the
    // tables again.
    void exec(const char* sql) {
        if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(m_db.get()));
    }

    // Rolls back what the transaction wrote; the file stays as it was before begin().
    void rollback() noexcept { sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

    // Returns the prepared statement so one insert statement can be reused for every row; a failed
    // prepare throws and never returns an empty statement.
    Sqlite::Statement prepare(const char* sql) {
        QString error;
        Sqlite::Statement stmt = Sqlite::prepare(m_db.get(), QString::fromUtf8(sql), &error);
        if (!stmt) fail(error);
        return stmt;
    }

    // Reset lets the same statement run again for the next row, and clearing the bindings means
    // any parameter the vector does not reach is bound as NULL. Values bind in order to the
    // 1-based parameters.
    void insert(const Sqlite::Statement& stmt, const std::vector<Value>& values) {
        sqlite3_stmt* s = stmt.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (size_t i = 0; i < values.size(); ++i) {
            const int index = int(i) + 1;
            int rc = SQLITE_OK;
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the QByteArray
            // from toUtf8 is a temporary that dies at the end of the statement.
            if (const auto* text = std::get_if<QString>(&values[i]))
                rc = sqlite3_bind_text(s, index, text->toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<double>(&values[i]))
                rc = sqlite3_bind_double(s, index, *number);
            else
                rc = sqlite3_bind_null(s, index);
            if (rc != SQLITE_OK) fail(sqlite3_errmsg(m_db.get()));
        }
        // Anything other than SQLITE_DONE, such as a constraint failure, throws, so a row is never
        // skipped silently.
        if (sqlite3_step(s) != SQLITE_DONE) fail(sqlite3_errmsg(m_db.get()));
    }

private:
    // Formats the message as "path: message".
    [[noreturn]] void fail(const QString& message) const {
        throw DemoError(QStringLiteral("%1: %2").arg(m_path, message).toStdString());
    }
    [[noreturn]] void fail(const char* message) const { fail(QString::fromUtf8(message)); }

    QString m_path;
    Sqlite::Db m_db;
};

// A transaction that rolls back unless it was committed.
class Transaction {
public:
    // BEGIN runs in the constructor. If a DemoError unwinds the stack before commit, the
    // destructor rolls back. m_done is set only after COMMIT succeeds, so a failed COMMIT is still
    // rolled back.
    explicit Transaction(Db& db) : m_db(db) { m_db.exec("BEGIN"); }
    ~Transaction() {
        if (!m_done) m_db.rollback();
    }
    void commit() {
        m_db.exec("COMMIT");
        m_done = true;
    }

private:
    Db& m_db;
    bool m_done = false;
};

// Random numbers whose sequence is the same on every platform: std::mt19937's output is
// fixed by the standard, while the standard distributions are not.
class Dice {
public:
    // Each call to below takes exactly one engine output, so the number of calls, and not only
    // their results, decides every later value.
    explicit Dice(unsigned seed) : m_engine(seed) {}
    // n must be positive; the result lies in 0..n-1.
    int below(int n) { return int(m_engine() % unsigned(n)); }
    // Inclusive at both ends: between(4, 5) is 4 + below(2), which gives 4 or 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    // below(100) gives 0..99, so chance(60) is true for 60 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N> const T& pick(const std::array<T, N>& items) {
        return items[size_t(below(int(N)))];
    }

private:
    std::mt19937 m_engine;
};

// Pads to two digits: 7 gives "07" and 95 gives "95".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Years above 90 belong to the 1900s: 95 gives 1995, 90 gives 2090 and 7 gives 2007.
int fullYear(int yy) {
    return yy > 90 ? 1900 + yy : 2000 + yy;
}

QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// ---------------------------------------------------------------------------------
// Year profiles

// Twelve month lines of 31 cells parted by "|": " " for a working day, "*" for a day
// closed to entries (a day the month lacks, a weekend or a bank holiday of England and
// Wales), as Year Setup closes a year in one step.
std::array<QString, 12> yearProfile(int year) {
    // Starts from twelve empty month lines and lets the bank-holiday helper mark the closed days.
    const QStringList closed =
        BankHolidays::closeWeekendsAndHolidays(QStringList(12, QString()), year, BankHolidays::Region::EnglandAndWales);
    std::array<QString, 12> lines;
    for (int month = 1; month <= 12; ++month)
        lines[size_t(month - 1)] = closed.value(month - 1);
    return lines;
}

bool isOpen(const std::array<QString, 12>& profile, const QDate& date) {
    // Day d sits at index 2d-2, because the cells are parted by "|". Day 1 is index 0 and day 31
    // is index 60.
    return profile[size_t(date.month() - 1)].at(2 * date.day() - 2) == QLatin1Char(' ');
}

// ---------------------------------------------------------------------------------
// Reference tables

struct Pair {
    const char* key;
    const char* text;
};

// The keys are what Personnel.Department stores, and the weekly-pay test below compares against
// two of them.
constexpr std::array kDepartments = {Pair{"SALES", "Sales"}, Pair{"OFFICE", "General Office"},
                                     Pair{"WAREHOUSE", "Warehouse"}, Pair{"DESPATCH", "Despatch"},
                                     Pair{"ACCOUNTS", "Accounts"}};

// The lower-case codes are the half-day forms of the upper-case ones. planYear enters them with
// half a day's hours.
constexpr std::array kAbsenceCodes = {Pair{"H", "Holiday"},
                                      Pair{"h", "Half day holiday"},
                                      Pair{"C", "Compassionate leave"},
                                      Pair{"c", "Half day compassionate leave"},
                                      Pair{"X", "Extra holiday"},
                                      Pair{"x", "Half day extra holiday"},
                                      Pair{"S", "Sickness"},
                                      Pair{"D", "Doctor/dentist"},
                                      Pair{"T", "Training"},
                                      Pair{"U", "Unpaid leave"},
                                      Pair{"M", "Maternity/paternity leave"},
                                      Pair{"L", "Late"}};

// ---------------------------------------------------------------------------------
// Employees

// Contracted hours Monday to Friday; nobody works at the weekend.
using WeekHours = std::array<double, 5>;
// Part-time status is found by comparing an employee's hours by value with kMornings and
// kThreeDays, so any new part-time pattern must be added to that test as well.
constexpr WeekHours kFullDay = {8, 8, 8, 8, 8};
constexpr WeekHours kOfficeDay = {7.5, 7.5, 7.5, 7.5, 7.5};
constexpr WeekHours kEarlyFriday = {8, 8, 8, 8, 6};
constexpr WeekHours kMornings = {4, 4, 4, 4, 4};
constexpr WeekHours kThreeDays = {7.5, 7.5, 7.5, 0, 0};

// department must be one of the kDepartments keys, sex is 'F' or 'M', and a null comments pointer
// is stored as NULL.
struct Employee {
    const char* surname;
    const char* firstNames;
    const char* title;
    char sex;
    const char* department;
    const char* jobTitle;
    double rate;
    WeekHours hours;
    const char* comments;
};

// An employee's place in this array gives the clock number 1001 plus the index and fixes the
// kRetiring, kApprentice and kNewFather indices. It also fixes where that employee's draws fall in
// the dice sequence, so reordering changes everyone after.
constexpr std::array<Employee, 30> kEmployees = {{
    {"Harrison", "Margaret Anne", "Mrs", 'F', "OFFICE", "Office Manager", 17.85, kOfficeDay,
     "First aider.\r\nKey holder for the main office."},
    {"Patel", "Rajesh", "Mr", 'M', "ACCOUNTS", "Accounts Supervisor", 18.40, kOfficeDay, nullptr},
    {"O'Neill", "Siobhan", "Ms", 'F', "SALES", "Sales Executive", 14.20, kOfficeDay,
     "Company car.\r\nCovers the northern area."},
    {"Thompson", "David James", "Mr", 'M', "WAREHOUSE", "Warehouse Manager", 19.10, kFullDay,
     "Fire warden for the warehouse."},
    {"Kowalski", "Piotr", "Mr", 'M', "WAREHOUSE", "Forklift Driver", 12.60, kFullDay,
     "Forklift licence renewed every three years."},
    {"Hughes", "Emma Louise", "Miss", 'F', "SALES", "Sales Administrator", 12.15, kOfficeDay, nullptr},
    {"Clarke", "Stephen", "Mr", 'M', "DESPATCH", "Despatch Supervisor", 15.30, kEarlyFriday, nullptr},
    {"Bennett", "Susan", "Mrs", 'F', "ACCOUNTS", "Credit Controller", 13.75, kMornings,
     "Works mornings only.\r\nPrefers school holidays for annual leave."},
    {"Walker", "Gary", "Mr", 'M', "DESPATCH", "Driver", 13.10, kEarlyFriday, "HGV class 2 licence."},
    {"Evans", "Rhiannon", "Miss", 'F', "OFFICE", "Receptionist", 11.80, kThreeDays,
     "Works Monday to Wednesday."},
    {"Ahmed", "Yusuf", "Mr", 'M', "SALES", "Area Sales Manager", 21.50, kOfficeDay, nullptr},
    {"Wright", "Pauline", "Mrs", 'F', "OFFICE", "Personnel Officer", 16.25, kOfficeDay, nullptr},
    {"Robinson", "Mark", "Mr", 'M', "WAREHOUSE", "Warehouse Operative", 11.95, kFullDay, nullptr},
    {"Murphy", "Kathleen", "Mrs", 'F', "ACCOUNTS", "Purchase Ledger Clerk", 13.05, kOfficeDay, nullptr},
    {"Green", "Thomas", "Mr", 'M', "DESPATCH", "Packer", 11.60, kEarlyFriday, nullptr},
    {"Lewis", "Joanne", "Ms", 'F', "SALES", "Telesales", 12.40, kOfficeDay,
     "Returned from maternity leave.\r\nReview hours after six months."},
    {"Baker", "Christopher", "Mr", 'M', "WAREHOUSE", "Stock Controller", 14.45, kFullDay, nullptr},
    {"Hall", "Janet", "Mrs", 'F', "OFFICE", "Administrative Assistant", 12.00, kMornings, nullptr},
    {"Singh", "Harpreet", "Mr", 'M', "ACCOUNTS", "Payroll Clerk", 13.90, kOfficeDay,
     "Holds the payroll password."},
    {"Cooper", "Lee", "Mr", 'M', "DESPATCH", "Driver", 13.10, kEarlyFriday, nullptr},
    {"Ward", "Nicola", "Miss", 'F', "SALES", "Sales Executive", 14.20, kOfficeDay, nullptr},
    {"Morris", "Alan", "Mr", 'M', "WAREHOUSE", "Warehouse Operative", 11.95, kFullDay, nullptr},
    {"Turner", "Helen", "Mrs", 'F', "ACCOUNTS", "Accounts Assistant", 12.30, kThreeDays, nullptr},
    {"Jackson", "Paul", "Mr", 'M', "DESPATCH", "Packer", 11.60, kEarlyFriday, nullptr},
    {"Phillips", "Claire", "Mrs", 'F', "OFFICE", "Cleaner", 11.45, kMornings, "Starts at 6 am."},
    {"Davies", "Gareth", "Mr", 'M', "WAREHOUSE", "Goods-in Clerk", 12.75, kFullDay, nullptr},
    {"Mitchell", "Sarah Jane", "Miss", 'F', "SALES", "Sales Administrator", 12.15, kOfficeDay, nullptr},
    {"Carter", "Brian", "Mr", 'M', "OFFICE", "Caretaker", 12.90, kFullDay,
     "Retiring at the end of the year.\r\nLeaving collection organised by Pauline Wright."},
    {"Nowak", "Agnieszka", "Ms", 'F', "DESPATCH", "Despatch Clerk", 12.50, kEarlyFriday, nullptr},
    {"Shaw", "Daniel", "Mr", 'M', "WAREHOUSE", "Apprentice", 10.25, kFullDay,
     "Day release to college on Thursdays during term."},
}};

// The employee who retires at the end of this year, the demo office's one leaving date;
// the youngest, the apprentice; and the one who becomes a father last year.
constexpr size_t kRetiring = 27;
// Index 29 is the apprentice, who is given age 19; every other age is drawn.
constexpr size_t kApprentice = 29;
// Paternity leave is planned for this employee only, and only in last year.
constexpr size_t kNewFather = 10;

constexpr std::array kStreets = {"Mill Lane",   "Church Street", "Station Road", "Victoria Road",
                                 "Park Avenue", "Oak Close",     "Queens Drive", "High Street",
                                 "Meadow Way",  "Chapel Row",    "Elm Grove",    "Canal Street"};
constexpr std::array kDistricts = {"Northfield", "Hillside",  "Westbrook",
                                   "Eastgate",   "Southmoor", "Ferndale"};
constexpr std::array kTowns = {"Ashby Green", "Kirkham Bridge", "Netherford", "Castleton Vale"};
constexpr std::array kMenNames = {"John", "Peter", "Robert", "Michael", "Keith", "Andrew"};
constexpr std::array kWomenNames = {"Mary", "Linda", "Karen", "Angela", "Julie", "Denise"};
constexpr const char* kCounty = "Westshire";
// Holds 19 letters, which matches the below(19) draws that index it.
constexpr const char* kLetters = "ABCEGHJKLMNPRSTWXYZ";

QString text(const char* s) {
    return QString::fromUtf8(s);
}
// A null pointer becomes a NULL value; anything else becomes text.
Value optional(const char* s) {
    return s ? Value(text(s)) : Value();
}

// ---------------------------------------------------------------------------------
// Attendance entries

struct Entry {
    QDate date;
    QChar code;
    double hours;
    QString comment;
};

// The comments each code is entered with; a comment named twice comes up twice as often.
struct CodeComments {
    char code;
    std::array<const char*, 3> comments;
};

// Each absence code has a row of three comments, and pick chooses one of the three with equal
// chance.
constexpr std::array kComments = {
    CodeComments{'H', {"Annual leave", "Family holiday", "Annual leave"}},
    CodeComments{'h', {"Annual leave", "Half day", "Annual leave"}},
    CodeComments{'C', {"Family emergency", "Funeral", "Family emergency"}},
    CodeComments{'c', {"Funeral", "Family emergency", "Funeral"}},
    CodeComments{'X', {"Long service day", "Extra day agreed", "Long service day"}},
    CodeComments{'x', {"Extra half day agreed", "Long service day", "Extra half day agreed"}},
    CodeComments{'S', {"Self certified", "Sick note received", "Self certified"}},
    CodeComments{'D', {"Doctor's appointment", "Dentist", "Hospital appointment"}},
    CodeComments{'T', {"Training course", "First aid course", "Health and safety course"}},
    CodeComments{'U', {"Moving house", "Unpaid day agreed", "Moving house"}},
    CodeComments{'M', {"Paternity leave", "Paternity leave", "Paternity leave"}},
    CodeComments{'L', {"Traffic", "Train delayed", "Car would not start"}},
};

// A code without a row gets an empty string, which is bound as empty text rather than NULL.
QString commentFor(Dice& dice, char code) {
    for (const CodeComments& c : kComments)
        if (c.code == code) return text(dice.pick(c.comments));
    return {};
}

// Lays out the absences of one employee in one year, only on days that the profile
// leaves open and the employee works, at most one entry a day and 20 in the year.
class YearPlanner {
public:
    // Keeps a reference to the profile and the dice, so both must outlive the planner; planYear's
    // local planner meets that rule.
    YearPlanner(Dice& dice, const std::array<QString, 12>& profile, int year, const WeekHours& hours)
        : m_dice(dice), m_profile(profile), m_year(year), m_hours(hours) {}

    // Up to count consecutive working days from a random day in the months given.
    void block(char code, int count, int fromMonth, int toMonth, double share = 1.0) {
        // Starts on a random day and walks forward one day at a time, skipping days that are not
        // usable. It stops when count days are placed, after 40 days tried, or when the walk runs
        // out of the year: a start on 30 December places at most two days. Every day of the block
        // shares one comment.
        QDate date = randomDate(fromMonth, toMonth);
        const QString comment = commentFor(m_dice, code);
        for (int tries = 0; count > 0 && tries < 40 && date.year() == m_year;
             ++tries, date = date.addDays(1)) {
            if (!usable(date)) continue;
            add(date, code, hoursOn(date) * share, comment);
            --count;
        }
    }

    // One day with a given number of hours (0 means the day's contracted hours).
    void single(char code, int fromMonth, int toMonth, double fixedHours = 0, double share = 1.0) {
        // Draws up to 40 random dates and places the first usable one; if none is usable, nothing
        // is added.
        for (int tries = 0; tries < 40; ++tries) {
            const QDate date = randomDate(fromMonth, toMonth);
            if (!usable(date)) continue;
            // The share applies only when fixedHours is 0. For example, 'h' on a kEarlyFriday
            // Friday gives 6 * 0.5 = 3 hours.
            add(date, code, fixedHours > 0 ? fixedHours : hoursOn(date) * share, commentFor(m_dice, code));
            return;
        }
    }

    size_t size() const { return m_entries.size(); }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    // dayOfWeek is 1 for Monday to 7 for Sunday, so only weekdays are in range; usable tests the
    // weekday before calling this.
    double hoursOn(const QDate& date) const { return m_hours[size_t(date.dayOfWeek() - 1)]; }

    bool usable(const QDate& date) const {
        // The || stops at the first true test, so the weekend check guards the array index in
        // hoursOn. Days with zero contracted hours, such as Thursday and Friday in kThreeDays, are
        // rejected.
        if (!date.isValid() || date.dayOfWeek() > Qt::Friday || hoursOn(date) <= 0 ||
            !isOpen(m_profile, date))
            return false;
        // The taken set keeps to one entry per day, even across different codes.
        return m_taken.count(date) == 0;
    }

    QDate randomDate(int fromMonth, int toMonth) {
        const int month = m_dice.between(fromMonth, toMonth);
        // The day is drawn from 1 to the month's length, so the date is always valid.
        return QDate(m_year, month, m_dice.between(1, QDate(m_year, month, 1).daysInMonth()));
    }

    void add(const QDate& date, char code, double hours, const QString& comment) {
        // Past 20 entries an add is dropped silently, while block still counts the day as placed.
        if (m_entries.size() >= 20) return;
        m_taken.insert(date);
        m_entries.push_back({date, QChar::fromLatin1(code), hours, comment});
    }

    Dice& m_dice;
    const std::array<QString, 12>& m_profile;
    int m_year;
    WeekHours m_hours;
    std::set<QDate> m_taken;
    std::vector<Entry> m_entries;
};

// Holidays, a bout of sickness or two, appointments and the odd late arrival; a new
// father also takes two weeks' paternity leave.
std::vector<Entry> planYear(Dice& dice, const std::array<QString, 12>& profile, int year,
                            const WeekHours& hours, bool paternity) {
    // Code, count and month range are drawn in a fixed order, so adding, removing or reordering
    // any step shifts every later draw for all later employees and years.
    YearPlanner plan(dice, profile, year, hours);
    // Placed first so the ten days of leave claim March and April before any holiday can take
    // them.
    if (paternity) plan.block('M', 10, 3, 4);
    plan.block('H', dice.between(4, 5), 6, 8); // the summer holiday
    plan.block('H', dice.between(2, 3), 10, 12);
    if (dice.chance(60)) plan.block('H', dice.between(1, 3), 2, 4);
    for (int i = dice.between(0, 2); i > 0; --i)
        plan.single('h', 1, 12, 0, 0.5);
    if (dice.chance(70)) plan.block('S', dice.between(1, 3), 1, 12);
    if (dice.chance(35)) plan.block('S', 1, 1, 12);
    // The first chance decides whether there is an appointment and the second decides 2 or 1.5
    // hours; the second is drawn only when the first is true.
    if (dice.chance(50)) plan.single('D', 1, 12, dice.chance(50) ? 2 : 1.5);
    if (dice.chance(40)) plan.single('T', 1, 12);
    for (int i = dice.between(0, 2); i > 0; --i)
        plan.single('L', 1, 12, dice.chance(50) ? 0.5 : 0.25);
    if (dice.chance(15)) plan.single('C', 1, 12);
    if (dice.chance(10)) plan.single('c', 1, 12, 0, 0.5);
    if (dice.chance(15)) plan.single('X', 11, 12);
    if (dice.chance(10)) plan.single('x', 1, 12, 0, 0.5);
    if (dice.chance(10)) plan.single('U', 1, 12);
    // a quiet year still has a few days off
    for (int tries = 0; plan.size() < 5 && tries < 20; ++tries)
        plan.single('H', 1, 12);
    // Returns a copy of the entries in planning order, not in date order.
    return plan.entries();
}

// The yearly entitlement in hours: 25 days plus a day for every five years served, at
// the employee's average day.
double entitlement(const WeekHours& hours, int yearsServed) {
    // For example, kThreeDays with 12 years served: week is 22.5 and days is 3, so averageDay is
    // 7.5 and fullTimeDays is 25 + 2 = 27. The result is 27 * 7.5 * 3 / 5 = 121.5 hours.
    double week = 0;
    int days = 0;
    for (double h : hours) {
        week += h;
        days += h > 0 ? 1 : 0;
    }
    const double averageDay = week / days;
    // Integer division gives one extra day per full five years, capped at five days from 25 years
    // on.
    const double fullTimeDays = 25 + std::min(yearsServed / 5, 5);
    // Scales the full-time days by working days over five. A kEarlyFriday employee with no bonus
    // gets 25 * 7.6 * 5 / 5 = 190 hours.
    return fullTimeDays * averageDay * days / 5.0;
}

// ---------------------------------------------------------------------------------

// A two-digit year with its twelve month lines.
using YearProfile = std::pair<int, const std::array<QString, 12>*>;

// Writes the departments, the absence codes and one Years row per profile into the attendance
// file. The twelve month lines fill January to December in array order.
void fillAttendanceReference(Db& db, const std::array<YearProfile, 2>& years) {
    const Sqlite::Statement dept =
        db.prepare("INSERT INTO Departments (DeptID, DepartmentDesc) VALUES (?, ?)");
    for (const Pair& p : kDepartments)
        db.insert(dept, {text(p.key), text(p.text)});
    const Sqlite::Statement code = db.prepare("INSERT INTO AbsenceCodes (Code, Description) VALUES (?, ?)");
    for (const Pair& p : kAbsenceCodes)
        db.insert(code, {text(p.key), text(p.text)});
    const Sqlite::Statement year =
        db.prepare("INSERT INTO Years (YearID, January, February, March, April, May, June, "
                   "July, August, September, October, November, December) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [yy, profile] : years) {
        // YearID comes first as the two-digit year, so 6 becomes "06", followed by the twelve
        // lines.
        std::vector<Value> values{twoDigits(yy)};
        for (const QString& line : *profile)
            values.emplace_back(line);
        db.insert(year, values);
    }
}

} // namespace

// Returns true only when both files were committed. Otherwise *error gets the text and false is
// returned. error may be null, and thisYear must be a two-digit year from 0 to 99.
bool addDemoData(const QString& personnelDb, const QString& attendanceDb, int thisYear, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    if (thisYear < 0 || thisYear > 99) {
        *error = QStringLiteral("The year %1 is not a two-digit year.").arg(thisYear);
        return false;
    }
    try {
        const int thisYy = thisYear;
        // Adding 99 before the modulo wraps backwards: 0 gives 99 and 7 gives 6. fullYear then
        // turns 0 and 99 into 2000 and 1999.
        const int lastYy = (thisYear + 99) % 100;
        const int thisFull = fullYear(thisYy);
        const std::array<QString, 12> lastProfile = yearProfile(fullYear(lastYy));
        const std::array<QString, 12> thisProfile = yearProfile(thisFull);
        // Points at the two local profiles, which live until the end of the try block.
        const std::array<YearProfile, 2> years = {YearProfile{lastYy, &lastProfile},
                                                  YearProfile{thisYy, &thisProfile}};

        Db personnel(personnelDb);
        Db attendance(attendanceDb);
        // Both transactions are open before any write. On an exception their destructors roll back
        // in reverse order.
        Transaction personnelWork(personnel);
        Transaction attendanceWork(attendance);

        fillAttendanceReference(attendance, years);

        // There are 31 placeholders, and the person vector below must supply exactly these columns
        // in this order: 18 values, five weekday hours, then eight more.
        const Sqlite::Statement employee = personnel.prepare(
            "INSERT INTO Personnel (ClockNo, Surname, FirstNames, Title, MaleFemale, Address1, Address2, "
            "Address3, "
            "Address4, PostCode, TelephoneNo, EMail, NINumber, DateOfBirth, NextOfKin, Department, "
            "PayPeriod, "
            "RatePerHour, HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, HrsSun, JobTitle, Comments, "
            "StartDate, LeavingDate, StartCode, LeaveCode) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)");
        // There are 14 placeholders: seven values, five weekday hours, then the two weekend zeros.
        const Sqlite::Statement mirror =
            attendance.prepare("INSERT INTO Personnel (ClockNo, Surname, FirstNames, Department, StartDate, "
                               "LeavingDate, JobTitle, "
                               "HrsMon, HrsTues, HrsWeds, HrsThurs, HrsFri, HrsSat, HrsSun) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const Sqlite::Statement entry = attendance.prepare(
            "INSERT INTO Attendance (AttendanceID, ClockNoYear, Year, LeaveCode, Time, Comments) "
            "VALUES (?, ?, ?, ?, ?, ?)");

        // The fixed seed makes every installation draw the same sequence.
        Dice dice(20070305u);
        for (size_t i = 0; i < kEmployees.size(); ++i) {
            const Employee& e = kEmployees[i];
            // Clock numbers run from 1001 to 1030.
            const QString clock = QString::number(1001 + int(i));
            const QString surname = text(e.surname);
            const QString firstNames = text(e.firstNames);
            const bool female = e.sex == 'F';
            const bool partTime = e.hours == kMornings || e.hours == kThreeDays;

            const QString address1 =
                QStringLiteral("%1 %2").arg(dice.between(1, 140)).arg(text(dice.pick(kStreets)));
            const QString town = text(dice.pick(kTowns));
            // Made from the town's first letter, a letter, a digit, a space, a digit and two
            // letters.
            const QString postCode = QStringLiteral("%1%2%3 %4%5%6")
                                         .arg(town.at(0))
                                         .arg(QChar::fromLatin1(kLetters[dice.below(19)]))
                                         .arg(dice.between(1, 9))
                                         .arg(dice.between(1, 9))
                                         .arg(QChar::fromLatin1(kLetters[dice.below(19)]))
                                         .arg(QChar::fromLatin1(kLetters[dice.below(19)]));
            const QString phone =
                QStringLiteral("01632 960%1").arg(dice.between(0, 999), 3, 10, QLatin1Char('0'));
            Value email;
            // About 70 of 100 employees get an address built from the first word of their first
            // names and their surname, lower-cased and without apostrophes; the rest keep NULL.
            if (dice.chance(70))
                email = QStringLiteral("%1.%2@example.com")
                            .arg(firstNames.section(QLatin1Char(' '), 0, 0).toLower(),
                                 surname.toLower().remove(QLatin1Char('\'')));
            // Made from two letters, three two-digit numbers and a final letter from A to D.
            const QString ni = QStringLiteral("%1%2 %3 %4 %5 %6")
                                   .arg(QChar::fromLatin1(kLetters[dice.below(19)]))
                                   .arg(QChar::fromLatin1(kLetters[dice.below(19)]))
                                   .arg(dice.between(10, 99))
                                   .arg(dice.between(10, 99))
                                   .arg(dice.between(10, 99))
                                   .arg(QChar::fromLatin1(char('A' + dice.below(4))));
            // everyone started at least two years ago, so both demo years are worked years
            const int age = i == kApprentice ? 19 : dice.between(22, 63);
            const int bornMonth = dice.between(1, 12);
            // Capping the day at 28 keeps the date valid in every month.
            const QDate born(thisFull - age, bornMonth, dice.between(1, 28));
            // The minimum age is 19, so age - 17 is at least 2; with the draw of 2 to 25, served
            // is always at least 2 and never makes the start precede age 17.
            const int served = std::min(age - 17, dice.between(2, 25));
            const int startMonth = dice.between(1, 12);
            const QDate started(thisFull - served, startMonth, dice.between(1, 28));
            // the next of kin: a parent of the young and the unmarried, else a spouse or partner
            const QString title = text(e.title);
            // A parent is the kin of anyone under 25 or titled Miss. For everyone else, kinIsMan
            // follows the employee's sex, so women get a husband, men a wife, and a Ms gets a male
            // partner.
            const bool parent = age < 25 || title == QLatin1String("Miss");
            // The coin is drawn only for a parent, so the number of draws differs between
            // employees.
            const bool kinIsMan = parent ? dice.chance(50) : female;
            const QString relation = parent ? (kinIsMan ? QStringLiteral("father") : QStringLiteral("mother"))
                                     : title == QLatin1String("Ms") ? QStringLiteral("partner")
                                     : female                       ? QStringLiteral("husband")
                                                                    : QStringLiteral("wife");
            // Made from a kin first name, the employee's surname, the relation in parentheses and
            // a mobile number.
            const QString kin =
                QStringLiteral("%1 %2 (%3) 07700 900%4")
                    .arg(text(kinIsMan ? dice.pick(kMenNames) : dice.pick(kWomenNames)), surname, relation)
                    .arg(dice.between(0, 999), 3, 10, QLatin1Char('0'));
            const bool retiring = i == kRetiring;
            // Only the retiring employee gets a leaving date, 31 December of this year; all others
            // get NULL.
            const Value leaving = retiring ? Value(isoDate(QDate(thisFull, 12, 31))) : Value();
            // Warehouse and despatch staff are paid weekly and everyone else monthly.
            const bool weekly =
                QByteArray(e.department) == "WAREHOUSE" || QByteArray(e.department) == "DESPATCH";

            std::vector<Value> person = {clock,
                                         surname,
                                         firstNames,
                                         text(e.title),
                                         QString(QChar::fromLatin1(e.sex)),
                                         address1,
                                         text(dice.pick(kDistricts)),
                                         town,
                                         dice.chance(60) ? Value(text(kCounty)) : Value(),
                                         postCode,
                                         phone,
                                         email,
                                         ni,
                                         isoDate(born),
                                         kin,
                                         text(e.department),
                                         weekly ? QStringLiteral("Weekly") : QStringLiteral("Monthly"),
                                         e.rate};
            // Monday to Friday follow the rate. The two zeros appended next fill HrsSat and
            // HrsSun.
            for (double h : e.hours)
                person.emplace_back(h);
            // StartCode is PT for the two part-time patterns and FT otherwise. LeaveCode is RT for
            // the retiring employee and NULL for the rest.
            person.insert(person.end(), {0.0, 0.0, text(e.jobTitle), optional(e.comments), isoDate(started),
                                         leaving, partTime ? QStringLiteral("PT") : QStringLiteral("FT"),
                                         retiring ? Value(QStringLiteral("RT")) : Value()});
            personnel.insert(employee, person);

            std::vector<Value> mirrored = {
                clock, surname, firstNames, text(e.department), isoDate(started), leaving, text(e.jobTitle)};
            for (double h : e.hours)
                mirrored.emplace_back(h);
            mirrored.insert(mirrored.end(), {0.0, 0.0});
            attendance.insert(mirror, mirrored);

            // Last year is planned before this year, which fixes the draw order.
            for (const auto& [yy, profile] : years) {
                const int year = fullYear(yy);
                const QString yearText = twoDigits(yy);
                // For clock 1001 in year 06, clockYear is "1001/06" and prefix is "1001/2006/".
                const QString clockYear = clock + QLatin1Char('/') + yearText;
                const QString prefix = QStringLiteral("%1/%2/").arg(clock).arg(year);
                // The entitlement row has month and day 00/00, which no dated entry can use, a
                // NULL code and the hours held in Time.
                attendance.insert(entry, {prefix + QStringLiteral("00/00"), clockYear, yearText, Value(),
                                          entitlement(e.hours, year - started.year()),
                                          QStringLiteral("Holiday Entitlement")});
                const bool paternity = i == kNewFather && yy == lastYy;
                for (const Entry& day : planYear(dice, *profile, year, e.hours, paternity)) {
                    // The ID adds the month and day, as in "1001/2006/03/14". One entry per day
                    // keeps these IDs distinct within an employee's year.
                    attendance.insert(
                        entry,
                        {prefix + twoDigits(day.date.month()) + QLatin1Char('/') + twoDigits(day.date.day()),
                         clockYear, yearText, QString(day.code), day.hours, day.comment});
                }
            }
        }

        // Attendance commits first. If the personnel commit then fails, its transaction still
        // rolls back, and the attendance file has to be emptied by hand.
        attendanceWork.commit();
        try {
            personnelWork.commit();
        } catch (const DemoError&) {
            // The attendance file was committed already: empty it again, so that neither
            // file is left with half an office.
            Transaction undo(attendance);
            // Deletes every row of the five attendance tables in a fresh transaction, then
            // rethrows the original failure. If a DELETE fails, that failure propagates instead
            // and undo rolls back.
            for (const char* table : {"Attendance", "AbsenceCodes", "Departments", "Years", "Personnel"})
                attendance.exec(QByteArray("DELETE FROM ").append(table).constData());
            undo.commit();
            throw;
        }
    } catch (const DemoError& failure) {
        *error = QString::fromStdString(failure.what());
        return false;
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

} // namespace Setup
