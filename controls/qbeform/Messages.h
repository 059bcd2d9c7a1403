// The Spanish user texts and fixed captions of the query-by-example form, in one place.
//
// Rules of use: every text the form shows comes from here; tests compare against these functions.
#pragma once

#include <QString>
#include <QStringList>

namespace controls::qbeform::msg {

//! The form's caption.
inline QString caption() {
    return QStringLiteral("VELMOR QBE - Query by Example Ver 20.0.2.1");
}
//! Accepting with no expression while the button restricts the query.
inline QString queryRestringido() {
    return QStringLiteral("Query Restringido a Filtrar Siempre");
}
//! Accepting with no expression and no extra filter.
inline QString consultaTodos() {
    return QStringLiteral("Consulta Todos los Registros ?");
}
//! The field grid's headers.
inline QStringList fieldHeaders() {
    return {QStringLiteral("DESCRIPCION"), QStringLiteral("EXPRESION QBE"), QStringLiteral("TIPO"),
            QStringLiteral("CAMPO")};
}
//! The extra grids' headers.
inline QStringList extraHeaders() {
    return {QStringLiteral("DESCRIPCION"), QStringLiteral("EXPRESION QBE")};
}
//! The labels of the contract grid, rows 1 to 20.
inline QStringList contractLabels() {
    return {QStringLiteral("Cargo"),
            QStringLiteral("Centro de Costo"),
            QStringLiteral("Centro de Trabajo"),
            QStringLiteral("Area de Riesgo"),
            QStringLiteral("Grupo de Prototipos"),
            QStringLiteral("Clase de Nómina"),
            QStringLiteral("Tipo de Contrato"),
            QStringLiteral("Tipo de Salario"),
            QStringLiteral("Forma de Pago"),
            QStringLiteral("Arbol"),
            QStringLiteral("Identificador de Arbol"),
            QStringLiteral("Código Nivel 1"),
            QStringLiteral("Código Nivel 2"),
            QStringLiteral("Código Nivel 3"),
            QStringLiteral("Código Nivel 4"),
            QStringLiteral("Código Nivel 5"),
            QStringLiteral("Código Nivel 6"),
            QStringLiteral("Código Nivel 7"),
            QStringLiteral("Dependencia"),
            QStringLiteral("Fecha de Contrato")};
}
//! The labels of the employee grid, rows 1 to 8.
inline QStringList employeeLabels() {
    return {QStringLiteral("Nombres"),
            QStringLiteral("Apellidos"),
            QStringLiteral("Tipo de Documento"),
            QStringLiteral("Código Interno"),
            QStringLiteral("Sexo"),
            QStringLiteral("Nacionalidad"),
            QStringLiteral("Fecha de Nacimiento"),
            QStringLiteral("Estado Civil")};
}
//! The operator combo's syntaxes, item k for operator k.
inline QStringList operatorSyntaxes() {
    return {QStringLiteral("x=y"),
            QStringLiteral("x<>y"),
            QStringLiteral("x >y"),
            QStringLiteral("x>= y"),
            QStringLiteral("x< y"),
            QStringLiteral("x<= y"),
            QStringLiteral("IS NULL"),
            QStringLiteral("IS NOT NULL"),
            QStringLiteral("x IN (a,b,c ... )"),
            QStringLiteral("x between a and b"),
            QStringLiteral("x not between a and b"),
            QStringLiteral("x=y or x=z"),
            QStringLiteral("expr()"),
            QStringLiteral("x=y AND x=z")};
}
//! The operator popup's syntaxes, written with blanks around the operators.
inline QStringList operatorPopupSyntaxes() {
    return {QStringLiteral("x = y"),
            QStringLiteral("x <> y"),
            QStringLiteral("x > y"),
            QStringLiteral("x >= y"),
            QStringLiteral("x < y"),
            QStringLiteral("x <= y"),
            QStringLiteral("IS NULL"),
            QStringLiteral("IS NOT NULL"),
            QStringLiteral("x IN (a,b,c ... )"),
            QStringLiteral("x between a and b"),
            QStringLiteral("x not between a and b"),
            QStringLiteral("x = y or x = z"),
            QStringLiteral("expr()"),
            QStringLiteral("x = y AND x = z")};
}
//! The operator combo's labels.
inline QStringList operatorLabels() {
    return {QStringLiteral("Igual"),         QStringLiteral("No Igual"),
            QStringLiteral("Mayor que"),     QStringLiteral("Mayor o Igual que"),
            QStringLiteral("Menor que"),     QStringLiteral("Menor o Igual que"),
            QStringLiteral("Nulo"),          QStringLiteral("No Nulo"),
            QStringLiteral("Incluido en"),   QStringLiteral("Entre"),
            QStringLiteral("No este entre"), QStringLiteral("o"),
            QStringLiteral("Expresion"),     QStringLiteral("y")};
}
//! The codes the operators insert.
inline QStringList operatorCodes() {
    return {QStringLiteral("="),
            QStringLiteral("<>"),
            QStringLiteral(">"),
            QStringLiteral(">= "),
            QStringLiteral("< "),
            QStringLiteral("<= "),
            QStringLiteral("IS NULL"),
            QStringLiteral("IS NOT NULL"),
            QStringLiteral("IN ( ) "),
            QStringLiteral("between    and"),
            QStringLiteral("not between   and"),
            QStringLiteral(" or "),
            QStringLiteral("EXPR( )"),
            QStringLiteral(" and ")};
}
//! The date formats of the popup's "Formato Fecha" submenu.
inline QStringList dateFormats() {
    return {QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd/mm/yyyy"),  QStringLiteral("yyyy/mm/dd"),
            QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy/mmm/dd"), QStringLiteral("yyyy-mmm-dd"),
            QStringLiteral("yyyymmdd"),   QStringLiteral("yyyyddmm")};
}
//! A saved query that could not be written.
inline QString consultaNoGuardada(const QString& name) {
    return QStringLiteral("No fue posible guardar la consulta ") + name + u'.';
}
//! A saved query that could not be renamed.
inline QString consultaNoRenombrada(const QString& name) {
    return QStringLiteral("No fue posible renombrar la consulta ") + name + u'.';
}
//! The title of the form's message boxes: none (a blank, so that the box is not titled with the
//! application's name).
inline QString noCaption() {
    return QStringLiteral(" ");
}
//! The help button's hint.
inline QString ayudaHint() {
    return QStringLiteral("Ayuda Acerca de QBE");
}
//! The caption over the sort fields.
inline QString camposOrdenamiento() {
    return QStringLiteral("Campos Ordenamiento");
}
//! The field grid's hint.
inline QString gridHint() {
    return QStringLiteral("Indique aquí las condiciones o filtros para realizar la consulta");
}

} // namespace controls::qbeform::msg
