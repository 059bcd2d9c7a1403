// Checks of statements that come from clients: one statement only, read only, and which table it reads.
//
// Rules of use: the checks look at the statement's words outside quoted text and comments; they
// refuse rather than guess (a write keyword anywhere refuses the statement).
#pragma once

#include <QString>

namespace appserver {

class StatementCheck {
public:
    //! Why a statement is refused.
    enum class Verdict { Ok, Empty, Batch, NotRead };
    //! Checks that sql is exactly one SELECT or WITH statement that writes nothing.
    [[nodiscard]] static Verdict checkRead(const QString& sql);
    //! The one table a statement reads (upper case), or empty when it reads none, several, a
    //! subquery or a join.
    static QString singleTable(const QString& sql);
    //! True when sql names a table only the server may read (the password hashes).
    static bool readsServerOnlyTable(const QString& sql);
    //! True for a table clients may not change through statements set at run time: the users,
    //! their passwords, rights and companies, and the numbering table.
    static bool isServerManagedTable(const QString& table);
};

} // namespace appserver
