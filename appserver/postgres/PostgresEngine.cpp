/*
 * Supplies what the server needs to know about PostgreSQL: connection settings, session setup, the
 * table catalogue, SQL fragments, value binding, numbering locks and which errors mean contention.
 * It keeps no state and works on the connection or configuration it is handed. columns() reports
 * lower-case type names, and equalsOriginal() matches those names to pick a cast for values that
 * bindValue() may have turned into text. Session setup and locking report failure through false
 * and the error text, while the catalogue methods return an empty list.
 */
#include "appserver/postgres/PostgresEngine.h"

#include "platform/data/FieldType.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>

namespace appserver {

QString PostgresEngine::driverName() const {
    return QStringLiteral("QPSQL");
}
QString PostgresEngine::engineName() const {
    return QStringLiteral("PG");
}

void PostgresEngine::configure(QSqlDatabase& db, const DatabaseConfig& config) const {
    db.setHostName(config.host);
    db.setPort(config.port);
    db.setUserName(config.user);
    db.setPassword(config.password);
    db.setDatabaseName(config.database);
}

// Fixes year-month-day order on this connection whatever the server's default, so date text is
// exchanged in the same form that bindValue() writes.
bool PostgresEngine::prepareSession(QSqlDatabase& db, QString* error) const {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET datestyle TO ISO, YMD"))) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QString PostgresEngine::beginStatement() const {
    return QStringLiteral("BEGIN");
}

QVector<ColumnInfo> PostgresEngine::columns(QSqlDatabase& db, const QString& table) const {
    QVector<ColumnInfo> out;
    QSqlQuery q(db);
    // The last column is the position in the primary key: a key on (cod_empr, num) gives 1 and 2,
    // and any other column gets 0 through COALESCE. lower(?) lets the caller pass the name in any
    // case.
    q.prepare(QStringLiteral(
        "SELECT c.column_name, c.data_type, c.character_maximum_length, c.is_nullable, "
        "       COALESCE((SELECT k.ordinal_position FROM information_schema.table_constraints t "
        "                 JOIN information_schema.key_column_usage k ON k.constraint_name = "
        "t.constraint_name "
        "                  AND k.table_schema = t.table_schema AND k.table_name = t.table_name "
        "                 WHERE t.constraint_type = 'PRIMARY KEY' AND t.table_schema = c.table_schema "
        "                   AND t.table_name = c.table_name AND k.column_name = c.column_name), 0) "
        "FROM information_schema.columns c "
        "WHERE c.table_schema = current_schema() AND c.table_name = lower(?) "
        "ORDER BY c.ordinal_position"));
    q.addBindValue(table);
    if (!q.exec())
        return out;
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString().toLower();
        c.declaredType = q.value(1).toString().toLower();
        // The catalogue holds NULL here for types without a character length, such as integer, and
        // 0 stands for that.
        c.size = q.value(2).isNull() ? 0 : q.value(2).toInt();
        c.notNull = q.value(3).toString() == QLatin1String("NO");
        c.keyPosition = q.value(4).toInt();
        out.push_back(c);
    }
    return out;
}

QStringList PostgresEngine::tables(QSqlDatabase& db) const {
    QStringList out;
    QSqlQuery q(db);
    // The escaped underscore is literal, so only names starting with "ptolvex_" are left out; a
    // table called "ptolvexa" would still be listed.
    if (!q.exec(QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                               "AND table_name NOT LIKE 'ptolvex\\_%'")))
        return out;
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}

QString PostgresEngine::equalsOriginal(const QString& column, const QString& placeholder,
                                       const QString& declaredType) const {
    // contains() is needed because the catalogue spells the type out, as in "timestamp without
    // time zone". A date column is compared as a timestamp too, where a day counts as its
    // midnight.
    if (declaredType.contains(QLatin1String("timestamp")) || declaredType == QLatin1String("date"))
        return QStringLiteral("%1 = CAST(%2 AS timestamp)").arg(column, placeholder);
    if (declaredType.contains(QLatin1String("double")) || declaredType == QLatin1String("real"))
        return QStringLiteral("%1 = CAST(%2 AS double precision)").arg(column, placeholder);
    if (declaredType.contains(QLatin1String("numeric")))
        return QStringLiteral("%1 = CAST(%2 AS numeric)").arg(column, placeholder);
    return QStringLiteral("%1 = %2").arg(column, placeholder);
}

QVariant PostgresEngine::bindValue(const QVariant& value) const {
    // An empty value is bound as a null of string type, which the driver sends as SQL NULL.
    if (!value.isValid() || platform::isNullValue(value))
        return QVariant(QMetaType::fromType<QString>());
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // text, so that the server reads it as a local timestamp whatever its time zone setting
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value;
    }
}

bool PostgresEngine::lockForNumbering(QSqlDatabase& db, const QString& table, const QString& groupKey,
                                      QString* error) const {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"));
    // Table "Facturas" with group "3" locks on "facturas|3". Two keys with the same hash only wait
    // for each other needlessly. The lock ends with the transaction, so the caller must already be
    // inside one.
    q.addBindValue(table.toLower() + QLatin1Char('|') + groupKey);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QString PostgresEngine::accessScript(const DatabaseConfig& config) const {
    QFile f(QStringLiteral(":/appserver/schema/postgresql-access.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString script = QString::fromUtf8(f.readAll());
    // longest names first: "ptolvex_cliente" is not a prefix of another role name, but keep it safe
    for (Role role : {Role::Client, Role::Read, Role::Insert, Role::Update, Role::Delete, Role::Plan}) {
        // The script is written with the role names of a default configuration, and each is
        // replaced by the configured one.
        DatabaseConfig defaults;
        script.replace(roleName(defaults, role), roleName(config, role));
    }
    return script;
}

bool PostgresEngine::isBusy(const QSqlError& error) const {
    // These states are serialization failure, deadlock and lock not available: contention with
    // other transactions, not an error in the statement itself.
    const QString state = error.nativeErrorCode();
    return state == QLatin1String("40001") || state == QLatin1String("40P01") ||
           state == QLatin1String("55P03");
}

} // namespace appserver
