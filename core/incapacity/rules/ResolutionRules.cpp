// The resolution-number, day-31, full-payment, state and diagnosis rules of QryNmIncap.
#include "core/incapacity/rules/ResolutionRules.h"

#include "core/AbrirConsultaParametros.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "core/incapacity/rules/EmployeeRulesSupport.h"
#include "platform/data/Exceptions.h"

namespace msg = fieldrulemessages;

namespace {

// The constructor and of() share this name; if they differed, of() would find nothing and attach()
// would create a second instance.
const char* const kObjectName = "ResolutionRules";

} // namespace

ResolutionRules::ResolutionRules(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    setObjectName(QLatin1String(kObjectName));
}

ResolutionRules* ResolutionRules::of(TDtmNmIncap& dtm) {
    return dtm.findChild<ResolutionRules*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

void ResolutionRules::QryNmIncapnum_resoValidate(platform::Field& Sender) {
    // Any value other than "N" counts as organisation mode here, an empty one included, whereas
    // the exemption for "0" further down requires exactly "S".
    const bool organisation = dtm_.gStValQorb != QLatin1String("N");
    // An existing incapacity keeps its number outside organisation mode: refuse before it is stored.
    if (dtm_.FState == platform::dsEdit) {
        if (!organisation && Sender.Value() != Sender.OldValue())
            throw platform::Exception(msg::numeroNoModificable());
        // Edited records never reach the uniqueness query, so that query does not have to leave
        // out the record's own row.
        return;
    }
    // A Null number is accepted without a look-up, since there is nothing to compare yet.
    if (dtm_.FState != platform::dsInsert || Sender.IsNull())
        return;
    // With "S", the number "0" skips the uniqueness test, so several incapacities of one contract
    // may carry it.
    if (dtm_.gStValQorb == QLatin1String("S") && Sender.AsString() == QLatin1String("0"))
        return;
    const platform::DataSet& incap = dtm_.QryNmIncap;
    QClientDataSet& q = dtm_.QryTemporal;
    // QryTemporal is shared with other rules, so it is closed and its statement replaced before
    // use. The number must be unique within company, employee and contract; the same number under
    // another contract is no conflict.
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(
        "SELECT NUM_RESO FROM NM_INCAP WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL "
        "AND NRO_CONT = :P_NRO_CONT AND NUM_RESO = :P_NUM_RESO"));
    platform::Params& p = q.Params();
    p.ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    p.ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
    p.ParamByName(QStringLiteral("P_COD_EMPL")).setDataType(platform::FieldType::Float);
    p.ParamByName(QStringLiteral("P_COD_EMPL"))
        .setValue(incap.FieldByName(QStringLiteral("cod_empl")).Value());
    p.ParamByName(QStringLiteral("P_NRO_CONT")).setDataType(platform::FieldType::String);
    p.ParamByName(QStringLiteral("P_NRO_CONT"))
        .setValue(incap.FieldByName(QStringLiteral("nro_cont")).Value());
    p.ParamByName(QStringLiteral("P_NUM_RESO")).setDataType(platform::FieldType::String);
    p.ParamByName(QStringLiteral("P_NUM_RESO")).setAsString(Sender.AsString());
    q.Open();
    // The result is copied and the query closed before the throw, so a refusal does not leave the
    // shared query open.
    const bool exists = !q.IsEmpty();
    q.Close();
    if (exists)
        throw platform::Exception(msg::numeroYaExiste());
}

// A new record raises no flag, as it has no stored number to be changed.
void ResolutionRules::QryNmIncapnum_resoChange(platform::Field& Sender) {
    (void)Sender;
    // Outside organisation mode the validation already refused a different number.
    if (dtm_.FState == platform::dsEdit && dtm_.gStValQorb != QLatin1String("N"))
        dtm_.putModNroInca(true);
}

