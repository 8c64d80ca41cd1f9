#include "setup.h"

#include "app/commandline.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char kUsage[] = "usage: stavrel-setup FOLDER [--demo]\n";

const char kHelp[] = "Lays out an installation folder of Stavrel Personnel: both database files, the\n"
                     "settings files and the help text. A file that exists is never overwritten.\n"
                     "\n"
                     "       stavrel-setup --server CONNINFO\n"
                     "Lays out an office on a PostgreSQL server instead: in the database CONNINFO names,\n"
                     "the schemas personnel and attendance with every table and index, in one\n"
                     "transaction. A database that holds the office already is left as it is; one that\n"
                     "holds another program's schema of either name is refused and left as it is.\n"
                     "\n"
                     "Options:\n"
                     "  --demo             add the demo office to database files made by this run\n"
                     "  --server CONNINFO  the server's database, as key=value pairs (host=... dbname=...)\n"
                     "                     or a postgresql:// URI; the password is best given in\n"
                     "                     PGPASSWORD or ~/.pgpass, and never printed\n"
                     "  --version          print the version and exit\n"
                     "  -h, --help         print this help and exit\n";

} // namespace

// stavrel-setup FOLDER [--demo]: lays out an installation folder; never overwrites.
// stavrel-setup --server CONNINFO: lays out an office on a PostgreSQL server.
int main(int argc, char* argv[]) {
    // the folder and the files laid out are the user's alone: they will hold personal data
    CommandLine::keepNewFilesPrivate();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kUsage << kHelp;
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << CommandLine::versionText(QStringLiteral("stavrel-setup")) << '\n';
        return 0;
    }
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const qsizetype server = args.indexOf(QStringLiteral("--server"));
    QString conninfo;
    if (server >= 0) {
        if (server + 1 >= args.size()) {
            err << "stavrel-setup: the option --server needs a connection string\n" << kUsage;
            return 2;
        }
        conninfo = args.takeAt(server + 1);
        args.removeAt(server);
    }
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1Char('-'))) {
            err << "stavrel-setup: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    if (server >= 0) {
        if (!args.isEmpty()) {
            err << "stavrel-setup: --server lays out a server's database, not a folder\n" << kUsage;
            return 2;
        }
        if (demo) {
            err << "stavrel-setup: --demo cannot be used with --server\n" << kUsage;
            return 2;
        }
        QStringList report;
        const bool ok = Setup::layOutServer(conninfo, &report);
        for (const QString& line : report)
            (ok ? out : err) << line << '\n';
        return ok ? 0 : 1;
    }
    if (args.size() != 1) {
        err << kUsage;
        return 2;
    }
    QStringList report;
    const bool ok = Setup::layOut(args.first(), demo, &report);
    for (const QString& line : report)
        out << line << '\n';
    // a folder that was there already is closed to other users as well
    const QString stillOpen = CommandLine::narrowFolder(args.first());
    if (!stillOpen.isEmpty()) err << "stavrel-setup: " << stillOpen << '\n';
    return ok ? 0 : 1;
}
