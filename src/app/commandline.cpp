#include "app/commandline.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace CommandLine {

namespace {

const QString kDataDirOption = QStringLiteral("--data-dir");

Options failure(const QString& error) {
    Options options;
    options.action = Options::Action::Fail;
    options.error = QStringLiteral("stavrel: ") + error;
    return options;
}

QString absoluteFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

Options parse(const QStringList& arguments, const QString& envDataDir) {
    bool help = false;
    bool version = false;
    QString dataDir = envDataDir;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument == kDataDirOption || argument.startsWith(kDataDirOption + QLatin1Char('='))) {
            QString value;
            if (argument != kDataDirOption)
                value = argument.mid(kDataDirOption.size() + 1);
            else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
                value = arguments[++i];
            if (value.isEmpty()) return failure(QStringLiteral("the option --data-dir needs a folder"));
            dataDir = value;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return failure(QStringLiteral("unknown option '%1'").arg(argument));
        } else {
            return failure(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
    }
    Options options;
    if (help)
        options.action = Options::Action::ShowHelp;
    else if (version)
        options.action = Options::Action::ShowVersion;
    if (!dataDir.isEmpty()) options.dataDir = absoluteFolder(dataDir);
    return options;
}

QString versionText(const QString& program) {
    return program + QLatin1Char(' ') + QStringLiteral(STAVREL_VERSION);
}

QString usageText() {
    return QStringLiteral("Usage: stavrel [--data-dir FOLDER] [--version] [--help]\n");
}

QString helpText() {
    return usageText() +
           QStringLiteral("Stavrel Personnel: the employee records, attendance calendars and holiday\n"
                          "entitlements of a personnel office.\n"
                          "\n"
                          "Options:\n"
                          "  --data-dir FOLDER  run on the installation folder FOLDER instead of\n"
                          "                     ~/.local/share/Stavrel; the environment variable\n"
                          "                     STAVREL_DATA_DIR names one too (the option wins).\n"
                          "                     A folder that does not exist is laid out empty.\n"
                          "  --version          print the version and exit\n"
                          "  -h, --help         print this help and exit\n");
}

QString folderProblem(const QString& folder) {
    const QString problem = QStringLiteral("stavrel: cannot use %1 as the installation folder: ")
                                .arg(QDir::toNativeSeparators(folder));
    const QFileInfo info(folder);
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir()) return problem + QStringLiteral("it is not a folder");
        if (!info.isReadable() || !info.isExecutable())
            return problem + QStringLiteral("the folder cannot be read");
        if (!info.isWritable()) return problem + QStringLiteral("the folder is not writable");
        return {};
    }
    // a missing folder is made with its missing parents: the nearest one there must take them
    QFileInfo parent(info.absolutePath());
    while (!parent.exists() && !parent.isSymLink() && !parent.isRoot())
        parent = QFileInfo(parent.absolutePath());
    const QString parentPath = QDir::toNativeSeparators(parent.absoluteFilePath());
    if (!parent.isDir())
        return problem + QStringLiteral("it cannot be made, as %1 is not a folder").arg(parentPath);
    if (!parent.isWritable() || !parent.isExecutable())
        return problem +
               QStringLiteral("it cannot be made, as the folder %1 is not writable").arg(parentPath);
    return {};
}

void keepNewFilesPrivate() {
    ::umask(S_IRWXG | S_IRWXO);
}

namespace {
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Narrows one file or folder; false when it stays open to others.
bool narrow(const QFileInfo& entry) {
    const QFile::Permissions permissions = QFile::permissions(entry.absoluteFilePath());
    if (!(permissions & kOthers)) return true;
    if (entry.ownerId() != ::geteuid()) return false;
    return QFile::setPermissions(entry.absoluteFilePath(), permissions & ~kOthers);
}
} // namespace

QString narrowFolder(const QString& folder) {
    const QFileInfo root(folder);
    if (!root.isDir()) return {};
    // what is inside too, so that a file rewritten in place or copied keeps the narrow rights
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.next());
        if (!entry.isSymLink()) narrow(entry);
    }
    // a folder closed to others closes everything in it: only the folder itself is told
    if (narrow(root)) return {};
    return QStringLiteral("The installation folder %1 and the personal data in it can be read by other users "
                          "of this computer. Its rights could not be narrowed to you alone: it belongs to "
                          "another user, or its file system does not allow it.")
        .arg(QDir::toNativeSeparators(root.absoluteFilePath()));
}

bool hasDesktopSession(const QString& display, const QString& waylandDisplay, const QString& qpaPlatform) {
    return !display.isEmpty() || !waylandDisplay.isEmpty() || !qpaPlatform.isEmpty();
}

QString noDesktopSessionText() {
    return QStringLiteral("stavrel: there is no desktop session to show the windows in (neither DISPLAY nor "
                          "WAYLAND_DISPLAY is set): start it from your desktop");
}

} // namespace CommandLine
