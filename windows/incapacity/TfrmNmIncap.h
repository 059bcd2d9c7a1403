// TfrmNmIncap (unit UPtolvex): the module's one maintenance window, the payroll clerk's screen for the
// incapacities of NM_INCAP, shown through the data module's master dataset QryNmIncap.
//
// Rules of use:
// - Create it after the data module, with that data module; it binds dtsFrm and DBQbe1 to QryNmIncap,
//   hands itself to the data module as its IncapacityWindow and runs the master form's set-up from
//   FormCreate (runSetUp(), or the first show). The data module must outlive the window.
// - Its layout lives in TfrmNmIncapLayout.cpp, the set-up and the company change in
//   TfrmNmIncapSetUp.cpp, the screen rules and control events in TfrmNmIncapRules.cpp and the
//   delete-all with the grid-column lookup in TfrmNmIncapDeleteAll.cpp, the listing handlers in
//   TfrmNmIncapListings.cpp.
// - The date and notes buttons are plain buttons with their names, places and hints; the calculation
//   buttons and the field pickers take their behaviour from settlement/ and pickers/. A rule that
//   "presses" a button runs its click handlers even while the user cannot click it.
// - The window fields gStCodEmpr and gStCodUsua shadow the session values of the same name: inside the
//   window's code the session values are written ::gStCodEmpr and ::gStCodUsua.
// - Every handler runs inside the platform's exception guard; errors reach the master form's
//   application exception handler. Texts: windows/incapacity/IncapacityWindowMessages.h.
#pragma once

#include "core/incapacity/IncapacityWindow.h"
#include "windows/TfrmFormaMaestro.h"

#include "platform/data/DataSetState.h"
#include "platform/data/TDateTime.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace controls {
class TVInfoAyuda;
}

class QAction;
class QGroupBox;
class QLabel;
class QToolButton;
class TDtmNmIncap;
class IncapacityPickers;
class IncapacitySettlement;
class QClientDataSet;
class TRptPtolve2;

namespace platform {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
} // namespace platform

class TfrmNmIncap : public TfrmFormaMaestro, public IncapacityWindow {
    Q_OBJECT
public:
    //! The window and its components over the data module's datasets; nothing connects before the set-up.
    explicit TfrmNmIncap(TDtmNmIncap& dtm, QWidget* parent = nullptr);
    ~TfrmNmIncap() override;

    //! The data module the window works on.
    TDtmNmIncap& dataModule() const { return *dtm_; }

    // --- record panel (the controls of TfrmNmIncapLayout.cpp) --------------------------------------
    platform::DBEdit* DBEdtNro_Cont = nullptr; //!< nro_cont (upper case; disabled by the set-up)
    platform::DBEdit* DBECod_Empl = nullptr;   //!< cod_empl (upper case)
    platform::DBEdit* DBENCOD_EMPL = nullptr;  //!< DtfNomEmpl
    platform::DBEdit* DBEACOD_EMPL = nullptr;  //!< DtfApeEmpl
    platform::DBEdit* DBECICOD_EMPL = nullptr; //!< DtfCodInte
    QToolButton* VPFieldCOD_EMPL = nullptr;    //!< employee picker
    controls::TVNotas* VNotas1 = nullptr;      //!< notes of cod_empl
    QLabel* LblNroCont = nullptr;              //!< "Nro. Contrato"
    QLabel* LblCodEmpl = nullptr;              //!< "Identificación"
    QLabel* LblNombres = nullptr;              //!< "Nombres "
    QLabel* Label27 = nullptr;                 //!< "Apellidos"
    QLabel* LblCodInte = nullptr;              //!< "Cod. Interno"

    QGroupBox* GrbConcepto = nullptr;           //!< "  Concepto  "
    platform::DBEdit* DBEcod_conc = nullptr;    //!< cod_conc
    platform::DBEdit* DBEDtfNmbConce = nullptr; //!< DtfNmbConce
    QToolButton* VPFldCod_conc = nullptr;       //!< concept picker
    QLabel* Label22 = nullptr;                  //!< "Código"
    QLabel* LblNmbConce = nullptr;              //!< "Nombre"

    platform::DBCheckBox* DBChkInd_Irec = nullptr; //!< "Incapacidad" (IND_IREC)
    QLabel* LblIndIrec = nullptr;                  //!< "Reclasificada"
    platform::DBEdit* DBEdtNum_Irec = nullptr;     //!< NUM_IREC (read-only, upper case)
    QToolButton* VPFNum_Irec = nullptr;            //!< reclassification picker (Tag 1)

