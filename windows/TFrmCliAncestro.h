// TFrmCliAncestro (unit UCliAncestro): the common ancestor of the suite's client forms, an empty form
// with general-purpose operations every client form inherits.
//
// Rules of use: derive forms from it (the master form does). It centres and enables controls, handles
// page-control tabs, cuts text between two delimiters, reads variant arrays, calls named functions of
// the application server through its "Generic" member, shows a run-time option dialog, and keeps the
// module-wide registry of datasets to export with their details (TVDatasetToExportList). The remote
// function never raises: failures come back as result 1 with an error text. Variant arrays are
// QVariantList values (lower bound 0).
#pragma once

#include "platform/data/DataSet.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

class AppServerConnection;
class QDCOMConnection;
class QTabWidget;
class TVDatasetToExportList;

namespace platform {
class ClientDataSet;
}

class TFrmCliAncestro : public QWidget {
    Q_OBJECT
public:
    //! The empty form: caption "FrmCliAncestro", client area 527 x 242, Tahoma 8.
    explicit TFrmCliAncestro(QWidget* parent = nullptr);
    ~TFrmCliAncestro() override;

    //! Centres aControl horizontally in aParent (and vertically when doVertical), halves truncated.
    void CenterControl(QWidget* aControl, QWidget* aParent, bool doVertical);
    //! The text of S between A and B ("[BOF]": start of S, "[EOF]": end of S), with A and B when
    //! IncludeAB; B is looked for after A. Empty when A or B does not occur.
    QString CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB);
    //! Calls the server function FunctionName through "Generic" (see ExecRemoteFunctionTS).
    int ExecRemoteFunction(QDCOMConnection& DCOMConn, const QString& FunctionName, const QVariant& pDataIn,
                           QVariant& pDataOut, QString& pStError);
    //! The generic remote-function protocol on a QDCOMConnection.
    static int ExecRemoteFunctionTS(QDCOMConnection& DCOMConn, const QString& FunctionName,
                                    const QVariant& pDataIn, QVariant& pDataOut, QString& pStError);
    //! The generic remote-function protocol on any server connection: In = [FunctionName, inputs...];
    //! the answer's Out[0] is the error text and Out[1..] the outputs; result 1 with a Spanish text
    //! when the call fails.
    static int ExecRemoteFunctionTS(AppServerConnection& connection, const QString& FunctionName,
                                    const QVariant& pDataIn, QVariant& pDataOut, QString& pStError);
    //! Shows the option dialog modally; the chosen index, -1 when cancelled or nothing is chosen.
    int InputOptionSelect(const QString& Titulo, const QStringList& Opciones, int ItemIndex,
                          const QString& Encabezado);
    //! Builds the option dialog of InputOptionSelect without showing it (owner: the form it centres on).
    static std::unique_ptr<QDialog> buildOptionDialog(QWidget* owner, const QString& Titulo,
                                                      const QStringList& Opciones, int ItemIndex,
                                                      const QString& Encabezado);
    //! The index chosen in a dialog of buildOptionDialog (-1 when none).
    static int selectedOption(const QDialog& dialog);
    //! Enables or disables pControl and its children (recursively) and colours it with aClEnabled or
    //! aClDisabled (an invalid QColor is "no colour": the colour stays).
    void PropagateEnable(QWidget* pControl, bool Value, const QColor& aClEnabled, const QColor& aClDisabled);
    //! PropagateEnable for each control.
    void PropagateEnable(const QList<QWidget*>& pControls, bool Value, const QColor& aClEnabled,
                         const QColor& aClDisabled);
    //! Hides every tab when HideTabs, activates page aPageIndex when valid, then shows or hides the
    //! active page's tab (the page stays active with its tab hidden).
    void SetPageControlTab(QTabWidget* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                           bool HideTabs);
    //! Value[ValIndex] when Value is an array holding an assigned, non-Null element there; otherwise
    //! DefaultValue when that is assigned and not Null; otherwise unassigned.
    static QVariant ValOfVarArray(const QVariant& Value, int ValIndex, const QVariant& DefaultValue);
    //! ValOfVarArray with an unassigned default.
    static QVariant ValOfVarArray(const QVariant& Value, int ValIndex);

    //! Registers a dataset to export with its details (creates the module-wide list on first use).
    static void ExportarConDetalle_Agregar(platform::ClientDataSet* aDataSet, const QString& aTitulo,
                                           platform::DataSet::NotifyEvent aOnBeforeExport);
    //! Removes and frees the dataset's entry, when listed.
    static void ExportarConDetalle_Eliminar(platform::ClientDataSet* aDataSet);
    //! The module-wide export list (nullptr until the first ExportarConDetalle_Agregar).
    static TVDatasetToExportList* exportList();
    //! Frees the module-wide export list (module unload, tests).
    static void freeExportList();
};
