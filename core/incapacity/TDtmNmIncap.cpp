// The data module's construction, window binding, public operations and server flag puts.
#include "core/incapacity/TDtmNmIncap.h"

#include "core/incapacity/calc/IncapacityCalcFields.h"
#include "core/incapacity/rules/ConceptRules.h"
#include "core/incapacity/rules/DateRules.h"
#include "core/incapacity/rules/EmployeeRules.h"
#include "core/incapacity/rules/ExtensionRules.h"
#include "core/incapacity/rules/ResolutionRules.h"

#include "core/AbrirConsultaParametros.h"
#include "core/AppServerObject.h"
#include "core/ModuleForms.h"
#include "core/QDCOMConnection.h"

#include <QPointer>

// Both globals start false and outlive the data module: destroying it does not reset them here.
// Setting gBoAuEps180 does not reach the server by itself; putAuEps180 sends the server's copy,
// and that call leaves this global untouched.
bool gBoUsuaCentral = false;
bool gBoAuEps180 = false;

namespace {

// A function-local static is built on first use, so the pointer is ready whatever order the source
// files initialise in. QPointer turns null when the module is destroyed, so instance() then
// returns nullptr instead of a dangling address. Constructing another module overwrites the
// pointer.
QPointer<TDtmNmIncap>& currentInstance() {
    static QPointer<TDtmNmIncap> instance;
    return instance;
}

// The load creates the data module first, before the window.
const struct RegisterDataModule {
    // Runs during static initialisation and only hands over the factory. The module itself is
    // built when the lambda is called.
    RegisterDataModule() {
        ModuleForms::registerFactory(ModuleForms::Slot::DtmNmIncap, [] { return new TDtmNmIncap(); });
    }
} registerDataModule;

} // namespace

TDtmNmIncap::TDtmNmIncap(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DtmNmIncap"));
    // Datasets and fields must be declared before the steps below, because DataModuleCreate looks
    // up num_dias and the entity queries' parameters by name.
    declareDataSets();
    declareIncapacityFields();
    attachLifecycleEvents();
    // Each group of field rules binds its own handlers (calc/ and rules/). The concept rules follow the
    // employee rules: the type they assign runs the type rules. The date rules attach the extension
    // rules they call; DataModuleCreate attaches the OnChange of num_dias.
    IncapacityCalcFields::attach(*this);
    EmployeeRules::attach(*this);
    ConceptRules::attach(*this);
    DateRules::attach(*this);
    ExtensionRules::attach(*this);
    ResolutionRules::attach(*this);
    currentInstance() = this;
    DataModuleCreate(this);
}

TDtmNmIncap::~TDtmNmIncap() {
    // The lookup field points at the window's company list, which may already be gone.
    if (platform::Field* lookup = QryNmIncap.FindField(QStringLiteral("DtfNmbEmpresa")))
        lookup->setLookupDataSet(nullptr);
    // Closed while every member is still alive. Members are destroyed in reverse order of
    // declaration, so QryNmIncap would otherwise outlive the other datasets that its event
    // handlers may use.
    QryNmIncap.Close();
}

TDtmNmIncap* TDtmNmIncap::instance() {
    return currentInstance().data();
}

// Binds or, with nullptr, unbinds everything that points into the window: the stored pointer, the
// provider of each dataset in dataSets() and the company lookup. Skipping the nullptr call before
// the window dies would leave all three dangling. The company list is read at this moment, so this
// method does not pick up one the window creates later unless it is called again.
void TDtmNmIncap::setWindow(IncapacityWindow* window) {
    window_ = window;
    platform::IProvider* provider = window ? &window->DCOMCnction() : nullptr;
    for (QClientDataSet* ds : dataSets())
        ds->setProvider(provider);
    if (platform::Field* lookup = QryNmIncap.FindField(QStringLiteral("DtfNmbEmpresa")))
        lookup->setLookupDataSet(window ? window->CdsGnEmpre() : nullptr);
}

int TDtmNmIncap::currentCompany() const {
    // Surrounding blanks are dropped, so " 12 " gives 12. Empty or non-numeric text gives 0, the
    // same answer as having no window.
    return window_ ? window_->companyCode().trimmed().toInt() : 0;
}

