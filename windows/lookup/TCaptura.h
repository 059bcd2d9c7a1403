// The suite's lookup dialog (TCaptura): lists the rows of a picker's statement from the application
// server, lets the user narrow them (query by example), search incrementally and choose one, then copies
// the chosen row's columns into the destination fields of the window's record or only hands the values
// back.
//
// Rules of use:
// - One instance per module (ModuleForms::Captura, created by the load, freed by the unload); call it
//   through the entry routines of CapturaEntry.h, which set the state of the call.
// - EjecutarCaptura / EjecutarCapturaValores show the dialog modally and answer true only when a row
//   was accepted and every destination field was written (a record that is not being edited receives
//   nothing and the call answers false, while Valores still receives the values). A copy that stops (a
//   parameter fault, a destination field's rule that raises) leaves the record as it was before the copy and
//   hands no values back; a rule's exception is raised again to the caller once the dialog has closed.
// - The scratch dataset CdsTmp is closed after every call, also when the call raises.
// - The components are public for the window's handlers and for tests, as a form's published
//   components are; do not replace them.
#pragma once

#include "core/AppServerConnection.h"
#include "core/QClientDataSet.h"

#include <QDialog>
#include <QStringList>

#include <exception>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform {
class DataSet;
class DataSource;
class DBGrid;
} // namespace platform

namespace controls {
class TVNavegador;
class TVSDBQbe;
class TVsCmbCodigo;
} // namespace controls

class TCaptura : public QDialog {
    Q_OBJECT
public:
    //! The dialog with its components, hidden.
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    // --- components -----------------------------------------------------------------------------
    std::unique_ptr<QClientDataSet> CdsTmp;       //!< scratch dataset, provider "DtsPTemporal"
    platform::DataSource* Datos1 = nullptr;       //!< source of CdsTmp
    platform::DBGrid* DBGrid1 = nullptr;          //!< the rows
    controls::TVNavegador* VNavegador1 = nullptr; //!< first, prior, next, last
    controls::TVSDBQbe* VSDBQbe1 = nullptr;       //!< query by example over CdsTmp
    controls::TVsCmbCodigo* CmbCampos = nullptr;  //!< the column searched (codes: field names)
    QLineEdit* edtBusqueda = nullptr;             //!< incremental search
    QLineEdit* edtValor = nullptr;                //!< search by value
    QToolButton* SpeedButton1 = nullptr;          //!< runs the search by value
    QPushButton* BitBtnAceptar = nullptr;         //!< "Aceptar": copy and close (OK)
    QPushButton* BitBtn2 = nullptr;               //!< "Cancelar": close (Cancel)
    QPushButton* BitBtn3 = nullptr;               //!< "Ayuda": no action
    QFrame* PnlMarca = nullptr;                   //!< brand panel
    QLabel* ImgVelmor = nullptr;                  //!< product image
    QLabel* LblNmVersion = nullptr;               //!< "by Sarnith"
    QLabel* LblVersion = nullptr;                 //!< "Versión yy.0 yyyy" (set at show)

    // --- calls ------------------------------------------------------------------------------------
    //! Open the full list at once (true) or the query-by-example form first (false).
    void setFBoAbrir(bool open) { FBoAbrir = open; }
    //! FBoAbrir.
    bool fBoAbrir() const { return FBoAbrir; }
    //! Lists SQL, lets the user choose, copies into DataSet's Destino fields; true when accepted and
    //! fully copied. Valores receives the chosen values then.
    bool EjecutarCaptura(AppServerConnection* Servidor, platform::DataSet* DataSet, const QStringList& SQL,
                         const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                         const QStringList& Titulos, const QString& Titulo);
    //! The same without destination: only Valores receives the chosen values.
    bool EjecutarCapturaValores(AppServerConnection* Servidor, const QStringList& SQL,
                                const QStringList& Variables, QStringList& Valores,
                                const QStringList& Titulos, const QString& Titulo);

    // --- handlers (bound to the components; public for tests) ------------------------------------
    //! Prepares the dialog as it shows: version label, first list or query-by-example form, field combo.
    void FormShow();
    //! Every open of CdsTmp: the titles become the fields' labels (or the title-count message).
    void CdsTmpAfterOpen();
    //! Aceptar is enabled exactly when CdsTmp has records.
    void Datos1DataChange();
    //! With records: the copy, then the dialog closes and the call counts as accepted.
    void DBGrid1DblClick();
    //! A new column chosen: both search boxes are emptied.
    void CmbCamposClick();
    //! The search box changed: moves to the first row matching the typed text in the chosen column.
    void edtBusquedaChange();
    //! Search by value: the value box's text goes into the search box.
    void SpeedButton1Click();
    //! The copy of the chosen row; true when every line was taken (and written, with a destination).
    bool BitBtnAceptarClick();

    //! The values of the last copy, one per Variables line.
    const QStringList& fValores() const { return FValores; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(AppServerConnection* Servidor, platform::DataSet* DataSet, const QStringList& SQL,
             const QStringList& Variables, const QStringList* Destino, QStringList& Valores,
             const QStringList& Titulos, const QString& Titulo);
    bool copyRow();
    platform::Field* resultField(const QString& upperName) const;
    void buildLayout();
    void acceptClicked();

    bool FBoAbrir = true;
    QStringList FVariables;
    QStringList FValores;
    QStringList FDestino;
    platform::DataSet* FDataSet = nullptr;
    bool copyRan_ = false;
    bool copyComplete_ = false; //!< the copy ran to its end without a fault
    bool copyWroteAll_ = false; //!< every line with a destination was written (the record was being edited)
    std::exception_ptr copyError_;
    bool restoringSearch_ = false;
};
