// The employee, entity, type, diagnosis-column, NUM_IREC, SUS_PATR and COD_COIP rules of QryNmIncap.
#include "core/incapacity/rules/EmployeeRules.h"

#include "core/AbrirConsultaParametros.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "core/incapacity/rules/EmployeeRulesSupport.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/RemoteServer.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

using fieldrules::isBlank;
namespace msg = fieldrulemessages;

namespace {

// Handlers bound by attach() check an incapacity record as its fields are assigned, fill in its
// contract and paying entity, and refuse bad values by throwing. The employee rule picks the
// contract first and then asks for the default entity, because that lookup reads employee and
// contract back from the record; a new type repeats only the entity step. The handlers share the
// data module's datasets, which they open or refill as needed. The last entity answer is kept in
// account_ until its key or the server's change count differs, or until forgetRecordAnswers()
// drops it.
const char* const kObjectName = "EmployeeRules";

// Asks for 15 significant digits because the default of 6 would turn 12345678 into "1.23457e+07"
// in the message; with 15 it stays "12345678".
QString employeeText(double code) {
    return QString::number(code, 'g', 15);
}

// Two nulls match and a null never matches a value. The types must agree as well, so an integer 5
// and a double 5.0 count as different, which costs no more than asking the server again.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (platform::isNullValue(a) || platform::isNullValue(b))
        return platform::isNullValue(a) && platform::isNullValue(b);
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

EmployeeRules::EmployeeRules(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    // of() searches by this name, so it has to be set before attach() can recognise an existing
    // instance.
    setObjectName(QLatin1String(kObjectName));
}

EmployeeRules* EmployeeRules::of(TDtmNmIncap& dtm) {
    return dtm.findChild<EmployeeRules*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

// The comparison is exact and case-sensitive. ATR is the one type that depends on the country:
// with country 2 it goes to the EPS list, with country 1 or the fallback 0 to the ARP list, while
// IGE goes to EPS whatever the country.
bool EmployeeRules::routesToEps(int country, const QString& tipInca) {
    if (tipInca == QLatin1String("IGE") || tipInca == QLatin1String("IGH") || tipInca == QLatin1String("LMA"))
        return true;
    return country == 2 && tipInca == QLatin1String("ATR");
}

int EmployeeRules::country() {
    if (!dtm_.Qry_GnEmpre.Active())
        AbrirConsultaParametros(dtm_.Qry_GnEmpre, {dtm_.currentCompany()});
    // A missing company row and a null country both give 0, which routesToEps() treats like any
    // country other than 2.
    if (dtm_.Qry_GnEmpre.IsEmpty())
        return 0;
    const platform::Field& pai = dtm_.Qry_GnEmpre.FieldByName(QStringLiteral("pai_empr"));
    return pai.IsNull() ? 0 : pai.AsInteger();
}

// --- employee ---------------------------------------------------------------------------------------

void EmployeeRules::setContractStatement(bool relaxed) {
    QClientDataSet& q = dtm_.QryContratos;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(" select cod_empl, nro_cont, cod_gpro, fec_cont "));
    q.SQL().Add(QStringLiteral(" from nm_contr "));
    q.SQL().Add(QStringLiteral(" where cod_empr = :pcodempr and cod_empl = :pcodempl "));
    // The relaxed form leaves out only state I, so contracts in state R become candidates too. A
    // row with a null ind_acti passes neither form, since NOT of an unknown condition is still
    // unknown in SQL.
    q.SQL().Add(relaxed ? QStringLiteral("  and not (ind_acti in ('I')) ")
                        : QStringLiteral("  and not (ind_acti in ('I', 'R')) "));
    // A fixed order: the chosen contract never depends on the engine's row order.
    q.SQL().Add(QStringLiteral(" order by fec_cont desc, nro_cont desc "));
    q.Params().ParamByName(QStringLiteral("pcodempr")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("pcodempl")).setDataType(platform::FieldType::Float);
}

bool EmployeeRules::askRetiredContract(double employee) {
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(" select cod_empl, nro_cont, cod_gpro,ind_acti "));
    q.SQL().Add(QStringLiteral(" from nm_contr "));
    q.SQL().Add(QStringLiteral(" where cod_empr = :pcodempr and cod_empl = :pcodempl "));
    q.SQL().Add(QStringLiteral("    and not (ind_acti in ('I')) "));
    q.Params().ParamByName(QStringLiteral("pcodempr")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("pcodempr")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("pcodempl")).setDataType(platform::FieldType::Float);
    q.Params().ParamByName(QStringLiteral("pcodempl")).setAsFloat(employee);
    q.Open();
    // True means "go on", not "retired". Having no row also returns true, because checkEmployee()
    // then runs its own contract query and raises the message for an employee without contracts.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("ind_acti")).AsString() != QLatin1String("R"))
        return true;
    return platform::MessageDlg(msg::contratoRetirado(), platform::mtConfirmation, platform::mbYesNo) ==
           platform::mrYes;
}

