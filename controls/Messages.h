// The Spanish user texts and fixed captions of the suite's controls, in one place.
//
// Rules of use: every text a control shows or raises comes from here; tests compare against these
// functions, never against a copy of the text.
#pragma once

#include <QString>
#include <QStringList>

namespace controls::msg {

//! The data-bound code combo set to the simple style while its data source is fixed.
inline QString valorNoAsignado() {
    return QStringLiteral("Valor no asignado");
}

//! The navigator's hints, one per button in the navigator's order (first .. cancel updates).
inline QStringList navigatorHints() {
    return {QStringLiteral("Primer Registro"), QStringLiteral("Anterior"),
            QStringLiteral("Siguiente"),       QStringLiteral("Último Registro"),
            QStringLiteral("Insertar"),        QStringLiteral("Borrar"),
            QStringLiteral("Editar"),          QStringLiteral("Aplicar"),
            QStringLiteral("Cancelar"),        QStringLiteral("Refrescar"),
            QStringLiteral("Aplicar Cambios"), QStringLiteral("Cancelar Cambios")};
}

//! The query-by-example button's hint.
inline QString qbeHint() {
    return QStringLiteral("Query By Example");
}
//! The text of a failed joined query: the server's message, then the statement that failed.
inline QString criterioDeBusqueda(const QString& message, const QString& statement) {
    return message + u'\r' + QStringLiteral("Criterio de Busqueda :") + u'\r' + statement;
}
//! The button was pressed but no query-by-example form is installed.
inline QString qbeFormMissing() {
    return QStringLiteral("El formulario de consulta por ejemplo no está disponible.");
}
//! A company code that is not a whole number cannot go into the company condition.
inline QString invalidCompanyCode(const QString& code) {
    return QStringLiteral("El código de empresa '%1' no es válido.").arg(code);
}

//! A query-by-example value that is not a number in a numeric field.
inline QString qbeNotANumber(const QString& field, const QString& text) {
    return QStringLiteral("El campo %1 solo admite números: \"%2\" no es un número válido.").arg(field, text);
}
//! A query-by-example value that is not a date in a date field.
inline QString qbeNotADate(const QString& field, const QString& text, const QString& format) {
    return QStringLiteral("El campo %1 solo admite fechas (%3): \"%2\" no es una fecha válida.")
        .arg(field, text, format);
}
//! A query-by-example expression that cannot be read.
inline QString qbeInvalidExpression(const QString& field, const QString& text) {
    return QStringLiteral("La expresión \"%2\" del campo %1 no es válida.").arg(field, text);
}

// --- exports (controls/export) -------------------------------------------------------------------
//! The Excel exporter has no dataset.
inline QString exportSinDataset() {
    return QStringLiteral("Propiedad Dataset no ha sido asignada.");
}
//! The Excel exporter has no field to write.
inline QString exportSinCampos() {
    return QStringLiteral("Los campos a Exportar no han sido asignados.");
}
//! The dataset holds no record.
inline QString exportSinRegistros() {
    return QStringLiteral("La consulta no contiene registros para exportar.");
}
//! A chosen field is binary.
inline QString exportCamposBinarios() {
    return QStringLiteral("La consulta tiene campos Binarios los cuales no pueden ser exportados a MS "
                          "Excel.\rValide por favor.");
}
//! Prefix of every failure of an Excel export after its checks.
inline QString exportErrorPrefijo() {
    return QStringLiteral("Se produjo un error durante la exportación: ");
}
//! More columns than a sheet holds.
inline QString exportMaxColumnas(int maxColumns) {
    return QStringLiteral("El número máximo de columnas (%1) ha sido alcanzado.").arg(maxColumns);
}
//! More records than a sheet holds.
inline QString exportMaxRegistros() {
    return QStringLiteral("Se ha sobrepasado la cantidad de registros permitidos para la versión de Excel.");
}
//! The workbook was written (text-cell mode).
inline QString exportExcelGenerado() {
    return QStringLiteral("Se ha generado el archivo Excel correctamente.\rValide por favor.");
}
//! The wait box's message while a workbook is written.
inline QString esperaExcel() {
    return QStringLiteral("Exportando a Excel, espere por favor.");
}
//! The wait box's message while a database file is written.
inline QString esperaBaseDatos() {
    return QStringLiteral("Exportando a base de datos SQLite, espere por favor.");
}
//! The wait box's caption and its cancel button.
inline QString esperaCaption() {
    return QStringLiteral("Procesando");
}
inline QString esperaCancelar() {
    return QStringLiteral("&Cancelar");
}
//! The save dialog of a workbook: title, filter, extension.
inline QString excelDialogoTitulo() {
    return QStringLiteral("Guardar Como");
}
inline QString excelDialogoFiltro() {
    return QStringLiteral("Libro de Excel (*.xlsx)");
}
//! The save dialog of a database file: title, filter, extension.
inline QString baseDatosDialogoTitulo() {
    return QStringLiteral("Guardar Como");
}
inline QString baseDatosDialogoFiltro() {
    return QStringLiteral("Base de Datos SQLite (*.sqlite *.db)");
}
//! The workbook or database file could not be written (the library's or system's reason follows).
inline QString exportArchivoNoEscrito(const QString& path, const QString& reason) {
    return QStringLiteral("No fue posible escribir el archivo '%1': %2").arg(path, reason);
}
//! The written workbook could not be opened with the desktop's spreadsheet program.
inline QString exportNoAbre(const QString& path) {
    return QStringLiteral("El archivo '%1' fue generado, pero no fue posible abrirlo.").arg(path);
}
//! The export field dialog's captions.
inline QString camposExpCaptionExcel() {
    return QStringLiteral("Velmor HCM - Exportar Excel");
}
inline QString camposExpCaptionBaseDatos() {
    return QStringLiteral("Velmor HCM - Exportar Base de Datos SQLite");
}
inline QString camposExpDisponibles() {
    return QStringLiteral("Datos Disponibles");
}
inline QString camposExpSeleccionados() {
    return QStringLiteral("Datos Seleccionados");
}
inline QString camposExpExportar() {
    return QStringLiteral("Exportar");
}
inline QString camposExpSeleccion() {
    return QStringLiteral("Selección de Datos");
}
inline QString camposExpAceptar() {
    return QStringLiteral("&Aceptar");
}
inline QString camposExpCerrar() {
    return QStringLiteral("&Cerrar");
}
inline QString camposExpAcerca() {
    return QStringLiteral("Acerca de Velmor");
}
//! The organisation-tree level columns.
inline QString nombreNivel(int level) {
    return QStringLiteral("Nombre Nivel %1").arg(level);
}
inline QString codigosNivel() {
    return QStringLiteral("Códigos de Nivel");
}
//! A level number outside 1..7 sent by the server for a tree node.
inline QString nivelFueraDeRango(int node, int level) {
    return QStringLiteral("El nodo %1 del árbol de nómina tiene un nivel no válido (%2).")
        .arg(node)
        .arg(level);
}

} // namespace controls::msg
