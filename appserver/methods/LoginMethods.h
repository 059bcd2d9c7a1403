// The log-in and session methods: ProgramLogin, Set_Appserver, AsignaEmpresa, ActualizarSalidas.
//
// Rules of use: registered by LoginMethods.cpp; the handlers follow MethodRegistry::Handler. A log-in
// checks the user of GN_USUAR and the password against its hash in GN_CLAVE, answers the companies of
// GN_UEMPR and the rights string built from GN_UPROG for the program; a blocked access answers
// success with the blocked flag and message, and leaves the session unauthenticated. Failed log-ins
// make later ones wait (the server's LoginThrottle, by address and by user at that address): an
// attempt within the wait is refused without checking the password, with the seconds to wait. The
// input travels back without the password; the session keeps only a keyed digest of it.
#pragma once

#include <QVariant>
#include <QVariantList>

namespace appserver {

class Session;
class Database;

class LoginMethods {
public:
    //! ProgramLogin(var In[8], var Out[14], var Error): 0 success, 1 failure with Error set.
    static QVariant ProgramLogin(Session& session, Database& db, QVariantList& args);
    //! Set_Appserver(var protocol, var host): kept in the session.
    static QVariant Set_Appserver(Session& session, Database& db, QVariantList& args);
    //! AsignaEmpresa(var [company]): the session's current company; refused for a company not granted.
    static QVariant AsignaEmpresa(Session& session, Database& db, QVariantList& args);
    //! ActualizarSalidas(var program code): the program is left; nothing to answer.
    static QVariant ActualizarSalidas(Session& session, Database& db, QVariantList& args);

    //! The short date format the log-in answers (the client's notation: d, m, y).
    static QString shortDateFormat() { return QStringLiteral("dd/mm/yyyy"); }
    //! The server version the log-in answers.
    static QString serverVersion() { return QStringLiteral("1.0"); }
};

} // namespace appserver
