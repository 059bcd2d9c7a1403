// The user texts of the incapacity's date, day-count, extension, pay-period and payment-flag rules,
// word for word.
//
// Rules of use: every message, question and confirmation these rules raise or show comes from here;
// the texts are the system's own (Spanish, UTF-8) and are not reworded. The three extension texts that
// BeforePost shares (diagnosis, type, group) live in core/incapacity/IncapacityMessages.h.
#pragma once

#include <QString>

namespace daterulesmessages {

// --- start, end, day count, initial and filing dates ------------------------------------------------
//! The start date is later than today.
inline QString fechaDesdeMayorHoy() {
    return QStringLiteral("La Fecha Desde no puede ser mayor a hoy.");
}
//! The start date is later than the end date.
inline QString fechaInicioInconsistente() {
    return QStringLiteral("Fecha de Inicio es inconsistente con la Fecha final de la Incapacidad!!!!");
}
//! An extension starts on or before the end of the earlier incapacity.
inline QString fechaInicioProrroga() {
    return QStringLiteral("Fecha de Inicio de Prorroga Inconsistente Con Liquidaciones Anteriores!!!");
}
//! The start date is later than the payment (initial) date.
inline QString fechaPagoMenorInicial() {
    return QStringLiteral(
        "La fecha de pago de la incapacidad no puede ser menor a la fecha inicial de la misma...");
}
//! No employee chosen yet.
inline QString seleccionarEmpleado() {
    return QStringLiteral("Debe seleccionar el empleado a quien se le va a registrar la incapacidad.");
}
//! The start date is earlier than the employee's hire date.
inline QString fechaInicioIngreso() {
    return QStringLiteral(
        "Fecha de Inicio de incapacidad inconsistente a la Fecha de Ingreso de la persona.");
}
//! No concept chosen yet.
inline QString seleccionarConcepto() {
    return QStringLiteral("Debe seleccionar un concepto por el cual se va a reportar la incapacidad.");
}
//! The paternity-leave calendar has no working day in the range.
inline QString errorCalendario() {
    return QStringLiteral("Error en Definición del Calendario!!!");
}
//! The end date is earlier than the start date.
inline QString fechaFinalInconsistente() {
    return QStringLiteral("Fecha Final es inconsistente con la Fecha Inicial de la Incapacidad!!!!");
}
//! More than 180 days outside organisation mode.
inline QString diasSuperior180() {
    return QStringLiteral("Numero de Días Incapacidad Es Superior a 180!!!");
}
//! The payment date is earlier than the start date.
inline QString fechaPagoMenor() {
    return QStringLiteral("La Fecha de Pago no puede ser menor a la Fecha Inicial.");
}
//! The initial date of an existing (or already paid) incapacity cannot change.
inline QString numeroNoModificable() {
    return QStringLiteral("Numero de Incapacidad No Puede Ser Modificado!!");
}
//! The filing date is earlier than the start date.
inline QString fechaRadicacion() {
    return QStringLiteral("Fecha de Radicacion es inconsistente con la Fecha Inicial de la Incapacidad!!!!");
}

// --- extension indicator and check ------------------------------------------------------------------
//! ind_prga without an employee.
inline QString sinEmpleadoProrroga() {
    return QStringLiteral("No Existe Identificación del Empleado Para Verificar Incapacidades!!!");
}
//! ind_prga without a type.
inline QString sinTipoProrroga() {
    return QStringLiteral("No Existe Tipo de Incapacidad Para Verificar Prorroga de Incapacidad!!!");
}
//! ind_prga without a start date.
inline QString sinFechaProrroga() {
    return QStringLiteral("No Existe Fecha de Inicio de Incapacidad Para Verificar Prorroga!!!");
}
//! No earlier incapacity of the contract to extend.
inline QString sinIncapacidadesProrrogar() {
    return QStringLiteral("No Existen Incapacidades de este tipo para prorrogar para este Empleado!!");
}
//! More than 30 commercial days since the earlier incapacity ended.
inline QString noEsPosibleProrrogar() {
    return QStringLiteral("No Es posible Prorrogar ninguna Incapacidad Para Este Empleado!!!");
}
//! Caption of the 180-day question (with its trailing blank).
inline QString caption180() {
    return QStringLiteral("Incapacidades. ");
}
//! The 180-day question.
inline QString pregunta180() {
    return QStringLiteral("El Empleado pasa mas de los 180 dias. Seguir realizando Pagos? ");
}
//! Caption of the 360-day question.
inline QString caption360() {
    return QStringLiteral("Incapacidades");
}
//! The 360-day question.
inline QString pregunta360() {
    return QStringLiteral("El Empleado pasa mas de los 360 dias. Seguir realizando Pagos?");
}
//! Shown after a yes to the 180- or 360-day question.
inline QString observacionResolucion() {
    return QStringLiteral("Por favor en el campo de observacion colocar la fecha y numero de resolución.");
}
//! PreguntarProrroga: an earlier incapacity could be extended by this one.
inline QString preguntaProrroga() {
    return QStringLiteral(
        "Existe Un Registro Previo de Incapacidad con Características de Prórroga, Desea Incluir "
        "esta incapacidad como prórroga de la anterior ? ");
}

// --- pay period and payment indicator ---------------------------------------------------------------
//! No pay period covers the date.
inline QString periodoNoDefinido() {
    return QStringLiteral("Periodo de Pago no se ha definido. Consulte al Administrador del Sistema!!!");
}
//! The pay period is blocked.
inline QString periodoBloqueado() {
    return QStringLiteral(
        "Periodo de Pago se encuentra bloqueado!!!.Consulte al Administrador del Sistema!!!");
}
//! The per-user window or deadline of the period is missing.
inline QString periodoUsuarioNoParametrizado() {
    return QStringLiteral(
        "El Periodo no ha sido parametrizado en el maestro de Periodos por Usuario - VNmPexus, ó la "
        "Fecha límite para cargue de novedades ya venció…");
}
//! The user's deadline has passed: the payment date moves to nextMonth (short date text).
inline QString fechaPagoSuperaMaxima(const QString& user, const QString& nextMonth) {
    return QStringLiteral(
               "La Fecha de Pago de la incapacidad, supera la fecha máxima, permita para inserciones del "
               "usuario ( ") +
           user + QStringLiteral(" ) en el Cierre de Novedades ( VNmPexus ). !!!.") + QStringLiteral("\r\r") +
           QStringLiteral("Las novedades generadas por esta incapacidad, para este mes se insertarán con "
                          "fecha de pago ") +
           nextMonth + QStringLiteral("; Para ser reconocida en este mismo mes.");
}
//! ind_pago neither "S" nor "N".
inline QString valorNoValido() {
    return QStringLiteral("Valor no es valido para este campo!!!!");
}

// --- auxiliary day and value routines ---------------------------------------------------------------
//! The pay group's calendar has no day from the start date.
inline QString sinCalendarioEmpresa() {
    return QStringLiteral("No Existe Calendario Definido para esta Empresa!!!");
}
//! The calendar ends before the walk is complete.
inline QString sinCalendarioDiasHabiles() {
    return QStringLiteral("No Existe Calendario Definido para Calculo de Días Habiles!!!");
}
//! ValorConcepto could not read the values: followed by CR and the error's message.
inline QString errorValorConcepto(const QString& detail) {
    return QStringLiteral("Error Calculando Valor del Concepto!!!") + QStringLiteral("\r") + detail;
}
//! The server could not hand out the next sequence number of a novelty.
inline QString errorSecuencialConcepto() {
    return QStringLiteral("No fue posible obtener el secuencial de la novedad del concepto!!!");
}
//! The absence row of a vacation could not be written.
inline QString errorActualizarAusentismo() {
    return QStringLiteral("No fue posible actualizar el ausentismo de las vacaciones!!!");
}
//! CalculoBaseExtra failed: followed by CR and the error's message.
inline QString errorBaseExtra(const QString& detail) {
    return QStringLiteral("Error Calculando Base Extra!!!") + QStringLiteral("\r") + detail;
}
//! A routine that reads the server without a window.
inline QString sinConexion() {
    return QStringLiteral("No existe conexión con el servidor de aplicaciones.");
}

} // namespace daterulesmessages
