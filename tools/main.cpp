#include "setup.h"

#include <QCoreApplication>
#include <QTextStream>

// stavrel-setup FOLDER [--demo]: lays out an installation folder; never overwrites.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: stavrel-setup FOLDER [--demo]\n";
        return 2;
    }
    QStringList report;
    const bool ok = Setup::layOut(args.first(), demo, &report);
    QTextStream out(stdout);
    for (const QString& line : report)
        out << line << '\n';
    return ok ? 0 : 1;
}
