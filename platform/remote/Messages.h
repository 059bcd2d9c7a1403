// The user texts of the client connection (Spanish, word for word as shown).
//
// Rules of use: every text the connection raises comes from here; %1, %2 are filled with arg().
#pragma once

#include <QString>

namespace platform::remote_messages {

//! The server at host:port could not be reached.
inline QString cannotConnect() {
    return QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1:%2");
}
//! A call was made while not connected.
inline QString notConnected() {
    return QStringLiteral("No hay conexión con el servidor de aplicaciones");
}
//! The connection broke during a call.
inline QString connectionLost() {
    return QStringLiteral("Se perdió la conexión con el servidor de aplicaciones (%1)");
}
//! No reply in time.
inline QString timedOut() {
    return QStringLiteral("El servidor de aplicaciones no respondió a tiempo (%1)");
}
//! A connection without TLS to another computer was asked for.
inline QString plainRefused() {
    return QStringLiteral(
        "No se permite conectar sin cifrar (TLS) con el servidor %1: la contraseña viajaría "
        "sin protección por la red. Configure https y el certificado de la autoridad");
}
//! The server's certificate does not chain to the configured authority or does not name the host.
inline QString certificateRefused() {
    return QStringLiteral("No se pudo verificar el certificado del servidor de aplicaciones %1:%2");
}
//! The TLS hand-shake failed.
inline QString tlsFailed() {
    return QStringLiteral("No se pudo establecer la conexión segura (TLS) con %1:%2");
}
//! The reply does not follow the protocol.
inline QString badReply() {
    return QStringLiteral("Respuesta inválida del servidor de aplicaciones (%1)");
}

} // namespace platform::remote_messages
