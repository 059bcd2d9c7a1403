// BuscarPathProgramaArreglo: the link targets of sibling programs, one line per program.
//
// Rules of use: registered by ProgramPathMethods.cpp. The credentials text ("user password
// companyTYPE") must name the session's own user with that user's password; otherwise the call is
// refused; the password is compared with the digest the log-in kept in the session. Each program
// code in double quotes of Programas[0] gives one line: GN_PROGR.rut_prog of
// that program, or an empty line when it has none.
#pragma once

#include <QVariant>
#include <QVariantList>

namespace appserver {

class Session;
class Database;

class ProgramPathMethods {
public:
    //! BuscarPathProgramaArreglo(var Programas, Credenciales, var TipoUsuario, var Usuario, var Salida).
    static QVariant BuscarPathProgramaArreglo(Session& session, Database& db, QVariantList& args);
};

} // namespace appserver
