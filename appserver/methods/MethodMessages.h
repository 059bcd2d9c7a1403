// The Spanish user texts of the application server's methods, in one place.
//
// Rules of use: every text a method answers to the user comes from here; placeholders are %1, %2 ...
// filled with QString::arg. Technical detail never goes into these texts.
#pragma once

#include <QString>

namespace appserver::msg {

// log-in and session
inline QString loginFailed() {
    // Does not say which of the two was wrong, since the log-in gives this text for an unknown
    // user as well.
    return QStringLiteral("Usuario o contraseña no válidos.");
}
inline QString loginMissingData() {
    return QStringLiteral("Faltan el usuario o la contraseña para iniciar sesión.");
}
// Takes the number itself, unlike the texts whose placeholders the caller fills: 1 gives the
// singular sentence, 5 gives "5 segundos".
inline QString loginTryLater(int seconds) {
    return seconds == 1
               ? QStringLiteral("Demasiados intentos fallidos; intente de nuevo en 1 segundo")
               : QStringLiteral("Demasiados intentos fallidos; intente de nuevo en %1 segundos").arg(seconds);
}
// Fill with the user first and the program second, in one arg(user, program) call, so that a "%2"
// inside a user name is not replaced by the program.
inline QString programNotGranted() {
    return QStringLiteral("El usuario %1 no tiene permisos para el programa %2.");
}
// The log-in uses this only when the block has no message of its own.
inline QString programBlocked() {
    return QStringLiteral("Acceso bloqueado al programa %1.");
}
inline QString companyNotGranted() {
    return QStringLiteral("El usuario no tiene acceso a la empresa %1.");
}
inline QString notLoggedIn() {
    return QStringLiteral("La sesión no ha iniciado: ingrese primero con usuario y contraseña.");
}
// %1 is the method's name as the client calls it, for instance AsignaEmpresa.
inline QString badArguments() {
    return QStringLiteral("Argumentos no válidos para el método %1.");
}
inline QString badCredentials() {
    return QStringLiteral("Las credenciales enviadas no corresponden al usuario de la sesión.");
}

// settlement
inline QString baseMissingKey() {
    return QStringLiteral(
        "Faltan datos para calcular la base: empresa, empleado y contrato son obligatorios.");
}
// The numbers do not follow the order of the sentence: arguments go in as employee, contract,
// company, though the contract is read first.
inline QString contractMissing() {
    return QStringLiteral("No existe el contrato %2 del empleado %1 en la empresa %3.");
}
inline QString minimumWageMissing() {
    return QStringLiteral("No se ha definido el salario mínimo de la empresa %1.");
}
// The concept comes first and the company second.
inline QString conceptNotParameterised() {
    return QStringLiteral("El concepto %1 no tiene parámetros de incapacidad en la empresa %2.");
}
// Zero is refused too, as the text asks for more than zero; the same holds for the days below.
inline QString baseNotPositive() {
    return QStringLiteral("La base de liquidación debe ser mayor que cero.");
}
inline QString daysNotPositive() {
    return QStringLiteral("El número de días de la incapacidad debe ser mayor que cero.");
}
inline QString startDateMissing() {
    return QStringLiteral("Falta la fecha desde de la incapacidad.");
}
// The quotes make an empty or blank type visible in the message.
inline QString typeUnknown() {
    return QStringLiteral("Tipo de incapacidad no válido: '%1'.");
}

// statements and numbering
inline QString oneStatementOnly() {
    return QStringLiteral("Solo se permite una sentencia por llamada.");
}
// The list of allowed operations is written out here, so it must be changed together with the
// check that uses it.
inline QString statementNotAllowed() {
    return QStringLiteral("Sentencia no permitida: solo se aceptan SELECT, INSERT, UPDATE o DELETE.");
}
inline QString statementProtectedTable() {
    return QStringLiteral("La sentencia no puede modificar la tabla %1.");
}
inline QString rightMissing() {
    return QStringLiteral("El usuario no tiene permiso para la operación %1.");
}
// The expected count comes first, then the received one: arg(3).arg(2) reads as 3 expected, 2
// received.
inline QString parameterCount() {
    return QStringLiteral("La sentencia espera %1 parámetros y recibió %2.");
}
inline QString parameterNotScalar() {
    return QStringLiteral("El parámetro %1 no admite ese valor: se espera un solo valor.");
}
inline QString parameterUnassigned() {
    return QStringLiteral("Falta el valor del parámetro %1.");
}
// Tells the user that nothing was applied, so it fits only where the statement has been undone or
// not run.
inline QString auditNotWritten() {
    return QStringLiteral("No se pudo escribir la pista de auditoría: la sentencia no se aplicó.");
}
inline QString auditOperationMismatch() {
    return QStringLiteral("La pista de auditoría no corresponde a la operación de la sentencia.");
}
// Leaves out the engine's error, which mustRun() in the log-in methods passes on separately as
// detail.
inline QString statementFailed() {
    return QStringLiteral("La base de datos rechazó la sentencia.");
}
// The name is shown as the client sent it, trimmed by Generic; the quotes make an empty one
// visible.
inline QString remoteFunctionUnknown() {
    return QStringLiteral("La función remota '%1' no existe.");
}

} // namespace appserver::msg
