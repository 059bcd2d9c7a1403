// The Spanish user texts of the data-aware controls, the navigator and the dialogs, in one place.
//
// Rules of use: every text this folder shows takes it from here; tests compare against these functions.
#pragma once

#include <QString>

namespace platform::uimsg {

//! An exception that carries no message of its own (not a std::exception).
inline QString unknownError() {
    return QStringLiteral("Se produjo un error desconocido");
}
//! The navigator's question before deleting (ConfirmDelete).
inline QString confirmDelete() {
    return QStringLiteral("¿Borrar el registro?");
}
//! Default hints of the navigator buttons, in button order.
inline QString hintFirst() {
    return QStringLiteral("Primer registro");
}
inline QString hintPrior() {
    return QStringLiteral("Registro anterior");
}
inline QString hintNext() {
    return QStringLiteral("Registro siguiente");
}
inline QString hintLast() {
    return QStringLiteral("Último registro");
}
inline QString hintInsert() {
    return QStringLiteral("Insertar registro");
}
inline QString hintDelete() {
    return QStringLiteral("Borrar registro");
}
inline QString hintEdit() {
    return QStringLiteral("Editar registro");
}
inline QString hintPost() {
    return QStringLiteral("Grabar cambios");
}
inline QString hintCancel() {
    return QStringLiteral("Cancelar cambios");
}
inline QString hintRefresh() {
    return QStringLiteral("Refrescar datos");
}
inline QString hintApplyUpdates() {
    return QStringLiteral("Aplicar cambios");
}
inline QString hintCancelUpdates() {
    return QStringLiteral("Cancelar cambios pendientes");
}
//! The picture of an image field cannot be read.
inline QString badImage() {
    return QStringLiteral("El contenido del campo no es una imagen válida");
}
//! A grid column names a field the dataset does not have.
inline QString unknownColumn(const QString& name) {
    return QStringLiteral("La columna '%1' no corresponde a ningún campo").arg(name);
}

} // namespace platform::uimsg
