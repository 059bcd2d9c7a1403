// TDtmNmIncap (unit DPtolvex, object DtmNmIncap): the incapacity data module. It owns the edited
// record set QryNmIncap over NM_INCAP and the catalogues and scratch queries the incapacity rules
// read, carries the record and field events of those rules and puts the editing-session flags on the
// application server.
//
// Rules of use:
// - Construct it (the load creates it first, before the window: see ModuleForms::Slot::DtmNmIncap);
//   the constructor declares every dataset with its statement, parameter types and fields and runs
//   DataModuleCreate. No dataset can open before setWindow() hands it the window, whose connection
//   DCOMCnction becomes every dataset's remote server; setWindow(nullptr) before the window goes.
// - The window's company change opens QryNmIncap and reopens the company catalogues; every other
//   catalogue is opened by the rule that needs it, with the company as first parameter, and stays
//   open until the next company change closes it.
// - The events of QryNmIncap are bound by attachLifecycleEvents() (record lifecycle) and by each group
//   of field rules' own Group::attach(dtm) (calc/IncapacityCalcFields, rules/EmployeeRules,
//   ConceptRules, DateRules, ExtensionRules, ResolutionRules), called once from the constructor.
// - The window is reached only through IncapacityWindow; without one every control step is skipped,
//   the company is 0 and no server flag is put.
// - The public fields are read and written by the data module's rules and by the window only.
// - Everything runs on the user-interface thread; server calls are synchronous.
#pragma once

#include "core/QClientDataSet.h"
#include "core/incapacity/IncapacityWindow.h"
#include "platform/data/DataSetState.h"
#include "platform/data/Exceptions.h"
#include "platform/data/TDateTime.h"

#include <QObject>
#include <QString>
#include <QVariant>

class AppServerObject;

//! gBoUsuaCentral: global, Boolean, the logged-in user is a central user (ValidadarUsuaCentral).
extern bool gBoUsuaCentral;
//! gBoAuEps180: global, Boolean, the user agreed in this editing session to keep paying beyond 180 or
//! 360 days.
extern bool gBoAuEps180;

class TDtmNmIncap : public QObject {
    Q_OBJECT
public:
    //! Declares every dataset and field, then runs DataModuleCreate.
    explicit TDtmNmIncap(QObject* owner = nullptr);
    ~TDtmNmIncap() override;

    //! DtmNmIncap: the module's instance (the last one constructed and not yet destroyed), or nullptr.
    static TDtmNmIncap* instance();

    //! Hands the window (nullptr: none); its DCOMCnction becomes the remote server of every dataset.
    void setWindow(IncapacityWindow* window);
    //! The window, or nullptr when it does not exist.
    IncapacityWindow* window() const { return window_; }
    //! The current company: the window's gStCodEmpr as an integer (0 without a window).
    int currentCompany() const;
    //! The logged-in user's code (empty without a window).
    QString currentUser() const;
    //! True when a window exists and its master form carries a workflow flow code.
    bool hasFlowCode() const;

