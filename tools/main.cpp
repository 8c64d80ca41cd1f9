#include "setup.h"

#include "app/commandline.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char kUsage[] = "usage: stavrel-setup FOLDER [--demo]\n";

const char kHelp[] = "Lays out an installation folder of Stavrel Personnel: both database files, the\n"
                     "settings files and the help text. A file that exists is never overwritten.\n"
                     "\n"
                     "Options:\n"
                     "  --demo      add the demo office to database files made by this run\n"
                     "  --version   print the version and exit\n"
                     "  -h, --help  print this help and exit\n";

} // namespace

// stavrel-setup FOLDER [--demo]: lays out an installation folder; never overwrites.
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
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1Char('-'))) {
            err << "stavrel-setup: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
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
