// TscExcelExport: writes chosen fields of a dataset to an Excel workbook (.xlsx) with libxlsxwriter,
// then opens it with the desktop's spreadsheet program.
//
// Rules of use:
// - Set Dataset and Campos (field names in column order), optionally FileName; call ExportDataSet().
//   Without FileName the user chooses the file in the save dialog (cancel: nothing happens) and
//   FileName keeps the choice.
// - Refusals (no dataset, no fields, no records, a binary field) are raised before anything is shown.
//   Later failures are raised as "Se produjo un error durante la exportación: " + the reason; Cancel
//   in the wait box raises EAbort. In every failure the file that was there before stays untouched: the
//   workbook is written beside it and renamed over it only when complete.
// - Cells are typed (numbers, dates, Booleans, texts) with the number formats and column widths of
//   the fields (CellMode::Typed); CellMode::Text writes every cell as its formatted text, in a sheet
//   named after the dataset, and reports the file in a message instead of opening it.
// - The workbook is written row by row in libxlsxwriter's constant-memory mode: memory does not grow
//   with the number of records. The dataset's controls are disabled and its scroll handlers cleared
//   during the run, and given back in every case; the dataset is left after its last record.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class DataSet;
class Field;
} // namespace platform

namespace controls {

//! RecRestriccionesExcel: the rows (header included) and columns of one sheet.
struct RecRestriccionesExcel {
    qint32 MaxNumRows = 1048576;
    qint32 MaxNumCols = 16384;
};

class TscExcelExport {
public:
    //! How cells are written.
    enum class CellMode { Typed, Text };

    //! An exporter with no dataset and no fields; ShowExcelAfterExport on. owner parents the wait box.
    explicit TscExcelExport(QWidget* owner = nullptr);

    platform::DataSet* Dataset = nullptr; //!< the dataset to export (not owned)
    QStringList Campos;                   //!< names of the fields to export, in column order
    bool ExcelVisible = false; //!< kept for the callers; the workbook is written, not shown while written
    QString FileName;          //!< the workbook written; empty: asked in the save dialog
    QString WorkSheetTitle;    //!< sheet name; empty: "Velmor - " + the dataset's name
    bool ShowExcelAfterExport = true; //!< open the workbook with the spreadsheet program afterwards
    CellMode Mode = CellMode::Typed;  //!< typed cells or text cells

    //! The export (see the rules above).
    void ExportDataSet();

    //! The sheet limits in force.
    const RecRestriccionesExcel& restricciones() const { return FRecExcelRestrictions; }
    //! Sets the sheet limits (the format's own limits by default; tests use small ones).
    void setRestricciones(const RecRestriccionesExcel& limits) { FRecExcelRestrictions = limits; }

    //! Column letters of column n (1 = A, 27 = AA); raises the column message when n > maxColumns.
    static QString ColumnaExcel(int n, int maxColumns);
    //! A date or time format in Qt's notation turned into Excel's codes (dd/MM/yyyy -> dd/mm/yyyy).
    static QString FormatoFechaExcel(const QString& qtFormat);
    //! True for the numeric field types.
    static bool EsNumerico(const platform::Field& field);
    //! True for an identification column (COD_EMPL, COD_RESP, COD_FREP or a label naming IDENTIFICACIÓN).
    static bool esIdentificacion(const platform::Field& field);
    //! The Excel number format of a field's data cells (empty: none), from the current record for date-times.
    static QString formatoNumero(const platform::Field& field);
    //! The text a cell gets in text mode (empty for Null and for the types that write nothing).
    static QString textoCelda(const platform::Field& field);
    //! A sheet name Excel accepts: the characters []:*?/\ replaced by "_", cut to 31 characters.
    static QString nombreHoja(const QString& title);

private:
    void checkRefusals() const;
    void ExportarXlsx(const QString& path, class TFrmEspera& wait);

    QWidget* owner_ = nullptr;
    RecRestriccionesExcel FRecExcelRestrictions;
};

} // namespace controls