    // --- datasets -------------------------------------------------------------------------------
    QClientDataSet QryNmIncap;              //!< the edited record set over NM_INCAP
    QClientDataSet QryBiEmple;              //!< employee names (calculated fields)
    QClientDataSet QryNmPainc;              //!< incapacity parameters of the concepts
    QClientDataSet QryNmParco;              //!< company concept parameters (cod_vact)
    QClientDataSet QryNmPares;              //!< pay-period parameters of a pay group
    QClientDataSet QryNmDiasn;              //!< NM_DIASN shape, opened empty
    QClientDataSet QryNmNoved;              //!< NM_NOVED shape, opened empty
    QClientDataSet QryConce;                //!< concepts with incapacity parameters (GenerarSQLConceptos)
    QClientDataSet QryNmEntid;              //!< EPS entities of branch 0
    QClientDataSet QryGnUsuar;              //!< one user
    QClientDataSet QryVerificar;            //!< earlier incapacities the record may extend
    QClientDataSet QryNmCuentEPS;           //!< EPS entity of the contract
    QClientDataSet QryNmContr;              //!< contract with pay group, period parameters and withholding
    QClientDataSet QryNmBenes;              //!< benefit ranges of pay groups
    QClientDataSet QryNmCuentARP;           //!< ARP entity of the contract
    QClientDataSet QryNmEntidARP;           //!< ARP entities of branch 0
    QClientDataSet QrySoCodia;              //!< diagnoses of the company
    QClientDataSet QryGnCalen;              //!< calendar days of the company
    QClientDataSet QryNmGprot;              //!< pay groups of the company
    QClientDataSet QryConceptos;            //!< concepts of the company
    QClientDataSet QryContratos;            //!< active contracts of an employee
    QClientDataSet QryEmpleado;             //!< employee, contract and post
    QClientDataSet QryNmAusen;              //!< NM_AUSEN shape, opened empty
    QClientDataSet Qry_GnEmpre;             //!< country of the company
    QClientDataSet QryNmDiasnV;             //!< NM_DIASN rows of a contract and concept
    QClientDataSet QryNmAusenV;             //!< NM_AUSEN rows of a contract and concept
    QClientDataSet QryNmNovedV;             //!< NM_NOVED rows of a contract and concept
    QClientDataSet QryGnEmpre;              //!< tax number and country of the company
    QClientDataSet QryNmEparc;              //!< company payroll parameters (DES_DIIN, INC_D31N)
    QClientDataSet QryNmVacac;              //!< vacations of a contract from a date (AbrirVacaciones)
    QClientDataSet QryUpdateDiasVacaciones; //!< NM_DIASN rows of a contract and concept from a start date
    QClientDataSet QrySoInarp;              //!< ATEP record of an incapacity number
    QClientDataSet QryGnCalenLicPate;       //!< working holiday-type days of a calendar in a range
    QClientDataSet QrySoEpact;              //!< ATEP registration date and form
    QClientDataSet QryNmPasso;              //!< day-31 discard of a pay group
    QClientDataSet QryGnInfno;              //!< notes information of the company
    QClientDataSet QryGnCorno;              //!< notes mail settings of a program
    QClientDataSet QryCalenEmpl;            //!< contract, group and period data (calculated fields)
    QClientDataSet QryGnCalenLicPate1;      //!< holiday-type days of a calendar in a range
    QClientDataSet QryNmParss;              //!< prototypes of the company
    QClientDataSet QryNmPocof;              //!< fixed concepts 4 to 8 of the company
    QClientDataSet QryNmCoips;              //!< name of a health provider (IPS)
    QClientDataSet QryTemporal;             //!< scratch dataset; each user sets its statement
    QClientDataSet QryDiasAtep;             //!< working days between an incapacity's start and its ATEP date

    //! Every dataset of the data module, in declaration order.
    QList<QClientDataSet*> dataSets();

    // --- public fields ------------------------------------------------------------------------------
    platform::TDataSetState FState = platform::dsInactive; //!< mirror of the window data source's state
    bool gBoCambiosDatos = false;             //!< the record's data changed in this editing session
    bool gBoCambiosDatosBefore = false;       //!< copy of gBoCambiosDatos taken by BeforePost
    bool gBoModificar = false;                //!< base or value recalculated in this editing session
    bool gBoLiqProrro100 = false;             //!< extension settled at 100 %
    bool gBoDia31Pagos = true;                //!< day 31 is paid
    platform::TDateTime gDtFechaInicio;       //!< end date of the earlier incapacity last compared
    qint16 gSmPaiEmpr = 0;                    //!< country of the current company
    QString gStValQorb = QStringLiteral("N"); //!< organisation mode "S"/"N" (GN_DIGIF V0000017)
    int gInDiaCont = 0;                       //!< continuity days between contracts (GN_DIGIF V0000019)
    bool gBoFlujo = false;                    //!< the window runs inside a workflow flow ("COD_FLUJ=")
    bool gBoCancel = false;                   //!< the user backed out of a retired contract or a period
    int gInRmtAcci = 0;                       //!< work-accident (ATEP) record of the incapacity
    QString gStNroForm;                       //!< ATEP form number last picked or shown
    qint16 gSmCodConc = 0;                    //!< concept of the record last passed through BeforePost
    double gExCodEmpl = 0;                    //!< employee of the record last passed through BeforePost
    QString gStNroCont;                       //!< contract of the record last passed through BeforePost
    QString gStNIT;                           //!< tax number of the current company
    qint16 gSmCodVact = 0;                    //!< vacation concept (NM_PARCO.cod_vact) of the company

    // --- operations -----------------------------------------------------------------------------------
    //! OnCreate: builds the entity statements and hooks the num_dias change rule.
    void DataModuleCreate(QObject* Sender);
    //! Sets QryConce's statement for the user (user type "D": every concept with incapacity
    //! parameters; otherwise those of NM_UCONC for the user, the code bound as a parameter).
    void GenerarSQLConceptos(const QString& pStCodiUsua);
    //! Country code of the current company (0 when GN_EMPRE.PAI_EMPR is null).
    qint16 ConsultaPaisEmpresa();
    //! Whether the logged-in user counts as a central user (False outside organisation mode).
    bool ValidadarUsuaCentral();

