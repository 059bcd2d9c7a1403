// The Spanish user texts of the report engine (progress, preview and PDF output), in one place.
//
// Rules of use: every text the report engine shows comes from here; tests compare against these
// functions, never against a copy of the text.
#pragma once

#include <QString>

namespace platform::reportmsg {

//! Caption of the progress box while a report is being prepared.
inline QString preparing() {
    return QStringLiteral("Preparando el informe...");
}
//! Progress text: rows done of rows in all.
inline QString progress(int done, int total) {
    return QStringLiteral("Registro %1 de %2").arg(done).arg(total);
}
//! Cancel button of the progress box.
inline QString cancel() {
    return QStringLiteral("Cancelar");
}
//! Caption of the preview window.
inline QString previewCaption() {
    return QStringLiteral("Presentación Preliminar");
}
//! The preview's save action.
inline QString saveAsPdf() {
    return QStringLiteral("Guardar como PDF");
}
//! Caption of the save dialog of PDF files.
inline QString savePdfCaption() {
    return QStringLiteral("Guardar informe como PDF");
}
//! Filter line of PDF files in the save dialog.
inline QString pdfFilter() {
    return QStringLiteral("Documentos PDF (*.pdf)");
}
//! Filter line of text files.
inline QString textFilter() {
    return QStringLiteral("Texto (*.txt)");
}
//! Filter line of HTML files.
inline QString htmlFilter() {
    return QStringLiteral("Páginas HTML (*.html)");
}
//! Filter line of comma-separated files.
inline QString csvFilter() {
    return QStringLiteral("Valores separados por comas (*.csv)");
}
//! The preview's save action (all formats).
inline QString saveReport() {
    return QStringLiteral("Guardar informe");
}
//! No printer is installed: the report goes to a PDF file.
inline QString noPrinter() {
    return QStringLiteral("No hay impresoras instaladas. El informe se guardará como documento PDF.");
}
//! The output could not be written.
inline QString cannotWrite(const QString& path) {
    return QStringLiteral("No se pudo generar el informe en '%1'").arg(path);
}
//! The report was cancelled by the user.
inline QString cancelled() {
    return QStringLiteral("Informe cancelado por el usuario");
}

} // namespace platform::reportmsg
