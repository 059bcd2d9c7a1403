// The user texts of the client connection (Spanish, word for word as shown).
//
// Rules of use: every text the connection raises comes from here; %1, %2 are filled with arg().
#pragma once

#include <QString>

namespace platform::remote_messages {

//! The server at host:port could not be reached.
inline QString cannotConnect() { return QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1:%2"); }
//! A call was made while not connected.
inline QString notConnected() { return QStringLiteral("No hay conexión con el servidor de aplicaciones"); }
//! The connection broke during a call.
inline QString connectionLost() { return QStringLiteral("Se perdió la conexión con el servidor de aplicaciones (%1)"); }
//! No reply in time.
inline QString timedOut() { return QStringLiteral("El servidor de aplicaciones no respondió a tiempo (%1)"); }
//! The reply does not follow the protocol.
inline QString badReply() { return QStringLiteral("Respuesta inválida del servidor de aplicaciones (%1)"); }

} // namespace platform::remote_messages
