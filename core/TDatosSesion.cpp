/*
 * Holds one set of login and server values for the whole module. storeLoginValues() copies the
 * parameters, reduces the condition, then takes over the server identities and splits the version
 * text. A later call overwrites the whole set.
 */
#include "core/TDatosSesion.h"

#include "core/DepurarCondicion.h"
#include "core/ServerIdentitySettings.h"

TDatosSesion& TDatosSesion::instance() {
    static TDatosSesion values;
    return values;
}

void TDatosSesion::storeLoginValues(const QString& protocolo, const QString& loginValor0,
                                    const QString& hostServidor, const QString& hostUsuario,
                                    const QString& hostAux, const QString& permisos, const QString& condicion,
                                    const QString& versionYFecha) {
    gStHostServidor = hostServidor;
    gStHostUsuario = hostUsuario;
    gStHostAux = hostAux;
    gStPermisos = permisos;
    gStCondicion = condicion;
    gStLoginValor0 = loginValor0;
    // A condition of blanks only is kept as it came: the set-up tests the trimmed text.
    if (!gStCondicion.trimmed().isEmpty())
        gStCondicion = DepurarCondicion(gStCondicion);
    gStProtocolo = protocolo;
    storeServerIdentities();
    storeClientVersion(versionYFecha);
}

void TDatosSesion::storeServerIdentities() {
    const ServerIdentitySettings& ids = ServerIdentitySettings::current();
    gStServerGUID = ids.serverGUID;
    gStServerName = ids.serverName;
    gStServerGUIDNet = ids.serverGUIDNet;
    gStServerNameNet = ids.serverNameNet;
    gStPublicKeyToken = ids.publicKeyToken;
}

void TDatosSesion::storeClientVersion(const QString& versionYFecha) {
    // Only the first ";" separates: "5.2;A;B" gives version "5.2" and date "A;B".
    const qsizetype separator = versionYFecha.indexOf(QLatin1Char(';'));
    if (separator < 0) {
        gStVersionCliente = versionYFecha;
        // Emptied so that the date of an earlier login does not stay beside the new version.
        gStFechaCliente.clear();
        return;
    }
    gStVersionCliente = versionYFecha.left(separator);
    gStFechaCliente = versionYFecha.mid(separator + 1);
}

// Assigning a fresh object also resets fields added later, with no extra line here.
void TDatosSesion::clear() {
    *this = TDatosSesion();
}
