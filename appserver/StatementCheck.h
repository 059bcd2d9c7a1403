// The table a DtsPTemporal statement changes, and the tables applies never change.
//
// Rules of use: these answer features, not safety: what a client statement may read or write is
// decided by the engine (see Engine::runClient).
#pragma once

#include <QString>

namespace appserver {

class StatementCheck {
public:
    //! The one table a plain read names (upper case), or empty for a join, a subquery or several
    //! tables (see platform::SqlText::singleTable).
    static QString singleTable(const QString& sql);
    //! True for a table clients never change: users, passwords, rights, companies, numbering.
    static bool isServerManagedTable(const QString& table);
};

} // namespace appserver
