// The concept rules of QryNmIncap (cod_conc).
#include "core/incapacity/rules/ConceptRules.h"

#include "core/AbrirConsultaParametros.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "core/incapacity/rules/EmployeeRulesSupport.h"
#include "platform/data/Exceptions.h"

namespace msg = fieldrulemessages;

namespace {

// Guards the concept code of an incapacity record: a new cod_conc is checked against three lists,
// and the fields that depend on it are then filled in. attach hooks one rules object to the field,
// after which the field's events drive the work: validation calls checkConcept and puts the saved
// fields back if it raises. conceptKind and hasApprovedAtep both reuse the module's QryTemporal,
// so rows left there by other code do not survive a check.
const char* const kObjectName = "ConceptRules";
constexpr int kAtepConcept = 1076;

} // namespace

// The data module becomes the QObject parent and so deletes this object; the object name is what
// of() searches for.
ConceptRules::ConceptRules(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    setObjectName(QLatin1String(kObjectName));
}

ConceptRules* ConceptRules::of(TDtmNmIncap& dtm) {
    return dtm.findChild<ConceptRules*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

// Does nothing without a window, so the rules also work on a data module used alone.
void ConceptRules::enableAtepPicker(bool enabled) {
    if (IncapacityWindow* window = dtm_.window())
        window->setControlEnabled(IncapacityWindow::Control::VPFldAtep, enabled);
}

// Gives an empty text when the company has no such concept. The result is a copy, so it stays
// valid when QryTemporal is reused.
QString ConceptRules::conceptKind(int conceptCode) {
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(
        "SELECT TIP_CONC FROM NM_CONCE WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC = :P_COD_CONC"));
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("P_COD_CONC")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("P_COD_CONC")).setAsSmallInt(conceptCode);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIP_CONC")).AsString();
}

// One row with EST_REGI A is enough, whatever the employee's other rows say; no rows at all gives
// false.
bool ConceptRules::hasApprovedAtep(double employee) {
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(
        "SELECT EST_REGI FROM SO_EPACT WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"));
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setDataType(platform::FieldType::Float);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setAsFloat(employee);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("EST_REGI")).AsString() == QLatin1String("A"))
            return true;
    return false;
}

void ConceptRules::QryNmIncapcod_concValidate(platform::Field& Sender) {
    // An existing incapacity keeps its concept: refuse before anything of the new one is stored.
    if (dtm_.FState == platform::dsEdit) {
        if (Sender.Value() != Sender.OldValue())
            throw platform::Exception(msg::codigoNoModificable());
        return; // the same concept again: everything it brings is already in the record
    }
    platform::DataSet& incap = dtm_.QryNmIncap;
    // checkConcept can still raise after it has written to the record, as its ATEP test comes
    // last. The snapshot lets a refused concept leave these fields as they were.
    fieldrules::FieldSnapshot before(incap, {QStringLiteral("tip_inca"), QStringLiteral("cod_enti"),
                                             QStringLiteral("num_reso"), QStringLiteral("COD_DIAR"),
                                             QStringLiteral("GRU_ENFE")});
    try {
        checkConcept(Sender);
    } catch (...) {
        before.restore();
        throw;
    }
}

