/*
 * Forwards table questions to SqlText and ClientAccess.
 */
#include "appserver/StatementCheck.h"

#include "appserver/ClientAccess.h"
#include "platform/sql/SqlText.h"

namespace appserver {

QString StatementCheck::singleTable(const QString& sql) {
    return platform::SqlText::singleTable(sql);
}

bool StatementCheck::isServerManagedTable(const QString& table) {
    // Trimmed and lowered before the lookup, so " GN_CLAVE " is sought as "gn_clave".
    return ClientAccess::serverManagedTables().contains(table.trimmed().toLower());
}

} // namespace appserver