void EmployeeRules::QryNmIncapcod_emplValidate(platform::Field& Sender) {
    platform::DataSet& incap = dtm_.QryNmIncap;
    // Must be taken before checkEmployee() runs, since that method clears nro_cont early and may
    // assign cod_enti before a later step refuses the employee.
    fieldrules::FieldSnapshot before(incap, {QStringLiteral("nro_cont"), QStringLiteral("cod_enti")});
    try {
        checkEmployee(Sender);
    } catch (...) {
        // The employee keeps its previous value: so do the contract and entity derived from it.
        before.restore();
        // Rethrown so that the caller assigning the field still learns of the refusal; restoring
        // the two fields does not cancel it.
        throw;
    }
}

void EmployeeRules::checkEmployee(platform::Field& Sender) {
    platform::DataSet& incap = dtm_.QryNmIncap;
    platform::Field& nroCont = incap.FieldByName(QStringLiteral("nro_cont"));
    // Remembered before the field is cleared below, so that the user's own choice can be looked up
    // among the new employee's contracts.
    const QString chosenContract = nroCont.IsNull() ? QString() : nroCont.AsString();
    const int company = dtm_.currentCompany();

    dtm_.gBoCancel = false;
    nroCont.Clear();

    // Both conditions are needed: the organisation mode alone, or a central user alone, gets the
    // strict statement and is never asked about a retired contract.
    const bool relaxed = dtm_.gStValQorb == QLatin1String("S") && gBoUsuaCentral;
    if (relaxed && !Sender.IsNull() && !askRetiredContract(Sender.AsFloat())) {
        // Answering No is not an exception: the method returns normally with this flag raised, and
        // the contract stays cleared because the snapshot is restored only on a throw.
        dtm_.gBoCancel = true;
        return;
    }
    if (Sender.IsNull())
        return;
    const double employee = Sender.AsFloat();

    setContractStatement(relaxed);
    QClientDataSet& contracts = dtm_.QryContratos;
    contracts.Params().ParamByName(QStringLiteral("pcodempr")).setAsSmallInt(company);
    contracts.Params().ParamByName(QStringLiteral("pcodempl")).setAsFloat(employee);
    contracts.Open();
    if (contracts.IsEmpty())
        throw platform::Exception(msg::sinContratosActivos());
    // Locate() also moves to the row it finds, so the read below takes that row. For example, with
    // contract 7 started in 2023 and contract 4 in 2020, a chosen 4 is kept, while a chosen 9 is
    // not found and First() gives 7, the latest start.
    if (chosenContract.isEmpty() || !contracts.Locate(QStringLiteral("nro_cont"), chosenContract))
        contracts.First();
    nroCont.setAsString(contracts.FieldByName(QStringLiteral("nro_cont")).AsString());

    // Uses the contract just written to the record, so the employee row belongs to that contract
    // and the prototype group read from it does too.
    AbrirConsultaParametros(dtm_.QryEmpleado, {company, employee, nroCont.AsString()});
    if (dtm_.QryEmpleado.IsEmpty())
        throw platform::Exception(msg::identificacionNoExiste(employeeText(employee)));

    const platform::Field& group = dtm_.QryEmpleado.FieldByName(QStringLiteral("cod_gpro"));
    if (group.IsNull()) {
        // Closed before refusing, so that the parameters of a previously checked employee's group
        // do not stay open.
        dtm_.QryNmPares.Close();
        throw platform::Exception(msg::sinGrupoPrototipos());
    }
    const int groupCode = group.AsInteger();

    // Runs before the group parameters are checked, so cod_enti may already have changed when the
    // next step throws; this is why the snapshot covers that field as well.
    VerificarEntidades();

    QClientDataSet& pares = dtm_.QryNmPares;
    pares.Close();
    pares.Params().ParamByName(QStringLiteral("pcodgpro")).setAsSmallInt(groupCode);
    pares.Params().ParamByName(QStringLiteral("pcodempr")).setAsSmallInt(company);
    pares.Open();
    if (pares.IsEmpty()) {
        pares.Close();
        throw platform::Exception(msg::sinParametrosGrupo());
    }

    // Everything above has already taken effect here; only the pay-period check is left out in
    // this mode or when none was handed in.
    if (dtm_.gBoFlujo || !payPeriodCheck_)
        return;
    const QVariant serverNow = dtm_.BuscarFechaServidor();
    // Without a server date there is nothing to compare the periods with, so the employee is
    // accepted without that check.
    if (isBlank(serverNow))
        return;
    payPeriodCheck_(platform::TDateTime::fromDateTime(serverNow.toDateTime()).datePart());
}

