// The module-wide session values (TDatosSesion: "datos de sesión", session data): the login values the
// host hands to the load export and the identities of the module's two application servers.
//
// Rules of use: there is one set per loaded module, reached through TDatosSesion::instance(). The load
// exports write it (storeLoginValues), the master form's set-up reads it and completes it. New code takes
// the values it needs as parameters instead of reading instance() deep inside helpers, so that tests can
// set them without hidden state. The values are plain: no locking (everything runs on the UI thread).
#pragma once

#include <QString>

class TDatosSesion {
public:
    //! gStProtocolo: global, string, connection protocol ("DCOM" selects the DCOM server identity).
    QString gStProtocolo;
    //! gStLoginValor0: global, string, login value 0, passed unchanged to the server's log-in.
    QString gStLoginValor0;
    //! gStHostServidor: global, string, host of the application server (computer name).
    QString gStHostServidor;
    //! gStHostUsuario: global, string, the application user code the host gave.
    QString gStHostUsuario;
    //! gStHostAux: global, string, the user's password as the host gave it. Never log or show it.
    QString gStHostAux;
    //! gStPermisos: global, string, the rights string (company, user type, nine S/N flags, launcher handle).
    QString gStPermisos;
    //! gStCondicion: global, string, the host condition reduced by DepurarCondicion.
    QString gStCondicion;
    //! gStVersionCliente: global, string, client version (load parameter 9 before its first ";").
    QString gStVersionCliente;
    //! gStFechaCliente: global, string, client date (load parameter 9 after its first ";").
    QString gStFechaCliente;
    //! gStServerGUID: global, string, class identifier of the DCOM application server (braced GUID).
    QString gStServerGUID;
    //! gStServerName: global, string, program identifier of the DCOM application server.
    QString gStServerName;
    //! gStServerGUIDNet: global, string, class identifier of the second (non-DCOM) server.
    QString gStServerGUIDNet;
    //! gStServerNameNet: global, string, program identifier of the second server.
    QString gStServerNameNet;
    //! gStPublicKeyToken: global, string, public-key token of the second server (16 hex digits).
    QString gStPublicKeyToken;

    //! The module's one set of session values.
    static TDatosSesion& instance();

    //! Stores load parameters 2 to 9 as the load export does (steps 1 to 5): condition reduced when
    //! not blank, built-in server identities, parameter 9 split into version and date.
    void storeLoginValues(const QString& protocolo, const QString& loginValor0, const QString& hostServidor,
                          const QString& hostUsuario, const QString& hostAux, const QString& permisos,
                          const QString& condicion, const QString& versionYFecha);
    //! Copies the five built-in server identities (ServerIdentitySettings) into this set.
    void storeServerIdentities();
    //! Splits parameter 9 at its first ";" into gStVersionCliente and gStFechaCliente (empty without ";").
    void storeClientVersion(const QString& versionYFecha);
    //! Clears every value (a fresh module).
    void clear();
};