void ResolutionRules::QryNmIncapdes_di31Change(platform::Field& Sender) {
    // Just "S" turns payment of day 31 off; "N" and an empty value both leave it on.
    const bool paid = Sender.AsString() != QLatin1String("S");
    dtm_.gBoDia31Pagos = paid;
    dtm_.putDia31Pagos(paid);
    // A positive val_inca was worked out under the old day-31 setting, so it is emptied. Null and
    // 0 are left as they are, which avoids a needless assignment.
    platform::Field& value = dtm_.QryNmIncap.FieldByName(QStringLiteral("val_inca"));
    if (!value.IsNull() && value.AsFloat() > 0)
        value.Clear();
}

void ResolutionRules::QryNmIncapliq_100pChange(platform::Field& Sender) {
    // Any value but "S", an empty one included, means no full payment.
    // ExtensionRules::limpiarProrroga arrives here too when it writes "N".
    const bool full = Sender.AsString() == QLatin1String("S");
    dtm_.gBoLiqProrro100 = full;
    dtm_.putLiqProrro100(full);
}

void ResolutionRules::QryNmIncapEST_INCAChange(platform::Field& Sender) {
    (void)Sender;
    // The ind_pago change rule sets just the first pair of flags; a new state also sets the second
    // pair, which marks the record for recalculation.
    dtm_.gBoCambiosDatos = true;
    dtm_.putCambioDatos(true);
    dtm_.gBoModificar = true;
    dtm_.putModificar(true);
}

void ResolutionRules::QryNmIncapCOD_DIARValidate(platform::Field& Sender) {
    platform::Field& group = dtm_.QryNmIncap.FieldByName(QStringLiteral("GRU_ENFE"));
    // Removing the diagnosis also removes the disease group derived from it, so the extension
    // check cannot compare a group that no longer has a source.
    if (fieldrules::isNullOrEmpty(Sender)) {
        group.Clear();
        return;
    }
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(
        QStringLiteral("SELECT COD_DIAG, NOM_DIAG, GRU_ENFE FROM SO_CODIA WHERE COD_EMPR = :P_COD_EMPR AND "
                       "COD_DIAG = :P_COD_DIAG"));
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("P_COD_DIAG")).setDataType(platform::FieldType::String);
    // Trailing blanks are cut before binding, so a padded "A01  " is looked up as "A01".
    q.Params().ParamByName(QStringLiteral("P_COD_DIAG")).setAsString(fieldrules::codeText(Sender));
    q.Open();
    // An unknown code is refused before GRU_ENFE is touched, so the group still matches the
    // diagnosis the record keeps.
    if (q.IsEmpty())
        throw platform::Exception(msg::diagnosticoNoExiste());
    const platform::Field& found = q.FieldByName(QStringLiteral("GRU_ENFE"));
    if (!fieldrules::isNullOrEmpty(found))
        group.setValue(found.Value());
}

ResolutionRules& ResolutionRules::attach(TDtmNmIncap& dtm) {
    // An existing instance is returned without binding again, unlike ExtensionRules::attach, so
    // handlers replaced after the first call stay replaced.
    if (ResolutionRules* existing = of(dtm))
        return *existing;
    auto* rules = new ResolutionRules(dtm);
    platform::DataSet& incap = dtm.QryNmIncap;
    auto bind = [&incap](const char* name) -> platform::Field& {
        return incap.FieldByName(QString::fromLatin1(name));
    };
    // The handlers hold a plain pointer to the rules object. The data module owns that object as
    // its QObject parent, so no handler has to delete it.
    bind("num_reso").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapnum_resoValidate(f); };
    bind("num_reso").OnChange = [rules](platform::Field& f) { rules->QryNmIncapnum_resoChange(f); };
    bind("des_di31").OnChange = [rules](platform::Field& f) { rules->QryNmIncapdes_di31Change(f); };
    bind("liq_100p").OnChange = [rules](platform::Field& f) { rules->QryNmIncapliq_100pChange(f); };
    bind("EST_INCA").OnChange = [rules](platform::Field& f) { rules->QryNmIncapEST_INCAChange(f); };
    bind("COD_DIAR").OnValidate = [rules](platform::Field& f) { rules->QryNmIncapCOD_DIARValidate(f); };
    return *rules;
}