    // --- record lifecycle of QryNmIncap -------------------------------------------------------------
    //! OnNewRecord: the defaults of a new incapacity.
    void QryNmIncapNewRecord(platform::DataSet& DataSet);
    //! BeforeEdit: clears the editing-session flags on both sides.
    void QryNmIncapBeforeEdit(platform::DataSet& DataSet);
    //! BeforePost: the checks before a record is posted (raises to refuse).
    void QryNmIncapBeforePost(platform::DataSet& DataSet);
    //! AfterPost: hands the flags to the server, sets the state and extension controls.
    void QryNmIncapAfterPost(platform::DataSet& DataSet);
    //! AfterCancel: clears the editing-session flags on both sides.
    void QryNmIncapAfterCancel(platform::DataSet& DataSet);
    //! AfterScroll: workflow case, state group and extension controls of the new record.
    void QryNmIncapAfterScroll(platform::DataSet& DataSet);
    //! AfterOpen: workflow case and state group.
    void QryNmIncapAfterOpen(platform::DataSet& DataSet);
    //! OnPostError: the ATEP start-date error clears the dates; others are raised as general errors.
    void QryNmIncapPostError(platform::DataSet& DataSet, platform::EDatabaseError& E,
                             platform::TDataAction& Action);
    //! Reconcile handler published but bound to no dataset: raises the server's message.
    void QryNmIncapReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                                  platform::UpdateKind UpdateKind, platform::TReconcileAction& Action);
    //! AfterOpen of QryGnInfno: reopens QryGnCorno with its parameters as they stand.
    void QryGnInfnoAfterOpen(platform::DataSet& DataSet);

    // --- field rules (filled by their own source files) -------------------------------------------------
    //! OnCalcFields of QryNmIncap: the fifteen calculated Dtf fields.
    void QryNmIncapCalcFields(platform::DataSet& DataSet);
    //! OnChange of num_dias (the day-count rule).
    void QryNmIncapnum_diasChange(platform::Field& Sender);
    //! Whether pay group pSmCodGpro discards day 31 (NM_PASSO.DES_DI31 = "S" for the company).
    bool DesDia31(qint16 pSmCodGpro);
    //! The earlier-incapacity question: may turn a new record into an extension (BeforePost, ind_prga "N").
    void PreguntarProrroga();

    // --- editing-session flags on the server (property puts on DCOMCnction's AppServer) -----------------
    //! CambioDatos: the incapacity's data changed in this editing session.
    void putCambioDatos(bool value);
    //! Modificar: base or value recalculated.
    void putModificar(bool value);
    //! AuEps180: the user agreed to keep paying beyond 180 or 360 days.
    void putAuEps180(bool value);
    //! ModNroInca: the incapacity number may be changed.
    void putModNroInca(bool value);
    //! ExitFlujo: the record is saved from inside a workflow flow.
    void putExitFlujo(bool value);
    //! LiqProrro100: settle the extension at 100 %.
    void putLiqProrro100(bool value);
    //! Dia31Pagos: day 31 is paid.
    void putDia31Pagos(bool value);
    //! BoFecPerio: the user accepted moving the initial date past a closed deadline.
    void putBoFecPerio(bool value);
    //! BuscarFechaServidor: the server's date and time (Null without a window). Asked once per
    //! record being entered or edited: the rules of one record share the first answer, forgotten when
    //! a record is appended, edited, posted, cancelled or scrolled to, or the record set opens.
    QVariant BuscarFechaServidor();

private:
    void declareDataSets();
    void declareRecordDataSets();
    void declareContractDataSets();
    void declareHistoryDataSets();
    void declareIncapacityFields();
    void attachLifecycleEvents();

    void HabilitarEstado();
    void RecargarFlujo();
    void setExtensionControls();
    void putFlag(const QString& property, bool value);
    //! Forgets what the server answered for the record (its date, the contract's entity account).
    void forgetRecordAnswers();
    void enableControl(IncapacityWindow::Control control, bool enabled);
    void colourControl(IncapacityWindow::Control control, platform::TColor color);

    IncapacityWindow* window_ = nullptr;
    QVariant serverNow_; //!< the server's date and time for the current record (unassigned: not asked yet)
};
