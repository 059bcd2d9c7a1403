// The Spanish user texts of the notes button, the notes window and the notes mail, in one place.
#pragma once

#include <QString>

namespace controls::notesmsg {

// Shown when a control has no dataset to work with; the wording is user-visible text, so it is
// kept exactly as it stands.
inline QString dataSetNoAsignado() {
    return QStringLiteral("La propiedad DataSet no ha sido asiganda.");
}
inline QString faltaFechaAlerta() {
    return QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!");
}
inline QString faltaPrioridad() {
    return QStringLiteral("No Existe Prioridad de Alerta!!");
}
inline QString faltaTema() {
    return QStringLiteral("No Existe Tema/Objeto de NOTA/ALERTA!!!");
}
inline QString deseaEliminar() {
    return QStringLiteral("Desea Eliminar el Registro?");
}
// The CR LF puts the question on its own line in the message box. Answering anything but yes there
// stops the deletion of the note.
inline QString notaConArchivos() {
    return QStringLiteral(
        "La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?");
}
inline QString existenDetallesCorreo() {
    return QStringLiteral("Existen detalles de correo que deben ser eliminados antes de eliminar la nota.");
}
inline QString existenArchivos() {
    return QStringLiteral(
        "Existen archivos asociados a la nota que deben ser eliminados antes de continuar.");
}
inline QString archivoAAdicionar() {
    return QStringLiteral("Archivo a Adicionar");
}
// A prefix ending in a space: chooseFile appends the exception's text directly after it.
inline QString errorEspecificacionArchivo() {
    return QStringLiteral("Error al Eliminar la Especificación del Archivo: ");
}
inline QString errorAbrirArchivo() {
    return QStringLiteral("Error al Abrir el Archivo: ");
}
inline QString notasVelmorHcm() {
    return QStringLiteral("Notas Velmor HCM");
}
inline QString nota() {
    return QStringLiteral("Nota");
}

// the mail
inline QString imposibleConectar(const QString& host, const QString& reason) {
    // The host stands between quotes and a single CR parts it from the reason: host "h1" and
    // reason "timeout" give Imposible conectar con el servidor "h1", then timeout on the next
    // line.
    return QStringLiteral("Imposible conectar con el servidor \"") + host + QStringLiteral("\"\r") + reason;
}
// Class name and reason are joined by a colon and a space, after a CR LF, so "ESmtpError" and "x"
// end the text as "ESmtpError: x".
inline QString errorEnviando(const QString& className, const QString& reason) {
    return QStringLiteral("Error enviando correo electrónico. \r\n") + className + QStringLiteral(": ") +
           reason;
}
//! The class name shown for a failed sending.
inline QString smtpErrorClass() {
    return QStringLiteral("ESmtpError");
}
// Used for the Refused result. It names the ini key that governs the case, so the user can pass it
// on to whoever keeps the settings.
inline QString autenticacionSinTls(const QString& host) {
    return QStringLiteral("El servidor de correo \"") + host +
           QStringLiteral("\" no usa TLS: la contraseña del buzón no se envía sin cifrar (clave "
                          "PERMITIRSINTLS de [CORREO]).");
}
inline QString sinBuzon(const QString& user) {
    return QStringLiteral("El usuario ") + user +
           QStringLiteral(" no tiene buzón de correo: la nota no se envió por correo.");
}
// Not shown alone: PEnviarCorreo passes it to errorEnviando as the reason.
inline QString sinDestinatario(const QString& user) {
    return QStringLiteral("El usuario alterno ") + user + QStringLiteral(" no tiene buzón de correo.");
}

} // namespace controls::notesmsg
