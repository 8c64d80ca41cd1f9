#include "store/datasource.h"

#include "settings/settings.h"
#include "store/serverpassword.h"

#include <QRegularExpression>

DataSource DataSource::file(Schema::File set, const QString& path) {
    DataSource source;
    source.m_set = set;
    source.m_location = path;
    return source;
}

DataSource DataSource::server(Schema::File set, const QString& conninfo) {
    DataSource source = file(set, conninfo);
    source.m_server = true;
    return source;
}

bool DataSource::namesServer(const QString& line) {
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return true;
    // a connection string begins with one of the keywords the client library knows,
    // so that a file whose name holds an equals sign is still a file
    static const QRegularExpression keyword(
        QStringLiteral("^(host|hostaddr|port|dbname|user|password|passfile|service|sslmode|"
                       "connect_timeout|application_name|options|sslrootcert|target_session_attrs)\\s*="));
    return keyword.match(text).hasMatch();
}

DataSource DataSource::fromLine(Schema::File set, const QString& line) {
    return namesServer(line) ? server(set, line.trimmed()) : file(set, line);
}

DataSource DataSource::of(const QString& installDir, Schema::File set) {
    const QString& posFile =
        set == Schema::File::Personnel ? Settings::kPersonnelPos : Settings::kAttendancePos;
    const QString line = Settings::readFirstLine(installDir, posFile);
    if (namesServer(line)) return server(set, line.trimmed());
    return file(set, Settings::databasePath(installDir, posFile));
}

QString DataSource::shown() const {
    return m_server ? ServerPassword::withoutPassword(m_location) : m_location;
}
