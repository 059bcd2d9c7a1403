// The user texts of the module's entry points, date and parameter utilities and host-library calls.
//
// Rules of use: every Spanish text these parts show or raise comes from here, word for word; callers
// format the %1.. placeholders with QString::arg. Texts the system fixes are kept exactly as it writes
// them (including its spelling).
#pragma once

#include <QString>

namespace EntryMessages {

//! Title of the window the host embeds while the incapacity window is not built in.
inline QString placeholderTitle() {
    return QStringLiteral("Incapacidades");
}
//! Text of that window.
inline QString placeholderText() {
    return QStringLiteral("Mantenimiento de incapacidades");
}
//! A text that is not a decimal integer (%1: the text).
inline QString notAnInteger() {
    return QStringLiteral("'%1' no es un valor entero válido");
}
//! A text that is not a number (%1: the text).
inline QString notAFloat() {
    return QStringLiteral("'%1' no es un valor de punto flotante válido");
}
//! A text that is not a date (%1: the text).
inline QString notADate() {
    return QStringLiteral("'%1' no es una fecha válida");
}
//! A year, month and day that make no date (%1, %2, %3: year, month, day).
inline QString invalidDate() {
    return QStringLiteral("Argumento inválido para codificar la fecha: %1-%2-%3");
}
//! SumaAFecha with an unknown unit.
inline QString invalidTimeUnit() {
    return QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");
}
//! An input parameter without a value (%1: 1-based position, %2: the dataset's name).
inline QString parameterNotAssigned() {
    return QStringLiteral("No se ha asignado el parámetro %1 de la consulta %2");
}

//! XoqParams cannot be loaded before a web link opens (two lines).
inline QString paramsLibraryMissing() {
    return QStringLiteral(
        "No ha sido posible encontrar la librería de parámetros Velmor Sarnith: XoqParams.dll\r"
        "Verifique con el administrador del sistema por favor.");
}
//! The value handed to SetParams just before a web link opens.
inline QString paramsWebLinkValue() {
    return QStringLiteral("Velmor by Sarnith V14.0");
}
//! XoqError cannot be loaded.
inline QString errorLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería de Errores: XoqError.dll.");
}
//! XoqManRepo cannot be loaded.
inline QString reportsLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería de Reportes: XoqManRepo.dll.");
}
//! XoqrGrafica cannot be loaded.
inline QString graphsLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería Gráficos: XoqrGrafica.dll.");
}
//! XoqCorreo cannot be loaded.
inline QString mailLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería de Correos: XoqCorreo.dll.");
}
//! XoqDReport cannot be loaded.
inline QString dynamicReportsLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería de reportes dinámicos: XoqDReport.dll.");
}
//! XoqGnFunci cannot be loaded.
inline QString wordMergeLibraryMissing() {
    return QStringLiteral("No se ha sido posible cargar la librería Combinación con Word: XoqGnFunci.dll.");
}
//! xoqsrlocal cannot be loaded.
inline QString updateLibraryMissing() {
    return QStringLiteral(
        "No fue posible cargar la Librería de Actualización de Programas Velmor 12.6: xoqsrlocal.dll");
}

} // namespace EntryMessages
