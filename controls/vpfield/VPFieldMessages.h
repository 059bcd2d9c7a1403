// The Spanish user texts of the field picker, in one place.
//
// Rules of use: every text the picker shows comes from here; tests compare against these functions.
// A CR inside a text is the single carriage-return character, shown as a line break by the dialogs.
#pragma once

#include <QString>

namespace controls::vpfieldmsg {

//! The caption a new picker gives the lookup dialog.
inline QString tituloInicial() {
    return QStringLiteral(" Lista de Valores ");
}

//! DataBaseName is blank.
inline QString faltaBaseDatos(const QString& name) {
    return QStringLiteral(" Error pendiente definir nombre de base de datos en [") + name +
           QStringLiteral("]");
}
//! No destination dataset.
inline QString faltaQueryDestino(const QString& name) {
    return QStringLiteral(" Error pendiente definir query destino en [") + name + QStringLiteral("]");
}
//! Variables and Destino have different line counts.
inline QString conteoDistinto(const QString& name) {
    return QStringLiteral(" Error en parametrización de componente [") + name +
           QStringLiteral("] número de campos en variables y destino deben ser iguales ");
}
//! Variables and Destino are both empty.
inline QString camposNoDefinidos(const QString& name) {
    return QStringLiteral(" Error en parametrización de componente [") + name +
           QStringLiteral("] campos en variables y destino no definidos ");
}
//! A Destino line names no field of the destination dataset.
inline QString campoNoEncontrado(const QString& name, const QString& field, const QString& dataSetName) {
    return QStringLiteral(" Error en parametrización de componente [") + name + QStringLiteral("] ") + u'\r' +
           QStringLiteral(" el campo [") + field + QStringLiteral("] no fue encontrado en query [") +
           dataSetName + QStringLiteral("]");
}
//! AliasField holds a point.
inline QString aliasConPunto(const QString& name) {
    return QStringLiteral(" Error en parametrización de componente [") + name + QStringLiteral("] ") + u'\r' +
           QStringLiteral(" caracter [.] no valido en propiedad [AliasName] ");
}
//! More validated pickers than slots.
inline QString maximoComponentes(int maximum) {
    return QStringLiteral(" Error se ha superado el máximo número ") + u'\r' +
           QStringLiteral(" de componentes lupa por aplicación [") + QString::number(maximum) +
           QStringLiteral("]");
}
//! A typed value the lookup statement does not find.
inline QString valorNoValido(const QString& displayLabel) {
    return QStringLiteral(" Valor para campo [") + displayLabel + QStringLiteral("] no valido ");
}
//! LookUpField names no column of the lookup result.
inline QString lookUpFieldNoEncontrado(const QString& name, const QString& lookUpField) {
    return QStringLiteral(" Error de parametrización de componente [") + name +
           QStringLiteral("] campo LookUpField [") + lookUpField +
           QStringLiteral("] no encontrado en query de consulta ");
}
//! A picker checks a typed value but has no connection to the application server.
inline QString sinServidor(const QString& name) {
    return QStringLiteral(" Error en parametrización de componente [") + name +
           QStringLiteral("] no tiene conexión con el servidor de aplicaciones ");
}

} // namespace controls::vpfieldmsg
