/*
 * Keeps the fixed lists of tables that client statements may not reach freely, and works out the
 * company tables from the live schema, which Database::runClient passes to the engine when it
 * opens the client connection.
 */
#include "appserver/ClientAccess.h"

#include "appserver/Database.h"

#include <algorithm>

namespace appserver {

const QStringList& ClientAccess::secretTables() {
    static const QStringList t{QStringLiteral("gn_clave")};
    return t;
}

const QStringList& ClientAccess::serverManagedTables() {
    static const QStringList t{QStringLiteral("gn_clave"), QStringLiteral("gn_usuar"),
                               QStringLiteral("gn_uempr"), QStringLiteral("gn_uprog"),
                               QStringLiteral("gn_cormt")};
    return t;
}

const QStringList& ClientAccess::companyWideTables() {
    static const QStringList t{QStringLiteral("gn_empre")};
    return t;
}

// Names are compared exactly, so tables and columns match only when the engine reports them in
// lower case. One cod_empr column is enough: the table is added once and the scan of its columns
// stops.
QStringList ClientAccess::companyTables(Database& db) {
    QStringList out;
    for (const QString& table : db.tableNames()) {
        if (companyWideTables().contains(table) || table.startsWith(QLatin1String("ptolvex_")))
            continue;
        for (const ColumnInfo& c : db.columns(table)) {
            if (c.name == QLatin1String("cod_empr")) {
                out.push_back(table);
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString ClientAccess::keyword(ClientOperation op) {
    switch (op) {
    case ClientOperation::Select:
        return QStringLiteral("SELECT");
    case ClientOperation::Insert:
        return QStringLiteral("INSERT");
    case ClientOperation::Update:
        return QStringLiteral("UPDATE");
    case ClientOperation::Delete:
        return QStringLiteral("DELETE");
    }
    return {};
}

} // namespace appserver
