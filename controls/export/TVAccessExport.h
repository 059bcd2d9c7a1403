// TVAccessExport: copies chosen fields of a dataset into a new database file, one table named after
// the dataset with one column per field and one row per record. Linux has no writer of Access files:
// the database file is SQLite's.
//
// Rules of use:
// - Set Dataset and Campos; call ExportarDataSet(). The user chooses the file in the save dialog
//   (cancel: nothing happens); FileName set beforehand skips the dialog.
// - Columns follow the field types (text, integers, real numbers, dates as ISO 8601 text, memo as
//   text, binary as blob); a type without its own column type gets a text column, so no chosen data
//   field is left out. Calculated and lookup fields have no column. Table and column names are
//   quoted as SQLite identifiers and every value is bound as a parameter.
// - Every record goes in within one transaction, into a new file beside the chosen one that replaces
//   it only when complete: a failure or Cancel in the wait box leaves the old file as it was. Failures
//   are raised with their reason; Cancel raises EAbort.
// - The dataset's controls are disabled and its scroll and calculation handlers cleared during the
//   run; everything is given back and the dataset is left on its first record.
#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class DataSet;
}

namespace controls {

class TVAccessExport {
public:
    //! An exporter with no dataset and no fields. owner parents the wait box.
    explicit TVAccessExport(QWidget* owner = nullptr);

    platform::DataSet* Dataset = nullptr; //!< the dataset to export (not owned)
    QStringList Campos;                   //!< names of the fields to export, in column order
    QString FileName;                     //!< the file written; empty: asked in the save dialog

    //! The export (see the rules above).
    void ExportarDataSet();

    //! The column type of a field type (TEXT for the types without a column type of their own).
    static QString tipoColumna(platform::FieldType type, int size);
    //! A name quoted as an SQLite identifier ("a""b").
    static QString quoteIdentifier(const QString& name);

private:
    void writeDatabase(const QString& path, class TFrmEspera& wait);

    QWidget* owner_ = nullptr;
};

} // namespace controls