QString TDtmNmIncap::currentUser() const {
    return window_ ? window_->userCode() : QString();
}

bool TDtmNmIncap::hasFlowCode() const {
    if (!window_)
        return false;
    const QVariant flow = window_->CodFluj();
    // An unassigned value and a database Null both mean that no flow is set, so both are tested.
    return flow.isValid() && !platform::isNullValue(flow);
}

QList<QClientDataSet*> TDtmNmIncap::dataSets() {
    // Kept by hand: setWindow walks this list, so a dataset added to the class but left out here
    // would get no provider from it.
    return {&QryNmIncap,         &QryBiEmple,  &QryNmPainc,        &QryNmParco,
            &QryNmPares,         &QryNmDiasn,  &QryNmNoved,        &QryConce,
            &QryNmEntid,         &QryGnUsuar,  &QryVerificar,      &QryNmCuentEPS,
            &QryNmContr,         &QryNmBenes,  &QryNmCuentARP,     &QryNmEntidARP,
            &QrySoCodia,         &QryGnCalen,  &QryNmGprot,        &QryConceptos,
            &QryContratos,       &QryEmpleado, &QryNmAusen,        &Qry_GnEmpre,
            &QryNmDiasnV,        &QryNmAusenV, &QryNmNovedV,       &QryGnEmpre,
            &QryNmEparc,         &QrySoInarp,  &QryGnCalenLicPate, &QrySoEpact,
            &QryNmPasso,         &QryGnInfno,  &QryGnCorno,        &QryCalenEmpl,
            &QryGnCalenLicPate1, &QryNmParss,  &QryNmPocof,        &QryNmCoips,
            &QryTemporal,        &QryDiasAtep, &QryNmVacac,        &QryUpdateDiasVacaciones};
}

// --- operations ------------------------------------------------------------------------------------

void TDtmNmIncap::DataModuleCreate(QObject* Sender) {
    (void)Sender;
    // Common part of both entity statements; only the entity type appended below differs. The
    // company parameter gets its type here but no value, so whoever opens the queries must supply
    // it.
    const QString entities = QStringLiteral(
        " select cod_empr, nom_enti, cod_enti, tip_enti  from nm_entid  where cod_empr = :pcodempr "
        " and cod_sucu = 0 ");
    QryNmEntidARP.setCommandText(entities + QStringLiteral(" and tip_enti = UPPER('ARP') "));
    QryNmEntid.setCommandText(entities + QStringLiteral(" and tip_enti = UPPER('EPS') "));
    QryNmEntidARP.Params().ParamByName(QStringLiteral("pcodempr")).setDataType(platform::FieldType::SmallInt);
    QryNmEntid.Params().ParamByName(QStringLiteral("pcodempr")).setDataType(platform::FieldType::SmallInt);
    QryNmIncap.FieldByName(QStringLiteral("num_dias")).OnChange = [this](platform::Field& f) {
        QryNmIncapnum_diasChange(f);
    };
}

// Looks up the user's type, then picks one of two statements for QryConce. It does not open
// QryConce or give P_COD_EMPR a value; the caller must do both.
void TDtmNmIncap::GenerarSQLConceptos(const QString& pStCodiUsua) {
    QryGnUsuar.Close();
    QryGnUsuar.Params().Items(0).setAsString(pStCodiUsua);
    QryGnUsuar.Open();
    // An unknown user gives an empty type and so falls into the restricted branch, limited to the
    // concepts listed for that code.
    const QString tipUsua =
        QryGnUsuar.IsEmpty() ? QString() : QryGnUsuar.FieldByName(QStringLiteral("tip_usua")).AsString();
    if (tipUsua == QLatin1String("D")) {
        QryConce.setCommandText(
            QStringLiteral("select a.*, b.tip_inca from  nm_conce a, nm_painc b  where a.cod_empr "
                           "= :P_COD_EMPR  and   a.cod_empr = b.cod_empr and   a.cod_conc = "
                           "b.cod_conc order by nom_conc "));
    } else {
        // The joins are inner: a concept appears only if it has a row in nm_painc and also one in
        // nm_uconc for this user. A user with no nm_uconc rows gets an empty list.
        QryConce.setCommandText(QStringLiteral(
            "select a.*, b.tip_inca from  nm_conce a, nm_painc b, nm_uconc c  where a.cod_empr = "
            ":P_COD_EMPR  and   a.cod_empr = b.cod_empr and   a.cod_conc = b.cod_conc and   "
            "c.cod_empr = a.cod_empr and   c.cod_conc = a.cod_conc and   c.cod_usua = :P_COD_USUA "
            "order by nom_conc "));
        platform::Param& user = QryConce.Params().ParamByName(QStringLiteral("P_COD_USUA"));
        user.setDataType(platform::FieldType::String);
        user.setAsString(pStCodiUsua);
    }
    QryConce.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
}

