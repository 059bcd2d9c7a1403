// The statement and numbering methods: EjecutarSQL and GenerarRMT.
//
// Rules of use: registered by SqlMethods.cpp, for logged-in sessions only. EjecutarSQL runs exactly
// one SELECT, INSERT, UPDATE or DELETE whose named parameters take, in order of first use, the
// values that follow the statement in the input array; the session's rights string must grant the
// operation (a DELETE without FROM gets it): browse for SELECT, insert for INSERT, group update in one
// statement for UPDATE, group delete in one statement for DELETE. The user, company and rights tables are
// never written this way. GenerarRMT hands out the next number of a table's column, kept in GN_CORMT, inside
// its own transaction (safe with concurrent callers on both engines).
#pragma once

#include <QVariant>
#include <QVariantList>

namespace appserver {

class Session;
class Database;

class SqlMethods {
public:
    //! EjecutarSQL(var In [statement, values...], var Out, var Error): 0 success, 1 failure.
    //! Out: [rows affected] for a write; [row count, rows as arrays, column names] for a SELECT.
    //! An optional fourth argument [operation letter, table] asks for the group audit row in
    //! GN_LOGBO ("D" with a DELETE, "E" with an UPDATE; user, server time and the statement text
    //! are the server's): it is written in the statement's transaction, so both stay or neither.
    static QVariant EjecutarSQL(Session& session, Database& db, QVariantList& args);
    //! GenerarRMT(var [0, table, column]): the next number, -1 on failure.
    static QVariant GenerarRMT(Session& session, Database& db, QVariantList& args);
};

} // namespace appserver