void ConceptRules::checkConcept(platform::Field& Sender) {
    const int company = dtm_.currentCompany();
    if (!dtm_.QryConceptos.Active())
        AbrirConsultaParametros(dtm_.QryConceptos, {company});
    if (!dtm_.QryConce.Active()) {
        // The window sets the user's concept list at log-in; a data module used without it gets it here.
        if (dtm_.QryConce.SQL().Text().trimmed().isEmpty())
            dtm_.GenerarSQLConceptos(dtm_.currentUser());
        AbrirConsultaParametros(dtm_.QryConce, {company});
    }
    if (!dtm_.QryNmPainc.Active())
        AbrirConsultaParametros(dtm_.QryNmPainc, {company});

    platform::DataSet& incap = dtm_.QryNmIncap;
    if (Sender.IsNull()) {
        // No concept: no parameters govern the diagnosis, and there is no ATEP record to pick.
        enableAtepPicker(false);
        return;
    }
    const int conceptCode = Sender.AsInteger();
    // The three lookups give separate refusals: the concept does not exist, is not in the user's
    // list, or has no incapacity parameters. They come before the first write to the record and
    // leave each dataset on the row that is read below.
    if (!dtm_.QryConceptos.Locate(QStringLiteral("cod_conc"), conceptCode))
        throw platform::Exception(msg::conceptoNoExiste());
    if (!dtm_.QryConce.Locate(QStringLiteral("cod_conc"), conceptCode))
        throw platform::Exception(msg::conceptoNoPermitido());
    if (!dtm_.QryNmPainc.Locate(QStringLiteral("cod_conc"), conceptCode))
        throw platform::Exception(msg::conceptoNoParametrizado());

    incap.FieldByName(QStringLiteral("DtfNmbConce"))
        .setValue(dtm_.QryConceptos.FieldByName(QStringLiteral("nom_conc")).Value());
    incap.FieldByName(QStringLiteral("tip_inca"))
        .setValue(dtm_.QryConce.FieldByName(QStringLiteral("tip_inca")).Value());
    if (conceptKind(conceptCode) == QLatin1String("E"))
        incap.FieldByName(QStringLiteral("num_reso")).setAsString(QStringLiteral("0"));

    // The concept's own parameter row (the type rules above may have moved the list).
    dtm_.QryNmPainc.Locate(QStringLiteral("cod_conc"), conceptCode);
    const platform::DataSet& painc = dtm_.QryNmPainc;
    // LIC_PATE decides which leftover is dropped: S clears the diagnosis of the record, and
    // another value resets gInRmtAcci.
    if (painc.FieldByName(QStringLiteral("LIC_PATE")).AsString() == QLatin1String("S"))
        incap.FieldByName(QStringLiteral("COD_DIAR")).Clear();
    else
        dtm_.gInRmtAcci = 0;
    // An ATR concept enables the picker only when RES_ATEP is S; a concept of another type
    // disables it.
    if (painc.FieldByName(QStringLiteral("TIP_INCA")).AsString() == QLatin1String("ATR")) {
        if (painc.FieldByName(QStringLiteral("RES_ATEP")).AsString() == QLatin1String("S"))
            enableAtepPicker(true);
    } else {
        enableAtepPicker(false);
    }

    if (conceptCode != kAtepConcept)
        return;
    // Reads cod_empl from the record, so the employee has to be filled in before this concept is
    // chosen.
    if (!hasApprovedAtep(incap.FieldByName(QStringLiteral("cod_empl")).AsFloat())) {
        // The name is not part of the snapshot taken by the caller, so it is emptied here before
        // the refusal.
        incap.FieldByName(QStringLiteral("DtfNmbConce")).setValue(QString());
        enableAtepPicker(false);
        throw platform::Exception(msg::sinRegistrosAtp());
    }
}

void ConceptRules::QryNmIncapcod_concChange(platform::Field& Sender) {
    // The validation refuses a different concept on an existing incapacity before it is stored; an
    // assignment of the same concept changes nothing.
    (void)Sender;
}

// Can be called repeatedly: a second call returns the object already attached and leaves the
// handlers alone. The handlers hold a plain pointer to the rules, which is valid because the data
// module owns them.
ConceptRules& ConceptRules::attach(TDtmNmIncap& dtm) {
    if (ConceptRules* existing = of(dtm))
        return *existing;
    auto* rules = new ConceptRules(dtm);
    platform::Field& conceptCode = dtm.QryNmIncap.FieldByName(QStringLiteral("cod_conc"));
    conceptCode.OnValidate = [rules](platform::Field& f) { rules->QryNmIncapcod_concValidate(f); };
    conceptCode.OnChange = [rules](platform::Field& f) { rules->QryNmIncapcod_concChange(f); };
    return *rules;
}