qint16 TDtmNmIncap::ConsultaPaisEmpresa() {
    // QryTemporal is shared scratch space, so it is closed before its statement is replaced. Any
    // result an earlier user left in it is lost, and this one stays open on return.
    QryTemporal.Close();
    QryTemporal.setCommandText(
        QStringLiteral("select pai_empr  from gn_empre where cod_empr = :psmcod_empr"));
    platform::Param& company = QryTemporal.Params().ParamByName(QStringLiteral("psmcod_empr"));
    company.setDataType(platform::FieldType::SmallInt);
    company.setAsSmallInt(currentCompany());
    QryTemporal.Open();
    // A company without a row gives 0, just like a null country, so callers cannot tell the two
    // apart.
    if (QryTemporal.IsEmpty())
        return 0;
    const platform::Field& country = QryTemporal.FieldByName(QStringLiteral("pai_empr"));
    return country.IsNull() ? qint16(0) : qint16(country.AsInteger());
}

// A user is central when no GN_REUSC row for the company and user has a level other than 1. With
// levels 1 and 3, the row with 3 is found and the answer is false; with only level 1, or no rows
// at all, the query is empty and the answer is true. It overwrites QryTemporal.
bool TDtmNmIncap::ValidadarUsuaCentral() {
    if (gStValQorb != QLatin1String("S"))
        return false;
    QryTemporal.Close();
    QryTemporal.SQL().Clear();
    QryTemporal.SQL().Add(
        QStringLiteral(" SELECT *  FROM GN_REUSC    WHERE COD_EMPR = :P_COD_EMPR    AND COD_USUA = "
                       ":P_COD_USUA    AND NUM_NIVE <>:P_NUM_NIVE "));
    platform::Params& params = QryTemporal.Params();
    params.ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::Integer);
    params.ParamByName(QStringLiteral("P_COD_EMPR")).setAsInteger(currentCompany());
    params.ParamByName(QStringLiteral("P_COD_USUA")).setDataType(platform::FieldType::String);
    params.ParamByName(QStringLiteral("P_COD_USUA")).setAsString(currentUser());
    params.ParamByName(QStringLiteral("P_NUM_NIVE")).setDataType(platform::FieldType::Integer);
    params.ParamByName(QStringLiteral("P_NUM_NIVE")).setAsInteger(1);
    QryTemporal.Open();
    return QryTemporal.IsEmpty();
}

// The state group is enabled only for an open record set, outside a workflow flow, with EST_INCA
// equal to "P". The open check comes first because the last test reads a field of the current
// record.
void TDtmNmIncap::HabilitarEstado() {
    if (!window_)
        return;
    if (!QryNmIncap.Active()) {
        window_->setControlEnabled(IncapacityWindow::Control::DBRGEST_INCA, false);
        return;
    }
    // Inside a flow the group stays disabled even when the state is "P".
    if (hasFlowCode()) {
        window_->setControlEnabled(IncapacityWindow::Control::DBRGEST_INCA, false);
        return;
    }
    const bool pending = QryNmIncap.FieldByName(QStringLiteral("EST_INCA")).AsString() == QLatin1String("P");
    window_->setControlEnabled(IncapacityWindow::Control::DBRGEST_INCA, pending);
}

