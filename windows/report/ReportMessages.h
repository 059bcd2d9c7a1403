// The Spanish texts the master report and the incapacity listings set at run time: the listing's
// title and description, the incapacity-type names of the detail band, the substitution flag and the
// session's short date format shown in the page footer.
//
// Rules of use: the listings and their callers take these texts from here; tests compare against
// these functions, never against a copy.
#pragma once

#include <QString>

namespace reportmsg {

//! Report title of the incapacity listing.
inline QString tituloNomina() {
    return QStringLiteral("NOMINA - REPORTES");
}
//! Description of the incapacity listing.
inline QString descripcionIncapacidades() {
    return QStringLiteral("Reporte de Incapacidades x Empleado");
}
//! Design text of the description label.
inline QString descripcionInforme() {
    return QStringLiteral("Descripcion Informe    ");
}
//! The session's short date format, as the page footer shows it.
inline QString formatoFechaCorta() {
    return QStringLiteral("dd/mm/yyyy");
}
//! The printed name of an incapacity type (tip_inca); empty for any other code.
inline QString tipoIncapacidad(const QString& tipInca) {
    if (tipInca == QLatin1String("LMA"))
        return QStringLiteral("MATERNIDAD");
    if (tipInca == QLatin1String("ATR"))
        return QStringLiteral("ACCIDENTE");
    if (tipInca == QLatin1String("EPR"))
        return QStringLiteral("PROFESIONAL");
    if (tipInca == QLatin1String("IGE"))
        return QStringLiteral("GENERAL");
    if (tipInca == QLatin1String("IGH"))
        return QStringLiteral("HOSPITALARIA");
    return {};
}
//! The employer-substitution flag as printed: "Si" for "S", "No" otherwise (Null included).
inline QString sustitucionPatronal(const QString& susPatr) {
    return susPatr == QLatin1String("S") ? QStringLiteral("Si") : QStringLiteral("No");
}

} // namespace reportmsg