// --- entity -----------------------------------------------------------------------------------------

void EmployeeRules::QryNmIncapcod_entiValidate(platform::Field& Sender) {
    const int company = dtm_.currentCompany();
    // Both lists are opened, whatever the type, because ValidarEntidad() picks one of them later
    // and searches it without opening it. This comes before the null test, so clearing the entity
    // also loads them.
    if (!dtm_.QryNmEntid.Active())
        AbrirConsultaParametros(dtm_.QryNmEntid, {company});
    if (!dtm_.QryNmEntidARP.Active())
        AbrirConsultaParametros(dtm_.QryNmEntidARP, {company});
    if (Sender.IsNull())
        return;
    ValidarEntidad();
}

void EmployeeRules::ValidarEntidad() {
    platform::Field& entity = dtm_.QryNmIncap.FieldByName(QStringLiteral("cod_enti"));
    const int pais = country();
    const platform::Field& type = dtm_.QryNmIncap.FieldByName(QStringLiteral("tip_inca"));
    // Without a type there is no way to tell which list applies, so the entity is accepted
    // unchecked.
    if (type.IsNull())
        return;
    const QVariant code = entity.AsInteger();
    if (routesToEps(pais, type.AsString())) {
        if (!dtm_.QryNmEntid.Locate(QStringLiteral("cod_enti"), code)) {
            // The rejected code is removed from the record before the message is raised.
            entity.Clear();
            throw platform::Exception(msg::entidadEpsNoExiste());
        }
        return;
    }
    if (!dtm_.QryNmEntidARP.Locate(QStringLiteral("cod_enti"), code)) {
        entity.Clear();
        throw platform::Exception(msg::entidadArpNoExiste());
    }
}

void EmployeeRules::VerificarEntidades() {
    const int pais = country();
    const platform::Field& type = dtm_.QryNmIncap.FieldByName(QStringLiteral("tip_inca"));
    // With no type yet the entity is left alone. Setting the type later calls this method again,
    // so employee and type can be entered in either order.
    if (type.IsNull())
        return;
    if (routesToEps(pais, type.AsString()))
        EntidadEPSContrato();
    else
        EntidadARPContrato();
}

void EmployeeRules::EntidadEPSContrato() {
    entityOfContract(true);
}
void EmployeeRules::EntidadARPContrato() {
    entityOfContract(false);
}

quint64 EmployeeRules::serverChanges() const {
    IncapacityWindow* window = dtm_.window();
    // Without a window the count is a constant 0, so a kept answer is then judged by kind,
    // company, employee and contract alone.
    return window ? window->DCOMCnction().remote().changeCount() : 0;
}

bool EmployeeRules::answers(const AccountAnswer& a, bool eps, int company, const QVariant& employee,
                            const QVariant& contract) const {
    // All five parts must match. If the count was 12 when the account was asked and is 13 now, the
    // same employee and contract are asked again, since the change may have touched the account.
    return a.eps == eps && a.company == company && sameValue(a.employee, employee) &&
           sameValue(a.contract, contract) && a.serverChanges == serverChanges();
}

void EmployeeRules::entityOfContract(bool eps) {
    platform::DataSet& incap = dtm_.QryNmIncap;
    const int company = dtm_.currentCompany();
    const QVariant employee = incap.FieldByName(QStringLiteral("cod_empl")).Value();
    const QVariant contract = incap.FieldByName(QStringLiteral("nro_cont")).Value();
    if (!account_ || !answers(*account_, eps, company, employee, contract)) {
        // Dropped before the query, so that if Open() throws no answer for another contract is
        // left behind.
        account_.reset();
        QClientDataSet& q = eps ? dtm_.QryNmCuentEPS : dtm_.QryNmCuentARP;
        q.Close();
        q.Params().ParamByName(QStringLiteral("pCodEmpr")).setAsSmallInt(company);
        q.Params().ParamByName(QStringLiteral("pCodEmpl")).setValue(employee);
        q.Params().ParamByName(QStringLiteral("pNroCont")).setValue(contract);
        q.Open();
        // The values follow the member order of AccountAnswer. A contract without an account is
        // stored too, with found false, so repeated type assignments do not query for it again.
        AccountAnswer answer{eps, company, employee, contract, serverChanges(), !q.IsEmpty(), QVariant()};
        // The value is copied out while the query is still open, because it is closed straight
        // afterwards.
        if (answer.found)
            answer.entity = q.FieldByName(QStringLiteral("cod_enti")).Value();
        q.Close();
        account_ = answer;
    }
    // When the contract has no account of this kind, cod_enti keeps whatever it held; it is not
    // cleared.
    if (account_->found)
        incap.FieldByName(QStringLiteral("cod_enti")).setValue(account_->entity);
}

// --- type -------------------------------------------------------------------------------------------