void TDtmNmIncap::RecargarFlujo() {
    if (!window_)
        return;
    const platform::Field& caseNumber = QryNmIncap.FieldByName(QStringLiteral("CAS_CONT"));
    window_->SetCasCont(caseNumber.IsNull() ? platform::nullValue() : caseNumber.Value());
}

void TDtmNmIncap::QryGnInfnoAfterOpen(platform::DataSet& DataSet) {
    (void)DataSet;
    // Closing first forces a fresh read; opening a dataset that is already open would keep its old
    // rows.
    QryGnCorno.Close();
    QryGnCorno.Open();
}

// --- server flags ----------------------------------------------------------------------------------

void TDtmNmIncap::putFlag(const QString& property, bool value) {
    // Without a window the value is dropped, not queued: setWindow does not send it later, so the
    // flag must be put again once a window exists.
    if (!window_)
        return;
    window_->DCOMCnction().AppServer().put(property, value);
}

// The put methods differ only in the property name. That text is what the server is asked for, so
// the compiler does not catch a misspelling.
void TDtmNmIncap::putCambioDatos(bool value) {
    putFlag(QStringLiteral("CambioDatos"), value);
}
void TDtmNmIncap::putModificar(bool value) {
    putFlag(QStringLiteral("Modificar"), value);
}
void TDtmNmIncap::putAuEps180(bool value) {
    putFlag(QStringLiteral("AuEps180"), value);
}
void TDtmNmIncap::putModNroInca(bool value) {
    putFlag(QStringLiteral("ModNroInca"), value);
}
void TDtmNmIncap::putExitFlujo(bool value) {
    putFlag(QStringLiteral("ExitFlujo"), value);
}
void TDtmNmIncap::putLiqProrro100(bool value) {
    putFlag(QStringLiteral("LiqProrro100"), value);
}
void TDtmNmIncap::putDia31Pagos(bool value) {
    putFlag(QStringLiteral("Dia31Pagos"), value);
}
void TDtmNmIncap::putBoFecPerio(bool value) {
    putFlag(QStringLiteral("BoFecPerio"), value);
}

void TDtmNmIncap::forgetRecordAnswers() {
    // An unassigned value, unlike Null, means the server has not been asked yet, and makes
    // BuscarFechaServidor ask again.
    serverNow_ = QVariant();
    if (EmployeeRules* rules = EmployeeRules::of(*this))
        rules->forgetRecordAnswers();
}

QVariant TDtmNmIncap::BuscarFechaServidor() {
    // This Null is not stored in serverNow_, so a call made after a window arrives still asks the
    // server.
    if (!window_)
        return platform::nullValue();
    if (!serverNow_.isValid())
        serverNow_ = window_->DCOMCnction().AppServer().BuscarFechaServidor();
    return serverNow_;
}

void TDtmNmIncap::enableControl(IncapacityWindow::Control control, bool enabled) {
    if (window_)
        window_->setControlEnabled(control, enabled);
}

void TDtmNmIncap::colourControl(IncapacityWindow::Control control, platform::TColor color) {
    if (window_)
        window_->setControlColor(control, color);
}

// --- the data module's own names for rules that live in their groups ------------------------------

void TDtmNmIncap::QryNmIncapCalcFields(platform::DataSet& DataSet) {
    // of() may yield no rule group, in which case this call and the similar ones below do nothing.
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(*this))
        calc->QryNmIncapCalcFields(DataSet);
}

void TDtmNmIncap::QryNmIncapnum_diasChange(platform::Field& Sender) {
    if (DateRules* rules = DateRules::of(*this))
        rules->QryNmIncapnum_diasChange(Sender);
}

void TDtmNmIncap::PreguntarProrroga() {
    if (ExtensionRules* rules = ExtensionRules::of(*this))
        rules->PreguntarProrroga();
}

// The values are passed by position: company first, then pay group. A group without a row, or with
// anything other than "S", counts as not discarding day 31.
bool TDtmNmIncap::DesDia31(qint16 pSmCodGpro) {
    AbrirConsultaParametros(QryNmPasso, {currentCompany(), int(pSmCodGpro)});
    return !QryNmPasso.IsEmpty() &&
           QryNmPasso.FieldByName(QStringLiteral("des_di31")).AsString() == QLatin1String("S");
}
