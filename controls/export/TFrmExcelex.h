// TFrmExcelex (unit UGnExcex): the modal dialog in which the user picks the fields of a dataset to
// export, and their order, before the Excel export or the database-file export runs.
//
// Rules of use: create one per export, call PStGn_CamposExp (Excel) or AccessExport (database file)
// with the dataset and the session's user-type letter, free it afterwards. Only OK exports, with the
// fields of the selected list in its order; Cerrar or Esc exports nothing. Users of type "C" and "D"
// are not offered the audit columns (ACT_USUA, ACT_HORA, ACT_ESTA) nor a hidden CAS_CONT; hidden and
// binary fields are never offered; the database-file export offers data fields only. The exporters'
// errors leave the entry point after the dialog has closed.
#pragma once

#include "controls/export/TVAccessExport.h"
#include "controls/export/TscExcelExport.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QToolButton;

namespace platform {
class DataSet;
class Field;
} // namespace platform

namespace controls {

class TVsListCodigo;

class TFrmExcelex : public QDialog {
    Q_OBJECT
public:
    explicit TFrmExcelex(QWidget* parent = nullptr);
    ~TFrmExcelex() override;

    TVsListCodigo* LstCdgDatos = nullptr;       //!< "Datos Disponibles": labels in items, names in Codigos
    TVsListCodigo* LstCdgSeleccion = nullptr;   //!< "Datos Seleccionados"
    QToolButton* SpdBttnAsociaUno = nullptr;    //!< selected fields to the right
    QToolButton* SpdBttnAsociaTodo = nullptr;   //!< all fields to the right
    QToolButton* SpdBttnDisponerUno = nullptr;  //!< selected fields back
    QToolButton* SpdBttnDisponerTodo = nullptr; //!< all fields back
    QPushButton* BitBtn1 = nullptr;             //!< "&Aceptar"
    QPushButton* BitBtn2 = nullptr;             //!< "&Cerrar"
    TscExcelExport scExcelExport1;              //!< the Excel exporter
    TVAccessExport VAccessExport1;              //!< the database-file exporter

    //! Excel export of FDataset: the dialog, then (on OK) the export.
    void PStGn_CamposExp(platform::DataSet* FDataset, const QString& pStTipoUsuario);
    //! Database-file export of FDataset: the dialog, then (on OK) the export.
    void AccessExport(platform::DataSet* FDataset, const QString& pStTipoUsuario);

    //! Fills the available list for Excel (calculated fields offered).
    void LlenarCamposExcel(platform::DataSet& FDataset);
    //! Fills the available list for the database file (data fields only).
    void LlenarCamposAccess(platform::DataSet& FDataset);
    //! The field filter of the user type.
    bool CampoExportable(const platform::Field& field) const;
    //! False for the audit columns and a hidden CAS_CONT.
    static bool NoEsCampoAuditoria(const platform::Field& field);

    void SpdBttnAsociaUnoClick();
    void SpdBttnAsociaTodoClick();
    void SpdBttnDisponerUnoClick();
    void SpdBttnDisponerTodoClick();

    //! The user-type letter in force.
    const QString& usuario() const { return FUsuario; }
    //! Sets the user-type letter (the entry points do).
    void setUsuario(const QString& letter) { FUsuario = letter; }

private:
    void fill(platform::DataSet& FDataset, bool dataFieldsOnly);
    void MoverASeleccion(int i);
    void MoverADisponibles(int i);
    static void move(TVsListCodigo& from, TVsListCodigo& to, int i);

    QString FUsuario;
};

} // namespace controls
