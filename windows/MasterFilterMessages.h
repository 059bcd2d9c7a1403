// The user texts of the master form's saved filters and audit-date filter, word for word (UTF-8).
#pragma once

#include <QString>

namespace MasterFilterMessages {

//! The saved-filter button's hint.
inline QString ejecutarFiltros() {
    return QStringLiteral("Ejecutar Filtros");
}
//! The audit-date button's hint.
inline QString seleccionarFechaAuditoria() {
    return QStringLiteral("Seleccionar X Fecha Auditoria");
}
//! Leaving a date edit whose text is not a date.
inline QString formatoFechaNoValido() {
    return QStringLiteral("Formato de Fecha no Válido");
}
//! Applying the audit-date filter with a date that does not read.
inline QString formatoFechaNoValidoFiltro() {
    return QStringLiteral("Formato de Fecha no válido");
}
//! Applying the audit-date filter with the start after the end.
inline QString fechasInconsistentes() {
    return QStringLiteral(
        "Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final");
}
//! A filter asked for while no company is chosen.
inline QString sinEmpresaFiltro() {
    return QStringLiteral("Seleccione una empresa antes de filtrar los registros.");
}
//! A saved filter whose name would leave its folder, or that cannot be read.
inline QString filtroNoValido(const QString& name) {
    return QStringLiteral("El filtro guardado \"%1\" no es válido.").arg(name);
}

} // namespace MasterFilterMessages
