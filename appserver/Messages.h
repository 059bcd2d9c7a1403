// The user texts of the application server's framework (Spanish, as the client shows them).
//
// Rules of use: every error reply and per-record error of the framework takes its message from
// here; %1, %2 are filled with arg(). Methods keep their own texts in their own catalogue.
#pragma once

#include <QString>

namespace appserver::messages {

inline QString badJson() {
    return QStringLiteral("La solicitud no es un JSON válido");
}
inline QString badField() {
    return QStringLiteral("La solicitud tiene un campo inválido: %1");
}
inline QString tooLarge() {
    return QStringLiteral("La solicitud supera el tamaño permitido");
}
inline QString unknownCall() {
    return QStringLiteral("Llamada desconocida al servidor de aplicaciones: %1");
}
inline QString noSession() {
    return QStringLiteral("La sesión no es válida o expiró; vuelva a conectarse");
}
// Fill both placeholders with one arg(a, b) call: chained calls search the text already filled, so
// a first value that itself holds "%2" would be replaced by the second.
inline QString identityRefused() {
    return QStringLiteral("El servidor de aplicaciones no atiende %1 %2");
}
// getRecords() throws it with the kRights code, before it looks at the statement, when the
// provider requires a log-in and the session is not authenticated.
inline QString notLoggedIn() {
    return QStringLiteral("Debe iniciar sesión antes de usar el servidor de aplicaciones");
}
inline QString unknownProvider() {
    return QStringLiteral("El proveedor %1 no existe en el servidor de aplicaciones");
}
inline QString unknownMethod() {
    return QStringLiteral("El método %1 no existe en el servidor de aplicaciones");
}
inline QString unknownProperty() {
    return QStringLiteral("La propiedad %1 no existe en el servidor de aplicaciones");
}
inline QString propertyNotBoolean() {
    return QStringLiteral("La propiedad %1 solo admite un valor lógico");
}
// Thrown by statementFor() when the provider has no fixed statement and the command text is empty
// or only white space; %1 is the provider's name.
inline QString emptyStatement() {
    return QStringLiteral("El proveedor %1 no tiene sentencia");
}
// getRecords() tests for a batch before the refused status, so a text with several statements gets
// this precise reason and not statementRefused().
inline QString batchRefused() {
    return QStringLiteral("Solo se permite una sentencia por consulta");
}
// The answer when the engine refuses a statement without naming a protected table; when it names
// one, getRecords() sends serverOnlyTable().
inline QString statementRefused() {
    return QStringLiteral(
        "Sentencia no permitida: solo se admite una consulta de lectura de los datos del usuario");
}
inline QString writeRefused() {
    return QStringLiteral("Solo se permiten consultas de lectura (SELECT)");
}
// bindParameters() gets here only for a parameter that has a value, because an absent or
// unassigned one is reported first through missingParameter().
inline QString parameterNotScalar() {
    return QStringLiteral("El parámetro %1 no admite ese valor: se espera un solo valor");
}
// Covers two cases of bindParameters(): no parameter has the placeholder's name, or one has it but
// its value is unassigned.
inline QString missingParameter() {
    return QStringLiteral("Falta el valor del parámetro %1");
}
inline QString readOnlyProvider() {
    return QStringLiteral("El proveedor %1 no admite cambios");
}
inline QString wrongTable() {
    return QStringLiteral("El proveedor %1 solo admite cambios en la tabla %2");
}
inline QString serverOnlyTable() {
    return QStringLiteral("Esa tabla solo la administra el servidor de aplicaciones");
}
inline QString temporalTable() {
    return QStringLiteral(
        "Los cambios por DtsPTemporal solo se admiten sobre una consulta de una sola tabla");
}
// getRecords() puts the provider's name in %1 and the engine's error in the detail of the
// ServerError, so its user text carries no driver wording.
inline QString databaseError() {
    return QStringLiteral("Error de la base de datos: %1");
}
inline QString internalError() {
    return QStringLiteral("Error interno del servidor de aplicaciones");
}
// Sent when the record writer has stopped, which getRecords() tests before any other outcome of
// the run.
inline QString replyAbandoned() {
    return QStringLiteral("Se interrumpió el envío de los registros: el cliente dejó de recibirlos o el "
                          "servidor de aplicaciones se está deteniendo");
}
// Takes the place of databaseError() when the run reports busy, since trying again may then be
// enough. It has no placeholder, so it is used without arg().
inline QString busy() {
    return QStringLiteral("La base de datos está ocupada; intente de nuevo");
}
// starting the server
inline QString portInUse() {
    return QStringLiteral("El puerto %1 de %2 ya está en uso: ¿hay otro servidor de aplicaciones en marcha?");
}
inline QString cannotListen() {
    return QStringLiteral("No se pudo escuchar en %1:%2: %3");
}
// Quotes three option names that runServerMain() defines; renaming an option there means changing
// this text too.
inline QString plainRefused() {
    return QStringLiteral(
        "No se escucha sin TLS en %1: las contraseñas viajarían sin cifrar por la red. Indique "
        "--tls-cert y --tls-key, o --allow-plain si de verdad lo quiere así");
}
inline QString badTls() {
    return QStringLiteral("No se pudo cargar el certificado o la llave TLS (%1): %2");
}
inline QString halfTls() {
    return QStringLiteral("Para TLS se necesitan el certificado y la llave");
}
// per record
inline QString recordNotFound() {
    return QStringLiteral("El registro ya no existe: otro usuario lo borró o cambió su llave");
}
inline QString recordChanged() {
    return QStringLiteral("Otro usuario modificó el registro (%1) después de leerlo");
}
// Ends in a colon so that a reason can follow: with reasonDuplicate() it reads "La base de datos
// rechazó el registro: ya existe un registro con la misma llave".
inline QString recordRejected() {
    return QStringLiteral("La base de datos rechazó el registro: %1");
}
// The reasons are fragments, in lower case and without a full stop, because they continue a
// sentence. Keep that form when adding one.
inline QString reasonDuplicate() {
    return QStringLiteral("ya existe un registro con la misma llave");
}
inline QString reasonRequired() {
    return QStringLiteral("falta un valor obligatorio");
}
inline QString reasonForeign() {
    return QStringLiteral("un valor no existe en la tabla relacionada");
}
inline QString reasonInvalid() {
    return QStringLiteral("un valor no es válido");
}
inline QString companyRefused() {
    return QStringLiteral("El usuario no tiene acceso a la empresa %1");
}
inline QString keyMissing() {
    return QStringLiteral("Falta el valor del campo llave %1");
}
// refusals of a whole apply by its rights, companies, originals and integers
inline QString noEditRight() {
    return QStringLiteral("El usuario no tiene permiso para modificar registros");
}
inline QString noInsertRight() {
    return QStringLiteral("El usuario no tiene permiso para agregar registros");
}
inline QString noDeleteRight() {
    return QStringLiteral("El usuario no tiene permiso para borrar registros");
}
// Turns the table down altogether, whereas temporalInsertOnly() is for a table that takes new
// records but no other change.
inline QString temporalTableRefused() {
    return QStringLiteral("El proveedor DtsPTemporal no admite cambios en la tabla %1");
}
inline QString temporalInsertOnly() {
    return QStringLiteral("El proveedor DtsPTemporal solo admite agregar registros en la tabla %1");
}
inline QString originalMissing() {
    return QStringLiteral("Falta el valor original del campo %1");
}
inline QString notAnInteger() {
    return QStringLiteral("El valor del campo %1 no es un entero válido");
}

} // namespace appserver::messages