    platform::DBCheckBox* DBChckBxind_prga = nullptr; //!< "Indicador Prorroga"
    platform::DBCheckBox* DBChckBxliq_100p = nullptr; //!< "Liquidar 100%"
    platform::DBCheckBox* DBChckBxdes_di31 = nullptr; //!< "Descartar Dia 31" (disabled)
    platform::DBCheckBox* DBChckBxind_pago = nullptr; //!< "Afecta Pagos"
    platform::DBCheckBox* DBChckBxSus_Patr = nullptr; //!< "Sustitución Patronal"

    platform::DBEdit* DBEnum_reso = nullptr; //!< num_reso (upper case)
    controls::TVNotas* VNotas2 = nullptr;    //!< notes of num_reso
    platform::DBEdit* DBECOD_DIAR = nullptr; //!< COD_DIAR (upper case)
    QToolButton* VPFieldcod_diar = nullptr;  //!< diagnosis picker
    platform::DBEdit* DBEGRU_ENFE = nullptr; //!< GRU_ENFE
    platform::DBEdit* DBEnum_inpr = nullptr; //!< num_inpr (disabled)

    QGroupBox* GrbDuracion = nullptr;        //!< " &Duración "
    platform::DBEdit* DBEnum_dias = nullptr; //!< num_dias
    platform::DBEdit* DBEfec_desd = nullptr; //!< fec_desd
    QToolButton* VsFechaFEC_DESD = nullptr;  //!< date button of fec_desd
    platform::DBEdit* DBEfec_hast = nullptr; //!< fec_hast
    QToolButton* VsFechafec_hast = nullptr;  //!< date button of fec_hast
    platform::DBEdit* DBEfec_inic = nullptr; //!< fec_inic
    QToolButton* VsFechafec_inic = nullptr;  //!< date button of fec_inic
    QLabel* Label6 = nullptr;                //!< "Número Días"
    QLabel* Label7 = nullptr;                //!< "Fecha Desde"
    QLabel* Label8 = nullptr;                //!< "Fecha Hasta"
    QLabel* Label11 = nullptr;               //!< "Fecha Inicio/Pago"

    QGroupBox* GrbAtep = nullptr;                //!< " Registro ATEP "
    platform::DBEdit* DBEdtDtfNumForm = nullptr; //!< DtfNumForm
    platform::DBEdit* DBEdtDtfFecAtep = nullptr; //!< DtfFecAtep
    platform::DBEdit* DBEDtfRmtAcci = nullptr;   //!< DtfRmtAcci (hidden)
    QToolButton* VPFldAtep = nullptr;            //!< ATEP picker (disabled)
    QLabel* LblRmtAcci = nullptr;                //!< "Formulario"
    QLabel* LblFecAtep = nullptr;                //!< "Fecha Registro Atep"

    platform::DBRadioGroup* DBRGEST_INCA = nullptr; //!< "  Estado del Proceso  " on EST_INCA
    platform::DBRadioGroup* DBRGtip_inca = nullptr; //!< " &Tipo de Incapacidad " on tip_inca (read-only)

    QGroupBox* GrbEntidad = nullptr;              //!< "  Entidad  "
    platform::DBEdit* DBEcod_enti = nullptr;      //!< cod_enti
    QToolButton* VPFldcod_enti = nullptr;         //!< entity picker
    platform::DBEdit* DBEDtfNmbEntidad = nullptr; //!< DtfNmbEntidad
    platform::DBEdit* DBEdtcod_coip = nullptr;    //!< COD_COIP
    QToolButton* VPFldCod_Coip = nullptr;         //!< IPS picker
    platform::DBEdit* DBEdtDtfNmbIPS = nullptr;   //!< DtfNmbIPS
    platform::DBEdit* DBECOD_DIAG = nullptr;      //!< COD_DIAG (hidden)
    QLabel* Label30 = nullptr;                    //!< "Entidad"
    QLabel* LblNmbEntidad = nullptr;              //!< "Nombre Entidad"
    QLabel* LblIps = nullptr;                     //!< "IPS"

    QGroupBox* GrbValores = nullptr;               //!< "  Valores  "
    platform::DBEdit* DBEbas_liqu = nullptr;       //!< bas_liqu
    QToolButton* SpBCalculaBasebas_liqu = nullptr; //!< base button
    platform::DBEdit* DBEval_inca = nullptr;       //!< val_inca
    QToolButton* SpB6val_inca = nullptr;           //!< value button
    QLabel* Label9 = nullptr;                      //!< "Base Liquidación"
    QLabel* LblValInca = nullptr;                  //!< "Valor Incapacidad"

