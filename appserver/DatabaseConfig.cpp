#include "appserver/DatabaseConfig.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace appserver {

ParsedDatabaseConfig DatabaseConfig::parse(const QString& text) {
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
        p.value.clientPassword = qEnvironmentVariable("PTOLVEX_CLIENT_PASSWORD");
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("roles")))
            p.value.rolePrefix = query.queryItemValue(QStringLiteral("roles"));
        static const QRegularExpression roleName(QStringLiteral("^[a-z_][a-z0-9_]{0,30}$"));
        if (!roleName.match(p.value.rolePrefix).hasMatch()) {
            p.error = QStringLiteral("roles inválido: letras minúsculas, cifras y '_'");
            return p;
        }
        for (const auto& [key, target] :
             {std::pair{QStringLiteral("statement_timeout"), &p.value.statementTimeoutMs},
              std::pair{QStringLiteral("idle_timeout"), &p.value.idleTimeoutMs}}) {
            if (!query.hasQueryItem(key))
                continue;
            bool ok = false;
            const int seconds = query.queryItemValue(key).toInt(&ok);
            if (!ok || seconds <= 0 || seconds > 86400) {
                p.error = QStringLiteral("%1 inválido: use segundos entre 1 y 86400").arg(key);
                return p;
            }
            *target = seconds * 1000;
        }
        p.ok = true;
        return p;
    }
    p.error =
        QStringLiteral("base de datos desconocida: use sqlite:RUTA o postgresql://usuario@host:puerto/base");
    return p;
}

QString DatabaseConfig::describe() const {
    if (dialect == Dialect::SQLite)
        return QStringLiteral("sqlite:") + path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

} // namespace appserver
