/*
 * Parses the stavrel-setup command line and hands the work to one Setup function: laying out a
 * folder, laying out an office on a server, granting or revoking a department, moving a folder's
 * office to a server, or copying a server's office into a folder. Every option that takes a value
 * is first taken out of the argument list, so whatever remains must be plain arguments, and any
 * leftover starting with '-' is refused. All conflicts between options are checked before any work
 * is done. The exit code is 2 for a usage error, 1 for a failed operation and 0 on success, and
 * each Setup call fills a report that is printed line by line.
 */
#include "setup.h"

#include "app/commandline.h"

#include <QCoreApplication>
#include <QTextStream>

#include <tuple>

namespace {

// Printed after every usage error, and before kHelp for --help; kHelp's lines are indented by the
// width of "usage: " so they line up under it.
const char kUsage[] = "usage: stavrel-setup FOLDER [--demo]\n";

const char kHelp[] = "       stavrel-setup --server CONNINFO [--demo]\n"
                     "       stavrel-setup --move-to-server CONNINFO FOLDER [--switch]\n"
                     "       stavrel-setup --copy-from-server CONNINFO FOLDER [--switch]\n"
                     "       stavrel-setup --server CONNINFO --grant ROLE --department CODE\n"
                     "       stavrel-setup --server CONNINFO --revoke ROLE --department CODE\n"
                     "\n"
                     "Lays out an installation folder of Stavrel Personnel: both database files, the\n"
                     "settings files and the help text. A file that exists is never overwritten.\n"
                     "\n"
                     "--server lays out an office on a PostgreSQL server instead: in the database CONNINFO\n"
                     "names, the schemas personnel and attendance with every table and index, in one\n"
                     "transaction. A database that holds the office already is left as it is; one that\n"
                     "holds another program's schema of either name is refused and left as it is.\n"
                     "It also makes the office's groups: stavrel_admin (everything), stavrel_clerk (the\n"
                     "employees and attendance of the departments granted, without pay) and\n"
                     "stavrel_viewer (reads only, of the departments granted); each clerk logs in as a\n"
                     "login role of their own that is a member of one (GRANT stavrel_clerk TO anna).\n"
                     "--grant and --revoke give a login role (or a group) a department of the office, or\n"
                     "take it back, as the Users and Access screen does.\n"
                     "\n"
                     "--move-to-server moves the office of an installation folder (the two database files\n"
                     "its PersonnelPos.ini and AttendancePos.ini name) into an empty server database, in\n"
                     "one transaction: every record of every table, compared with the files before it is\n"
                     "committed. A database whose office holds records is refused. The files are only read.\n"
                     "--copy-from-server copies a server's office into two new database files of FOLDER,\n"
                     "compared with the server; it never overwrites a file.\n"
                     "\n"
                     "Options:\n"
                     "  --demo             add the demo office to database files made by this run, or to\n"
                     "                     the server's office when it holds no records yet\n"
                     "  --server CONNINFO  the server's database, as key=value pairs (host=... dbname=...)\n"
                     "                     or a postgresql:// URI; the password is best given in\n"
                     "                     PGPASSWORD or ~/.pgpass, and never printed\n"
                     "  --grant ROLE       give the login role ROLE the department --department names\n"
                     "  --revoke ROLE      take the department --department names back from ROLE\n"
                     "  --department CODE  the department of --grant or --revoke\n"
                     "  --switch           after the move or copy, point the folder's PersonnelPos.ini and\n"
                     "                     AttendancePos.ini at where the office is now (a server's\n"
                     "                     connection string is written without any password)\n"
                     "  --version          print the version and exit\n"
                     "  -h, --help         print this help and exit\n";

// Takes the option and the value after it out of args; false when the value is missing.
bool takeOption(QStringList* args, const QString& option, QString* value, qsizetype* found) {
    *found = args->indexOf(option);
    // An absent option is not an error: found stays negative and value is left untouched, so
    // callers tell whether it was given by found, not by value.
    if (*found < 0) return true;
    // When the option is the last argument, nothing is removed and it stays in args.
    if (*found + 1 >= args->size()) return false;
    *value = args->takeAt(*found + 1);
    args->removeAt(*found);
    return true;
}

} // namespace

