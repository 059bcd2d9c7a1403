#include "appserver/DatabaseConfig.h"

#include <QUrl>

namespace appserver {

ParsedDatabaseConfig DatabaseConfig::parse(const QString& text)
{
    ParsedDatabaseConfig p;
    if (text.startsWith(QLatin1String("sqlite:"))) {
        p.value.dialect = Dialect::SQLite;
        p.value.path = text.mid(7);
        if (p.value.path.isEmpty()) {
            p.error = QStringLiteral("falta la ruta del archivo SQLite");
            return p;
        }
        p.ok = true;
        return p;
    }
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(text);
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
            p.error = QStringLiteral("dirección PostgreSQL inválida (postgresql://usuario@host:puerto/base)");
            return p;
        }
        p.value.dialect = Dialect::PostgreSQL;
        p.value.host = url.host();
        p.value.port = url.port(5432);
        p.value.user = url.userName();
        p.value.password = url.password();
        if (p.value.password.isEmpty())
            p.value.password = qEnvironmentVariable("PGPASSWORD");
        p.value.database = url.path().mid(1);
        p.ok = true;
        return p;
    }
    p.error = QStringLiteral("base de datos desconocida: use sqlite:RUTA o postgresql://usuario@host:puerto/base");
    return p;
}

QString DatabaseConfig::describe() const
{
    if (dialect == Dialect::SQLite)
        return QStringLiteral("sqlite:") + path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

} // namespace appserver
