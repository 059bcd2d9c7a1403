// The export filters of a report: its printed texts written as plain text (columns by position, one
// form feed per page), as HTML (one table per page, one row per band) or as CSV (one record per band,
// comma-separated, quotes doubled).
//
// Rules of use: runs the report's page flow without drawing (BandReport::renderText), so the texts,
// groups and totals are the printed ones. Files are written in UTF-8; a file that cannot be written
// is an error value of the result. The preview's save action offers these next to PDF.
#pragma once

#include "platform/report/BandReport.h"

#include <QString>
#include <QStringList>

namespace platform {

//! The formats of the export filters.
enum class ExportFormat { Pdf, Text, Html, Csv };

class ReportExport {
public:
    //! Writes report to path in format (Pdf renders through QPrinter).
    static RenderResult write(BandReport& report, const QString& path, ExportFormat format,
                              const BandReport::ProgressCallback& progress = {});
    //! The report's printed texts in format (Text, Html or Csv) as one string.
    static QString toText(BandReport& report, ExportFormat format, RenderResult* result = nullptr);
    //! The save-dialog filter lines, PDF first ("Documentos PDF (*.pdf)", ...).
    static QStringList filters();
    //! The format a chosen file name or filter line stands for (by its extension; PDF by default).
    static ExportFormat formatOf(const QString& pathOrFilter);
};

} // namespace platform
