// The Spanish user texts of the dataset engine, in one place.
//
// Rules of use: every exception the engine raises takes its text from here; callers and tests compare
// against these functions, never against a copy of the text.
#pragma once

#include <QString>

namespace platform::msg {

//! FieldByName of a name the dataset does not have.
inline QString fieldNotFound(const QString& name) {
    return QStringLiteral("Campo '%1' no encontrado").arg(name);
}
//! A field assignment outside edit or insert.
inline QString notEditing() {
    return QStringLiteral("El conjunto de datos no está en modo de edición o inserción");
}
//! A post with a required field empty; label is the field's DisplayLabel.
inline QString fieldRequired(const QString& label) {
    return QStringLiteral("El campo '%1' es obligatorio").arg(label);
}
//! An assignment to a read-only field.
inline QString fieldReadOnly(const QString& label) {
    return QStringLiteral("El campo '%1' no se puede modificar").arg(label);
}
//! An operation that needs an open dataset.
inline QString dataSetClosed() {
    return QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado");
}
//! An operation that needs a closed dataset.
inline QString dataSetOpen() {
    return QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto");
}
//! Delete or similar on an empty dataset.
inline QString dataSetEmpty() {
    return QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío");
}
//! A dataset that cannot be modified.
inline QString dataSetReadOnly() {
    return QStringLiteral("No se puede modificar un conjunto de datos de solo lectura");
}
//! GotoBookmark of a record that is gone or filtered out.
inline QString recordNotFound() {
    return QStringLiteral("Registro no encontrado");
}
//! Two fields with one name.
inline QString duplicateField(const QString& name) {
    return QStringLiteral("Ya existe un campo llamado '%1'").arg(name);
}
//! ParamByName of a name the statement does not have.
inline QString paramNotFound(const QString& name) {
    return QStringLiteral("Parámetro '%1' no encontrado").arg(name);
}
//! Open of a client dataset without provider and data.
inline QString missingProvider() {
    return QStringLiteral("Falta el proveedor de datos o el paquete de datos");
}
//! Refresh with changes not yet applied.
inline QString mustApplyBeforeRefresh() {
    return QStringLiteral("Debe aplicar los cambios antes de refrescar los datos");
}
//! A filter text that does not parse or names an unknown field.
inline QString badFilter(const QString& detail) {
    return QStringLiteral("Expresión de filtro no válida: %1").arg(detail);
}
//! A text that is not a whole number.
inline QString notAnInteger(const QString& text) {
    return QStringLiteral("'%1' no es un valor entero válido").arg(text);
}
//! A text that is not a number.
inline QString notAFloat(const QString& text) {
    return QStringLiteral("'%1' no es un valor numérico válido").arg(text);
}
//! A text that is not a date or date and time.
inline QString notADate(const QString& text) {
    return QStringLiteral("'%1' no es una fecha válida").arg(text);
}
//! A text that is not a Boolean value.
inline QString notABoolean(const QString& text) {
    return QStringLiteral("'%1' no es un valor lógico válido").arg(text);
}
//! Year, month and day that make no date.
inline QString invalidDateParts(int y, int m, int d) {
    return QStringLiteral("Fecha no válida: %1-%2-%3").arg(y).arg(m).arg(d);
}
//! A value of a type the field cannot hold.
inline QString cannotConvert(const QString& label, const QString& typeName) {
    return QStringLiteral("No se puede convertir el valor del campo '%1' a %2").arg(label, typeName);
}
//! A lookup field whose definition is incomplete.
inline QString badLookup(const QString& name) {
    return QStringLiteral("El campo de búsqueda '%1' está mal definido").arg(name);
}
//! A key-field list and a value list of different lengths.
inline QString keyValueCount() {
    return QStringLiteral("El número de valores no coincide con el número de campos clave");
}
//! Persistent fields changed while the dataset is open.
inline QString fieldsWhileOpen() {
    return QStringLiteral("No se pueden definir campos con el conjunto de datos abierto");
}

} // namespace platform::msg
