// The Spanish user texts and fixed captions of the suite's controls, in one place.
//
// Rules of use: every text a control shows or raises comes from here; tests compare against these
// functions, never against a copy of the text.
#pragma once

#include <QString>
#include <QStringList>

namespace controls::msg {

//! The data-bound code combo set to the simple style while its data source is fixed.
inline QString valorNoAsignado() { return QStringLiteral("Valor no asignado"); }

//! The navigator's hints, one per button in the navigator's order (first .. cancel updates).
inline QStringList navigatorHints()
{
    return {QStringLiteral("Primer Registro"), QStringLiteral("Anterior"), QStringLiteral("Siguiente"),
            QStringLiteral("Último Registro"), QStringLiteral("Insertar"), QStringLiteral("Borrar"),
            QStringLiteral("Editar"), QStringLiteral("Aplicar"), QStringLiteral("Cancelar"),
            QStringLiteral("Refrescar"), QStringLiteral("Aplicar Cambios"), QStringLiteral("Cancelar Cambios")};
}

//! The query-by-example button's hint.
inline QString qbeHint() { return QStringLiteral("Query By Example"); }
//! The text of a failed joined query: the server's message, then the statement that failed.
inline QString criterioDeBusqueda(const QString& message, const QString& statement)
{
    return message + u'\r' + QStringLiteral("Criterio de Busqueda :") + u'\r' + statement;
}
//! The button was pressed but no query-by-example form is installed.
inline QString qbeFormMissing() { return QStringLiteral("El formulario de consulta por ejemplo no está disponible."); }
//! A company code that is not a whole number cannot go into the company condition.
inline QString invalidCompanyCode(const QString& code)
{
    return QStringLiteral("El código de empresa '%1' no es válido.").arg(code);
}

//! A query-by-example value that is not a number in a numeric field.
inline QString qbeNotANumber(const QString& field, const QString& text)
{
    return QStringLiteral("El campo %1 solo admite números: \"%2\" no es un número válido.").arg(field, text);
}
//! A query-by-example value that is not a date in a date field.
inline QString qbeNotADate(const QString& field, const QString& text, const QString& format)
{
    return QStringLiteral("El campo %1 solo admite fechas (%3): \"%2\" no es una fecha válida.").arg(field, text, format);
}
//! A query-by-example expression that cannot be read.
inline QString qbeInvalidExpression(const QString& field, const QString& text)
{
    return QStringLiteral("La expresión \"%2\" del campo %1 no es válida.").arg(field, text);
}

} // namespace controls::msg