    QGroupBox* GrbRadicacion = nullptr;      //!< "  Radicación / Resolución  "
    platform::DBEdit* DBEfec_radi = nullptr; //!< fec_radi
    QToolButton* VsFechafec_radi = nullptr;  //!< date button of fec_radi
    platform::DBEdit* DBEnum_radi = nullptr; //!< num_radi

    QGroupBox* GrbDias = nullptr;            //!< "  Días  "
    platform::DBEdit* DBEnum_diat = nullptr; //!< num_diat (disabled), "Totales"
    platform::DBEdit* DBEdit1 = nullptr;     //!< DtfDiasAno (disabled), "Dias Año Sig."

    QLabel* Label4 = nullptr;                //!< observations label (caption set at set-up)
    platform::DBEdit* DBEobs_erva = nullptr; //!< obs_erva (upper case)

    // --- public fields -------------------------------------------------------------------------
    QString gStCodEmpr;     //!< copy of the session company code, renewed by every company change
    QString gStCodUsua;     //!< copy of the session user code taken at set-up
    QString pStNomPrograma; //!< copy of the program code taken at set-up
    qint16 posi = -1;       //!< the last grid column index looked up (-1: none)
    //! The session user code taken at set-up (property CodUsua).
    const QString& CodUsua() const { return gStCodUsua; }
    //! The link targets of the nine sibling-program labels of the last company change (one per label).
    const QVariantList& linkTargets() const { return linkTargets_; }
    //! The nine linked labels, in the order of the sibling programs.
    QList<QLabel*> linkedLabels() const;
    //! The help-information component that links the labels (created at the first company change).
    controls::TVInfoAyuda* VInfoAyuda = nullptr;
    //! Links the labels to linkTargets() and gives two of them their key texts (TfrmNmIncapLinks.cpp).
    void linkLabels();

    // --- set-up and company change (TfrmNmIncapSetUp.cpp) ---------------------------------------
    //! Company change: the inherited one, then the catalogues, links and organisation mode.
    void cmbEmpresaChange() override;
    //! Closes DataSet, sets its first parameter to the session company, opens it.
    static void ReabrirConEmpresa(QClientDataSet& DataSet);
    //! The concept picker's statement for the user type and company.
    void ArmarSQLConceptos();
    //! The concept picker's statement lines (its SQL list).
    const QStringList& conceptPickerSql() const { return conceptPickerSql_; }
    //! Organisation mode and continuity days of the company from GN_DIGIF (defaults when absent).
    void LeerVariablesGlobales();

    // --- screen rules and control events (TfrmNmIncapRules.cpp) ---------------------------------
    //! dtsFrm.OnStateChange: mirrors the state into the data module, then ValidacionesPantalla.
    void dtsFrmStateChange();
    //! dtsFrm.OnDataChange: the inherited one, then the field rules of the window.
    void dtsFrmDataChange(platform::DataSource& Sender, platform::Field* Field) override;
    //! The enabled state and colours of the controls for the data module's FState.
    void ValidacionesPantalla();
    //! Full-payment check box and the server's "LiqProrro100" from liq_100p.
    void Verificar100();
    //! Grid edit button: the date or base button of the selected column's field.
    void DBGFrmEditButtonClick();
    //! Grid column exit: extension column, contract number and employee check.
    void DBGFrmColExit();
    //! Extension indicator clicked (also called by the date and diagnosis exits).
    void DBChckBxind_prgaClick();
    //! Reclassification box clicked.
    void DBChkInd_IrecClick();
    //! Leaving the employee code edit.
    void DBECod_EmplExit();
    //! Entering the reclassification number.
    void DBEdtNum_IrecEnter();
    //! The concept edit changed: the ATEP picker follows the concept's parameters.
    void DBEcod_concChange();
    //! Leaving the start date.
    void DBEfec_desdExit();
    //! The start date's button, after its calendar.
    void VsFechaFEC_DESDClick();
    //! Leaving the diagnosis edit.
    void DBECOD_DIARExit();
    //! Enables the employee block and opens its grid columns.
    void Habilitar();
    //! Disables the employee block and locks its grid columns.
    void Deshabilitar();
    //! Colours the employee block clWindow and its grid columns clInfoBk.
    void DBGfrmColumnsHab();
    //! Colours the employee block and its grid columns clSilver.
    void DBGfrmColumnsDes();
    //! The closed period of the N whole months before Fecha's month (Fecha's month itself in country 6).
    void ExtMes(qint16 N, const platform::TDateTime& Fecha, platform::TDateTime& Inicio,
                platform::TDateTime& Fin);