void EmployeeRules::QryNmIncaptip_incaValidate(platform::Field& Sender) {
    // Without an employee there is no contract whose account could be asked; the employee rule
    // does the lookup once one is entered.
    if (Sender.IsNull() || dtm_.QryNmIncap.FieldByName(QStringLiteral("cod_empl")).IsNull())
        return;
    VerificarEntidades();
}

void EmployeeRules::QryNmIncaptip_incaChange(platform::Field& Sender) {
    (void)Sender;
    platform::Field& start = dtm_.QryNmIncap.FieldByName(QStringLiteral("fec_desd"));
    // The start-date change rule as it is bound now (the date rules detach it while they run).
    if (start.OnChange) {
        // The copy keeps the callable alive while it runs, even if the rule replaces or clears
        // start.OnChange during the call.
        const platform::Field::NotifyEvent rule = start.OnChange;
        rule(start);
    }
}

// --- diagnosis column, NUM_IREC, SUS_PATR, COD_COIP ------------------------------------------------

void EmployeeRules::QryNmIncapcod_diagValidate(platform::Field& Sender) {
    if (Sender.IsNull())
        return;
    if (!dtm_.QrySoCodia.Active()) {
        try {
            AbrirConsultaParametros(dtm_.QrySoCodia, {dtm_.currentCompany()});
        } catch (const platform::Exception&) {
            return; // without the diagnosis list the reserved column is not checked
        }
    }
    // The assigned column only triggers the check: the code looked up is the one in COD_DIAR, and
    // a null or empty one is accepted.
    const platform::Field& diagnosis = dtm_.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR"));
    if (fieldrules::isNullOrEmpty(diagnosis))
        return;
    if (!dtm_.QrySoCodia.Locate(QStringLiteral("COD_DIAG"), fieldrules::codeText(diagnosis)))
        throw platform::Exception(msg::diagnosticoNoExiste());
}

void EmployeeRules::QryNmIncapNUM_IRECValidate(platform::Field& Sender) {
    (void)Sender; // the reclassification number is free text
}

void EmployeeRules::QryNmIncapSUS_PATRValidate(platform::Field& Sender) {
    if (Sender.IsNull())
        return;
    const QString value = Sender.AsString();
    // The match is exact, so "s", " S" and an empty text are refused; only a null passes, through
    // the test above.
    if (value != QLatin1String("S") && value != QLatin1String("N"))
        throw platform::Exception(msg::valoresSoN());
}

void EmployeeRules::QryNmIncapCOD_COIPValidate(platform::Field& Sender) {
    // Outside edit and insert the provider's name is not looked up and DtfNmbIPS is left as it is.
    if (dtm_.FState != platform::dsEdit && dtm_.FState != platform::dsInsert)
        return;
    if (Sender.IsNull())
        return;
    QClientDataSet& q = dtm_.QryNmCoips;
    q.Close();
    q.Params().ParamByName(QStringLiteral("pcodempr")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("pcodcoip")).setAsString(Sender.AsString());
    q.Open();
    platform::Field& name = dtm_.QryNmIncap.FieldByName(QStringLiteral("DtfNmbIPS"));
    // An unknown provider is not refused: the code stays in the record and the text takes the
    // place of the name.
    name.setValue(q.IsEmpty() ? QVariant(msg::noExisteIps())
                              : q.FieldByName(QStringLiteral("nom_coip")).Value());
}

// --- binding ----------------------------------------------------------------------------------------

EmployeeRules& EmployeeRules::attach(TDtmNmIncap& dtm) {
    // A second call returns here without binding again, so handlers replaced on the fields since
    // the first call are not overwritten.
    if (EmployeeRules* existing = of(dtm))
        return *existing;
    // The data module owns the object as its QObject parent, so nothing here deletes it.
    auto* rules = new EmployeeRules(dtm);
    platform::DataSet& incap = dtm.QryNmIncap;
    auto bind = [&incap](const char* name) -> platform::Field& {
        return incap.FieldByName(QString::fromLatin1(name));
    };
    // Each lambda holds the plain pointer, so the rules object must live for as long as these
    // fields can raise events.
    bind("cod_empl").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapcod_emplValidate(f); };
    bind("cod_diag").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapcod_diagValidate(f); };
    bind("cod_enti").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapcod_entiValidate(f); };
    bind("tip_inca").OnValidate = [rules](platform::Field& f) { rules->QryNmIncaptip_incaValidate(f); };
    bind("tip_inca").OnChange = [rules](platform::Field& f) { rules->QryNmIncaptip_incaChange(f); };
    bind("NUM_IREC").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapNUM_IRECValidate(f); };
    bind("SUS_PATR").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapSUS_PATRValidate(f); };
    bind("COD_COIP").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapCOD_COIPValidate(f); };
    return *rules;
}
