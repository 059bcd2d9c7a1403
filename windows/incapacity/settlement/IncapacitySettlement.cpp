#include "windows/incapacity/settlement/IncapacitySettlement.h"

#include <algorithm>

#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/ValueConvert.h"
#include "windows/incapacity/settlement/SettlementMessages.h"

namespace {

// The server's settlement note ("Liquidación: ...") joins what the user wrote instead of replacing it:
// the clerk's own observations (the resolution asked for beyond 180 days, say) survive every
// recalculation, and only an earlier settlement note is replaced. Any other observation replaces the
// text, as before. When the field is too short the note is cut, never the user's text.
QString withSettlementNote(const QString& current, const QString& observation, int size) {
    static const QString marker = QStringLiteral("Liquidación: ");
    if (!observation.startsWith(marker))
        return observation;
    QString own = current;
    const qsizetype earlier = own.indexOf(marker);
    if (earlier >= 0)
        own.truncate(earlier);
    own = own.trimmed();
    QString joined = own.isEmpty() ? observation : own + QLatin1Char(' ') + observation;
    if (size > 0 && joined.size() > size)
        joined.truncate(std::max<qsizetype>(size, own.size()));
    return joined;
}

using Control = IncapacityWindow::Control;
using platform::ValueConvert;

const platform::Field& field(const platform::DataSet& record, const char* name) {
    return record.FieldByName(QString::fromLatin1(name));
}

platform::Field& field(platform::DataSet& record, const char* name) {
    return record.FieldByName(QString::fromLatin1(name));
}

// The field's value in its own type; Null for an empty field.
QVariant valueOf(const platform::DataSet& record, const char* name) {
    const platform::Field& f = field(record, name);
    return f.IsNull() ? platform::nullValue() : f.Value();
}

// Element i of a server answer (unassigned when the answer is shorter).
QVariant answer(const QVariantList& result, int i) {
    return i < result.size() ? result.at(i) : QVariant();
}

// An amount of the answer: 0 for Null.
double amount(const QVariantList& result, int i) {
    const QVariant v = answer(result, i);
    return ValueConvert::isEmpty(v) ? 0.0 : v.toDouble();
}

// The server's text of a refusal, or the stand-in when it sent none.
QString refusal(const QVariantList& result, int i, const char* standIn) {
    const QVariant v = answer(result, i);
    const QString text = ValueConvert::isEmpty(v) ? QString() : v.toString();
    return text.trimmed().isEmpty() ? QString::fromUtf8(standIn) : text;
}

// Switches the record's automatic calculated fields off for its lifetime, on again at the end.
class CalcFieldsPause {
public:
    explicit CalcFieldsPause(platform::DataSet& record) : record_(record) {
        record_.setAutoCalcFields(false);
    }
    ~CalcFieldsPause() { record_.setAutoCalcFields(true); }
    CalcFieldsPause(const CalcFieldsPause&) = delete;
    CalcFieldsPause& operator=(const CalcFieldsPause&) = delete;

private:
    platform::DataSet& record_;
};

} // namespace

IncapacitySettlement::IncapacitySettlement(TDtmNmIncap& dtm, IncapacityWindow& window)
    : dtm_(dtm), window_(window) {}

QVariantList IncapacitySettlement::baseArguments(const platform::DataSet& record, bool centralUser) {
    return {valueOf(record, "cod_empr"),
            valueOf(record, "cod_empl"),
            valueOf(record, "nro_cont"),
            valueOf(record, "cod_conc"),
            valueOf(record, "fec_desd"),
            valueOf(record, "fec_inic"),
            valueOf(record, "fec_hast"),
            valueOf(record, "tip_inca"),
            valueOf(record, "ind_prga"),
            field(record, "num_diat").AsInteger(),
            centralUser};
}

QVariantList IncapacitySettlement::valueArguments(const platform::DataSet& record) {
    auto date = [&](const char* name) { return QVariant(field(record, name).AsDateTime().toDateTime()); };
    return {field(record, "cod_empr").AsInteger(),
            field(record, "cod_empl").AsFloat(),
            field(record, "nro_cont").AsString(),
            field(record, "bas_liqu").AsFloat(),
            field(record, "tip_inca").AsString(),
            field(record, "cod_conc").AsInteger(),
            field(record, "num_dias").AsFloat(),
            date("fec_desd"),
            date("fec_hast"),
            field(record, "Des_Di31").AsString(),
            field(record, "ind_prga").AsString(),
            field(record, "num_diat").AsInteger(),
            field(record, "Liq_100p").AsString() == QLatin1String("S")};
}

void IncapacitySettlement::putModificar(bool value) {
    dtm_.gBoModificar = value;
    dtm_.putModificar(value);
}

bool IncapacitySettlement::callBase(QVariantList& result) {
    QVariantList in = baseArguments(dtm_.QryNmIncap, gBoUsuaCentral);
    result.clear();
    return window_.DCOMCnction().AppServer().CalculoBase(in, result);
}

void IncapacitySettlement::SpBCalculaBasebas_liquClick() {
    platform::DataSet& record = dtm_.QryNmIncap;
    window_.setControlEnabled(Control::DBEbas_liqu, true);
    window_.focusControl(Control::DBEbas_liqu);
    if (dtm_.FState == platform::dsEdit)
        putModificar(field(record, "bas_liqu").AsFloat() == 0 && field(record, "val_inca").AsFloat() == 0);

    // Organisation mode keeps the base edit closed: also after a refused calculation.
    struct ReDisable {
        TDtmNmIncap& dtm;
        IncapacityWindow& window;
        ~ReDisable() {
            if (dtm.gStValQorb == QLatin1String("S"))
                window.setControlEnabled(Control::DBEbas_liqu, false);
        }
    } reDisable{dtm_, window_};

    CalcFieldsPause pause(record);
    QVariantList result;
    if (!callBase(result))
        throw platform::Exception(refusal(result, 1, SettlementText::BaseNoCalculada));
    field(record, "bas_liqu").setAsFloat(amount(result, 0));
}

void IncapacitySettlement::SpB6val_incaClick() {
    platform::DataSet& record = dtm_.QryNmIncap;
    if (dtm_.FState == platform::dsEdit)
        putModificar(field(record, "val_inca").AsFloat() == 0);

    if (field(record, "bas_liqu").AsFloat() == 0) {
        // Quiet: a refused base shows as 0 and the value call decides.
        QVariantList baseResult;
        (void)callBase(baseResult);
        field(record, "bas_liqu").setAsFloat(amount(baseResult, 0));
    }

    QVariantList in = valueArguments(record);
    QVariantList result;
    if (!window_.DCOMCnction().AppServer().CalculoValor(in, result))
        throw platform::Exception(refusal(result, 2, SettlementText::ValorNoCalculado));
    const QVariant observation = answer(result, 1);
    if (!ValueConvert::isEmpty(observation))
        field(record, "obs_erva")
            .setAsString(withSettlementNote(field(record, "obs_erva").AsString(), observation.toString(),
                                            field(record, "obs_erva").Size()));
    field(record, "val_inca").setAsFloat(amount(result, 0));

    if (!valueEditActive_ || !valueEditActive_()) {
        try {
            window_.focusControl(Control::DBEval_inca);
        } catch (const std::exception&) {
            // a control that cannot take the focus keeps the calculation
        }
    }
    if (dtm_.FState == platform::dsEdit && field(record, "val_inca").AsFloat() == 0)
        putModificar(false);
    if (dtm_.gStValQorb == QLatin1String("S"))
        window_.setControlEnabled(Control::DBEval_inca, false);
}
