// The Spanish user texts and fixed captions of the lookup dialog, in one place.
//
// Rules of use: every text the dialog shows comes from here; tests compare against these functions.
#pragma once

#include <QDate>
#include <QString>

namespace lookupmsg {

//! The title list does not match the query's columns.
inline QString faltaTitulos() {
    return QStringLiteral("[Error en TITULOS][Falta definicion de titulos]");
}
//! A blank Variables line (line counted from 1).
inline QString variableVacia(int line) {
    return QStringLiteral("[Error en VARIABLES][Linea (") + QString::number(line) +
           QStringLiteral(") vacia ]");
}
//! A Variables line names no column of the query.
inline QString variableNoExiste(const QString& variable) {
    return QStringLiteral("[Error en VARIABLES][no existe variable <") + variable +
           QStringLiteral("> en Query ]");
}
//! A blank (or missing) Destino line (line counted from 1).
inline QString destinoVacio(int line) {
    return QStringLiteral("[Error en DESTINO][Linea (") + QString::number(line) + QStringLiteral(") vacia ]");
}
//! LookUpField names no column of the query.
inline QString lookUpFieldNoEncontrado(const QString& picker, const QString& lookUpField) {
    return QStringLiteral(" Error de parametrización de componente [") + picker +
           QStringLiteral("] campo LookUpField [") + lookUpField +
           QStringLiteral("] no encontrado en query de consulta ");
}
//! The version label of the brand panel for a date ("Versión 20.0 2020").
inline QString version(const QDate& today) {
    return QStringLiteral("Versión ") + today.toString(QStringLiteral("yy")) + QStringLiteral(".0 ") +
           today.toString(QStringLiteral("yyyy"));
}

//! Captions and labels of the dialog.
inline QString campo() {
    return QStringLiteral("Campo");
}
inline QString busquedaIncremental() {
    return QStringLiteral("Busqueda Incremental");
}
inline QString busquedaPorValor() {
    return QStringLiteral("Busqueda por Valor");
}
inline QString aceptar() {
    return QStringLiteral("Aceptar");
}
inline QString cancelar() {
    return QStringLiteral("Cancelar");
}
inline QString ayuda() {
    return QStringLiteral("Ayuda");
}
inline QString qbeCaption() {
    return QStringLiteral("Query     ");
}
inline QString qbeHint() {
    return QStringLiteral("Query By Example");
}
inline QString acercaDe() {
    return QStringLiteral("Acerca de Velmor");
}
inline QString marca() {
    return QStringLiteral("by Sarnith");
}

} // namespace lookupmsg