    // --- settlement base and value (settlement/TfrmNmIncapSettlement.cpp) -----------------------
    //! The base button's click: the server's CalculoBase into bas_liqu.
    void SpBCalculaBasebas_liquClick();
    //! The value button's click: the server's CalculoValor into val_inca (the base first when it is 0).
    void SpB6val_incaClick();

    // --- delete-all and column lookup (TfrmNmIncapDeleteAll.cpp) --------------------------------
    //! Deletes every record of the master dataset after one confirmation, each with an audit row.
    void BtnLogBorRegistro();
    //! Index of the first grid column showing exactly FieldName (kept in posi); -1 when none.
    qint16 NumCol(const QString& FieldName);

    // --- listings (TfrmNmIncapListings.cpp) --------------------------------------------------------
    QAction* PrepararPgina1 = nullptr; //!< File / "Preparar Página ..."
    //! Preview tool button: Manrepo with the preview.
    void spbPreviewClick();
    //! File / "Presentacion Preliminar": Manrepo with the preview.
    void Imprimir3Click();
    //! Report tool button: Manrepo with the print.
    void spbReporteClick();
    //! File / "Imprimir ...": Manrepo with the print.
    void Imprimir1Click();
    //! File / "Preparar Página ...": the printer set-up dialog of the listing.
    void PrepararPgina1Click();
    //! The incapacities-by-employee listing of QryNmIncap: previewed for the preview button or item, else
    //! printed.
    void Manrepo(QObject* Sender);

    // --- IncapacityWindow ----------------------------------------------------------------------
    QDCOMConnection& DCOMCnction() override;
    QString companyCode() const override { return gStCodEmpr; }
    QString userCode() const override;
    QVariant CodFluj() const override { return TfrmFormaMaestro::CodFluj(); }
    void SetCasCont(const QVariant& Value) override { TfrmFormaMaestro::SetCasCont(Value); }
    platform::DataSet* CdsGnEmpre() override;
    void setControlEnabled(Control control, bool enabled) override;
    void setControlColor(Control control, platform::TColor color) override;
    void focusControl(Control control) override;

protected:
    //! The window's set-up around the master one.
    void FormCreate() override;

private:
    void buildRecordPanel();
    // the record panel's groups, built in the window's order (TfrmNmIncapLayout.cpp)
    platform::DBEdit* recordEdit(const QString& name, const QString& field, bool upper = false);
    platform::DBCheckBox* recordCheck(const QString& name, const QString& field, const QString& caption);
    QWidget* buildEmployeeRow(QWidget* panel);
    void buildConceptGroup(QWidget* panel);
    QWidget* buildFlagsRow(QWidget* panel);
    QWidget* buildDiagnosisRow(QWidget* panel);
    void buildDurationGroup(QWidget* panel);
    void buildAtepGroup(QWidget* panel);
    void buildStateGroups(QWidget* panel);
    void buildEntityGroup(QWidget* panel);
    void buildValuesGroups(QWidget* panel);
    QWidget* buildObservationsRow(QWidget* panel);
    void arrangeRecordPanel(QWidget* panel, QWidget* top, QWidget* flags, QWidget* diagnosis,
                            QWidget* bottom);
    void buildGridColumns();
    void setRecordTabOrder();
    void setDisplayFormats();
    void connectControlEvents();
    QWidget* controlWidget(Control control) const;
    QClientDataSet& master() const;
    void setCalculationButtonsEnabled(bool enabled);
    void setBaseAndValue(bool enabled, platform::TColor color);
    void setEmployeeColumns(bool readOnly, platform::TColor color, bool changeReadOnly, bool changeColor);
    void putLiqProrro100(bool value);
    void setReclassificationEnabled(bool enabled);
    void gridColumnReadOnly(const QString& fieldName, bool readOnly);
    void gridColumnColor(const QString& fieldName, platform::TColor color);
    void deleteSelection();
    void workflowTaskGuard(platform::DataSet& DataSet);
    void deleteAllRecords(platform::DataSet& DataSet);

    void connectSettlement(); // settlement/TfrmNmIncapSettlement.cpp
    bool connectPickers();    // pickers/TfrmNmIncapPickers.cpp: false while the pickers are plain buttons
    void connectListings();   // TfrmNmIncapListings.cpp
    TRptPtolve2& listing();   // the loaded RptPtolve2, else one owned by the window

    TDtmNmIncap* dtm_;
    std::shared_ptr<IncapacitySettlement> settlement_; // the base and value buttons' handlers
    std::shared_ptr<IncapacityPickers> pickers_;       // the field pickers' handlers (null: plain buttons)
    QStringList conceptPickerSql_;
    QVariantList linkTargets_;
};