// stavrel-setup FOLDER [--demo]: lays out an installation folder; never overwrites.
// stavrel-setup --server CONNINFO [--demo]: lays out an office on a PostgreSQL server.
// stavrel-setup --move-to-server / --copy-from-server CONNINFO FOLDER [--switch]: moves an
// office between a folder's files and a server.
int main(int argc, char* argv[]) {
    // the folder and the files laid out are the user's alone: they will hold personal data
    CommandLine::keepNewFilesPrivate();
    QCoreApplication app(argc, argv);
    // Drops the program's own name, so args holds only what the user typed.
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Help and version are checked before any other parsing, so they win even over arguments that
    // would otherwise be refused.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kUsage << kHelp;
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << CommandLine::versionText(QStringLiteral("stavrel-setup")) << '\n';
        return 0;
    }
    // removeAll returns how many copies it removed, so a flag given twice still counts once and
    // leaves no copy behind.
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const bool switchFolder = args.removeAll(QStringLiteral("--switch")) > 0;
    // the modes that name a server, each with its connection string
    enum class Mode { Folder, Server, MoveToServer, CopyFromServer } mode = Mode::Folder;
    QString conninfo;
    int modes = 0;
    // All three options write into the same conninfo, so when several are given the value taken
    // last overwrites the others; modes counts them so that this case is refused below.
    for (const auto& [option, serverMode] :
         {std::pair{QStringLiteral("--server"), Mode::Server},
          std::pair{QStringLiteral("--move-to-server"), Mode::MoveToServer},
          std::pair{QStringLiteral("--copy-from-server"), Mode::CopyFromServer}}) {
        qsizetype found = -1;
        // Whatever follows the option is taken as its connection string, even text that starts
        // with '-'.
        if (!takeOption(&args, option, &conninfo, &found)) {
            err << "stavrel-setup: the option " << option << " needs a connection string\n" << kUsage;
            return 2;
        }
        if (found >= 0) {
            mode = serverMode;
            ++modes;
        }
    }
    // a department granted to a login role, or taken back
    QString grantRole, revokeRole, department;
    qsizetype grantAt = -1, revokeAt = -1, departmentAt = -1;
    // The tuples hold pointers, so one loop fills three different variables along with where each
    // option was found.
    for (const auto& [option, value, at] : {std::tuple{QStringLiteral("--grant"), &grantRole, &grantAt},
                                            std::tuple{QStringLiteral("--revoke"), &revokeRole, &revokeAt},
                                            std::tuple{QStringLiteral("--department"), &department, &departmentAt}}) {
        if (!takeOption(&args, option, value, at)) {
            err << "stavrel-setup: the option " << option << " needs a value\n" << kUsage;
            return 2;
        }
    }
    // With every value option removed, only positional arguments should remain, and at most FOLDER
    // is expected.
    for (const QString& arg : std::as_const(args)) {
        if (arg.startsWith(QLatin1Char('-'))) {
            err << "stavrel-setup: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    if (modes > 1) {
        err << "stavrel-setup: give one of --server, --move-to-server and --copy-from-server\n" << kUsage;
        return 2;
    }
    // Only the two modes that lay out a new office accept --demo.
    if (demo && mode != Mode::Folder && mode != Mode::Server) {
        err << "stavrel-setup: --demo lays out a new office; it cannot be used with a move\n" << kUsage;
        return 2;
    }
    if (switchFolder && mode != Mode::MoveToServer && mode != Mode::CopyFromServer) {
        err << "stavrel-setup: --switch goes with --move-to-server or --copy-from-server\n" << kUsage;
        return 2;
    }
    if (grantAt >= 0 || revokeAt >= 0 || departmentAt >= 0) {
        // Requires Server mode, no --demo, no FOLDER, a department, and exactly one of --grant and
        // --revoke. The equality test catches both given (true == true) and neither given (false
        // == false), so either case is refused.
        if (mode != Mode::Server || demo || !args.isEmpty() || (grantAt >= 0) == (revokeAt >= 0) ||
            departmentAt < 0) {
            err << "stavrel-setup: give --server CONNINFO with one of --grant ROLE and --revoke ROLE, and "
                   "--department CODE\n"
                << kUsage;
            return 2;
        }
        QStringList report;
        const bool grant = grantAt >= 0;
        // The grant flag picks which of the two role values is passed on.
        const bool ok = Setup::changeDepartmentAccess(conninfo, grant ? grantRole : revokeRole, department, grant,
                                                      &report);
        for (const QString& line : std::as_const(report))
            (ok ? out : err) << line << '\n';
        return ok ? 0 : 1;
    }
    // Server mode without --grant or --revoke lays out the office, with or without the demo
    // records.
    if (mode == Mode::Server) {
        if (!args.isEmpty()) {
            err << "stavrel-setup: --server lays out a server's database, not a folder\n" << kUsage;
            return 2;
        }
        QStringList report;
        const bool ok =
            demo ? Setup::layOutServerDemo(conninfo, &report) : Setup::layOutServer(conninfo, &report);
        for (const QString& line : std::as_const(report))
            (ok ? out : err) << line << '\n';
        return ok ? 0 : 1;
    }
    // The remaining modes need exactly one FOLDER; none or several prints only the usage line.
    if (args.size() != 1) {
        err << kUsage;
        return 2;
    }
    QStringList report;
    bool ok = false;
    if (mode == Mode::MoveToServer)
        ok = Setup::moveFolderToServer(args.first(), conninfo, switchFolder, &report);
    else if (mode == Mode::CopyFromServer)
        ok = Setup::copyFromServer(conninfo, args.first(), switchFolder, &report);
    else
        ok = Setup::layOut(args.first(), demo, &report);
    // In Folder mode the report goes to stdout even when laying out failed; the other modes send a
    // failed report to stderr.
    for (const QString& line : std::as_const(report))
        (ok || mode == Mode::Folder ? out : err) << line << '\n';
    // The move only reads the folder's files, so its folder is not narrowed; laying out a folder
    // and copying from a server both reach the narrowing below.
    if (mode == Mode::MoveToServer) return ok ? 0 : 1;
    // a folder that was there already is closed to other users as well
    const QString stillOpen = CommandLine::narrowFolder(args.first());
    // narrowFolder runs even after a failure, and a message it returns is printed but does not
    // change the exit code.
    if (!stillOpen.isEmpty()) err << "stavrel-setup: " << stillOpen << '\n';
    return ok ? 0 : 1;
}
