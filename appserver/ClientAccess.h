// What client statements may reach, in one place: the tables only the server handles and the
// tables whose rows belong to companies.
//
// Rules of use: the engines build their guards from these lists (SQLite's authorizer and
// per-connection views, PostgreSQL's grants and row-security policies, see
// appserver/schema/postgresql-access.sql, which holds the same lists). Names are lower case.
#pragma once

#include <QString>
#include <QStringList>

namespace appserver {

class Database;

//! The operation of a client statement, as the engine reports it.
enum class ClientOperation { Select, Insert, Update, Delete };

class ClientAccess {
public:
    //! Tables no client statement reads or writes: the password hashes.
    static const QStringList& secretTables();
    //! Tables clients may read but never write: users, their companies and rights, the numbering.
    static const QStringList& serverManagedTables();
    //! Tables with a cod_empr column whose rows every user reads whatever its companies (the
    //! company master: its names and countries appear in the log-in and the company picker).
    static const QStringList& companyWideTables();
    //! Every table of the schema whose rows belong to one company: those with a cod_empr column,
    //! but the company-wide ones.
    static QStringList companyTables(Database& db);
    //! The statement keyword of an operation ("SELECT", "INSERT", ...).
    static QString keyword(ClientOperation op);
};

} // namespace appserver
