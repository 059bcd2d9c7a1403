// The extension, pay-period and payment-flag rules of QryNmIncap.
#include "core/incapacity/rules/ExtensionRules.h"

#include "core/DateRoutines.h"
#include "core/incapacity/IncapacityMessages.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "core/incapacity/rules/DateRulesSupport.h"
#include "core/incapacity/rules/EmployeeRules.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/Dialogs.h"

using namespace daterulessupport;
namespace msg = daterulesmessages;
using platform::Field;
using platform::TDateTime;

namespace {

// Occupational disease and work accident continue whatever the gap.
bool continuesWhateverTheGap(const QString& tipInca) {
    // Both places that measure a gap consult this: checkEarlierIncapacity drops its 30-day limit
    // for these two types, while PreguntarProrroga asks no question for them.
    return tipInca == QLatin1String("EPR") || tipInca == QLatin1String("ATR");
}

// The commercial (30/360) days from the day after the earlier end to the new start.
int gapDays(const TDateTime& earlierEnd, const TDateTime& start) {
    // Adding 1.0 moves to the day after the earlier end, so an incapacity that ended on 10 March
    // and one that starts on 11 March pass the same date twice.
    return DiasEntreFechas(QStringLiteral("C"), earlierEnd + 1.0, start);
}

// The type is declared before the value, so a Null value, such as the pay group in ValidarPeriodo
// when no group is loaded, still goes out as a typed parameter. Callers set the statement first
// and bind afterwards, because the parameters are looked up by name.
void bindParam(platform::Params& params, const char* name, platform::FieldType type, const QVariant& value) {
    platform::Param& p = params.ParamByName(QString::fromLatin1(name));
    p.setDataType(type);
    p.setValue(value);
}

} // namespace

// The data module becomes the QObject parent and deletes this object. The handlers installed by
// bind() capture this pointer, so they rely on that shared lifetime.
ExtensionRules::ExtensionRules(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    setObjectName(QStringLiteral("ExtensionRules"));
}

ExtensionRules* ExtensionRules::of(TDtmNmIncap& dtm) {
    // A null name matches any object name, so the lookup goes by type alone, among the module's
    // direct children.
    return dtm.findChild<ExtensionRules*>(QString(), Qt::FindDirectChildrenOnly);
}

ExtensionRules& ExtensionRules::attach(TDtmNmIncap& dtm) {
    ExtensionRules* rules = of(dtm);
    if (!rules)
        rules = new ExtensionRules(dtm);
    // Binding also runs for an instance that already existed. A repeated call therefore picks up
    // an EmployeeRules attached since the first one, which bind() had to pass over then.
    rules->bind();
    return *rules;
}

void ExtensionRules::bind() {
    Field& prga = dtm_.QryNmIncap.FieldByName(QStringLiteral("ind_prga"));
    // Both ind_prga handlers go through runHandler because they can reach the 180- and 360-day
    // questions; the wrapper lets the validation and the change of one assignment count as a
    // single action.
    prga.OnValidate = [this](Field& f) {
        runHandler(f, Phase::Validation, [&] { QryNmIncapind_prgaValidate(f); });
    };
    prga.OnChange = [this](Field& f) { runHandler(f, Phase::Change, [&] { QryNmIncapind_prgaChange(f); }); };
    Field& pago = dtm_.QryNmIncap.FieldByName(QStringLiteral("ind_pago"));
    // The ind_pago handlers are bound directly: they ask nothing, so they neither start an action
    // nor reset its asked flags.
    pago.OnValidate = [this](Field& f) { QryNmIncapind_pagoValidate(f); };
    pago.OnChange = [this](Field& f) { QryNmIncapind_pagoChange(f); };
    if (EmployeeRules* employee = EmployeeRules::of(dtm_))
        employee->setPayPeriodCheck([this](const TDateTime& d) { ValidarPeriodo(d); });
}

// --- ind_prga ------------------------------------------------------------------------------------

void ExtensionRules::QryNmIncapind_prgaValidate(Field& Sender) {
    // "N" needs no other data. Any other value needs the employee, type and start date, because
    // the extension check binds or compares all three.
    if (Sender.AsString() == QLatin1String("N"))
        return;
    const platform::DataSet& rec = dtm_.QryNmIncap;
    if (isEmpty(rec.FieldByName(QStringLiteral("cod_empl"))))
        throw platform::Exception(msg::sinEmpleadoProrroga());
    if (isEmpty(rec.FieldByName(QStringLiteral("tip_inca"))))
        throw platform::Exception(msg::sinTipoProrroga());
    if (isEmpty(rec.FieldByName(QStringLiteral("fec_desd"))))
        throw platform::Exception(msg::sinFechaProrroga());
    // An extension the check refuses is refused before ind_prga changes, so the record stays as it was.
    if (firstChar(Sender) == QLatin1String("S") && !isEmpty(rec.FieldByName(QStringLiteral("fec_hast"))))
        checkEarlierIncapacity(Variant::FirstRowWithQuestions);
}

void ExtensionRules::QryNmIncapind_prgaChange(Field& Sender) {
    const platform::DataSet& rec = dtm_.QryNmIncap;
    // With either date missing the gap and the day total cannot be worked out, so the handler
    // leaves the record alone, for "N" as well as for "S".
    if (isEmpty(rec.FieldByName(QStringLiteral("fec_desd"))) ||
        isEmpty(rec.FieldByName(QStringLiteral("fec_hast"))))
        return;
    const QString first = firstChar(Sender);
    if (first == QLatin1String("S")) {
        // The check already ran during validation, but it is repeated here because it reopens
        // QryVerificar and leaves the cursor on the row from which the carry-over starts.
        verificarProrroga(Variant::FirstRowWithQuestions);
    } else if (first == QLatin1String("N")) {
        limpiarProrroga();
        // Closing the query drops the earlier incapacity that a previous check left current, so a
        // record that is no longer an extension does not keep pointing at it.
        dtm_.QryVerificar.Close();
    }
}

void ExtensionRules::limpiarProrroga() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    // This column gets "N" rather than Null. Where ResolutionRules is attached, its liq_100p
    // change rule then turns the full-payment flags off as well.
    rec.FieldByName(QStringLiteral("liq_100p")).setAsString(QStringLiteral("N"));
    rec.FieldByName(QStringLiteral("num_inpr")).Clear();
    rec.FieldByName(QStringLiteral("num_diat")).Clear();
}

// --- extension check and carry-over --------------------------------------------------------------

void ExtensionRules::checkEarlierIncapacity(Variant variant) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    QClientDataSet& earlier = dtm_.QryVerificar;
    // The query is closed before its parameters change, so that Open() runs it for the record's
    // present employee, contract and start date instead of keeping old rows.
    earlier.Close();
    platform::Params& p = earlier.Params();
    p.ParamByName(QStringLiteral("pCodEmpr")).setAsSmallInt(qint16(dtm_.currentCompany()));
    p.ParamByName(QStringLiteral("pCodEmpl")).setValue(rec.FieldByName(QStringLiteral("cod_empl")).Value());
    p.ParamByName(QStringLiteral("pNroCont"))
        .setAsString(rec.FieldByName(QStringLiteral("nro_cont")).AsString());
    p.ParamByName(QStringLiteral("pFecDesd")).setValue(rec.FieldByName(QStringLiteral("fec_desd")).Value());
    earlier.Open();
    // Every variant compares the record with the incapacity it extends: the latest earlier one of the
    // contract. A saved record being edited finds itself among the rows (same resolution number; the
    // number is unique per employee and contract) and is passed over. Comparing with the oldest row
    // instead refused valid extensions of employees whose earlier incapacities mix types, and carried
    // the oldest row's days as the running total.
    (void)variant;
    const QString ownNumber = rec.FieldByName(QStringLiteral("num_reso")).AsString();
    // On a new record nothing is passed over. An edited record without a number cannot be
    // recognised among the rows, so nothing is passed over then either.
    const bool editingSaved = dtm_.FState == platform::dsEdit && !ownNumber.isEmpty();
    // Rows come latest first. Editing number 120 with rows 120, 115 and 98 stops on 115, which
    // becomes the row that the tests below and the carry-over use.
    earlier.First();
    while (!earlier.Eof() && editingSaved &&
           earlier.FieldByName(QStringLiteral("num_reso")).AsString() == ownNumber)
        earlier.Next();
    // IsEmpty() covers a contract without earlier rows; Eof() covers the case where the edited
    // record was the only row found.
    if (earlier.IsEmpty() || earlier.Eof())
        throw platform::Exception(msg::sinIncapacidadesProrrogar());

    const QString group = earlier.FieldByName(QStringLiteral("gru_enfe")).AsString();
    const bool groupDiffers = group != rec.FieldByName(QStringLiteral("GRU_ENFE")).AsString();
    // This test comes before the type and group tests because GRU_ENFE is filled from the
    // diagnosis. Without a diagnosis the group would be reported as different when it is really
    // just not known yet. The window may be absent, so focus moves only when there is one.
    if (groupDiffers && isEmpty(rec.FieldByName(QStringLiteral("COD_DIAR")))) {
        if (IncapacityWindow* w = dtm_.window())
            w->focusControl(IncapacityWindow::Control::DBECOD_DIAR);
        throw platform::Exception(incapacitymessages::faltaCodigoDiagnostico());
    }
    const QString tipInca = rec.FieldByName(QStringLiteral("tip_inca")).AsString();
    // "S" in IND_IREC lifts the requirement that both incapacities have the same type.
    if (rec.FieldByName(QStringLiteral("IND_IREC")).AsString() != QLatin1String("S") &&
        earlier.FieldByName(QStringLiteral("tip_inca")).AsString() != tipInca)
        throw platform::Exception(incapacitymessages::tipoIncapacidadDiferente());
    // "S" in gStValQorb lets the disease group change between the two incapacities, but the
    // diagnosis demanded above is still needed.
    if (dtm_.gStValQorb != QLatin1String("S") && groupDiffers)
        throw platform::Exception(incapacitymessages::grupoEnfermedadDiferente());
    const int gap = gapDays(dateOf(earlier.FieldByName(QStringLiteral("fec_hast"))),
                            dateOf(rec.FieldByName(QStringLiteral("fec_desd"))));
    // A gap of 30 commercial days is accepted and 31 is refused, unless the record's type is EPR
    // or ATR.
    if (gap > 30 && !continuesWhateverTheGap(tipInca))
        throw platform::Exception(msg::noEsPosibleProrrogar());
}

void ExtensionRules::verificarProrroga(Variant variant) {
    // The check throws before anything is assigned, so a refusal leaves the record's carried
    // columns untouched. The carry-over must then precede askBeyondLimits, which reads the
    // num_diat it stores.
    checkEarlierIncapacity(variant);
    if (variant == Variant::FirstRowWithQuestions)
        carryOverFirstRow();
    else
        carryOverLastRow(variant);
    if (variant != Variant::LastRowWithoutQuestions)
        askBeyondLimits();
}

void ExtensionRules::carryOverFirstRow() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    QClientDataSet& earlier = dtm_.QryVerificar;
    // The end of the checked row stands here while the assignments below run their rules; the last
    // statement of the method replaces it with the end of the row actually carried over.
    dtm_.gDtFechaInicio = dateOf(earlier.FieldByName(QStringLiteral("fec_hast")));
    // From R towards older rows: the first of the same concept, else the oldest.
    const QString recordConcept = rec.FieldByName(QStringLiteral("cod_conc")).AsString();
    // The check guarantees a current row on entry. With rows of concepts 7, 5 and 3 and a record
    // of concept 5 the loop stops on the second row; for concept 9 it runs off the end, and Last()
    // returns to the third.
    while (earlier.FieldByName(QStringLiteral("cod_conc")).AsString() != recordConcept) {
        earlier.Next();
        if (earlier.Eof()) {
            earlier.Last();
            break;
        }
    }
    // Every value of C is read before the record changes (its assignments run other rules).
    const QVariant cBase = earlier.FieldByName(QStringLiteral("bas_liqu")).Value();
    const QVariant cInpr = earlier.FieldByName(QStringLiteral("num_inpr")).Value();
    const QVariant cReso = earlier.FieldByName(QStringLiteral("num_reso")).Value();
    const QVariant cDias = earlier.FieldByName(QStringLiteral("num_dias")).Value();
    const QVariant cDiat = earlier.FieldByName(QStringLiteral("num_diat")).Value();
    const TDateTime cEnd = dateOf(earlier.FieldByName(QStringLiteral("fec_hast")));

    Field& base = rec.FieldByName(QStringLiteral("bas_liqu"));
    // A base already entered on the record is kept; just an empty or zero one takes the earlier
    // value. carryOverLastRow differs here and overwrites it.
    if (isEmpty(base) || base.AsFloat() == 0)
        base.setValue(cBase);
    const QVariant numDias = rec.FieldByName(QStringLiteral("num_dias")).Value();
    Field& numInpr = rec.FieldByName(QStringLiteral("num_inpr"));
    Field& numDiat = rec.FieldByName(QStringLiteral("num_diat"));
    // An empty num_inpr means the earlier incapacity is not an extension itself, so its own number
    // becomes the reference and its own days start the total. With number 50, 20 days and a record
    // of 10 days, num_inpr becomes 50 and num_diat 30.
    if (isEmptyValue(cInpr)) {
        numInpr.setValue(cReso);
        if (dtm_.gSmPaiEmpr == 6) {
            // In this branch the earlier num_diat is added, not num_dias. Empty operands count as
            // 0 and fractions are cut before adding: 10 days and an empty earlier total give 10.
            const int sum = (isEmptyValue(numDias) ? 0 : int(numDias.toDouble())) +
                            (isEmptyValue(cDiat) ? 0 : int(cDiat.toDouble()));
            numDiat.setAsFloat(sum);
        } else if (isEmptyValue(numDias)) {
            setDays(numDiat, cDias);
        } else {
            setDays(numDiat, addDays(numDias, cDias, EmptyOperand::EmptiesSum));
        }
    } else {
        // The earlier incapacity is itself an extension, so its reference is passed on and its
        // running total is used. Continuing the example, 5 more days after a total of 30 keep
        // num_inpr at 50 and give 35. If either operand is empty, the total is empty too.
        numInpr.setValue(cInpr);
        setDays(numDiat, addDays(numDias, cDiat, EmptyOperand::EmptiesSum));
    }
    dtm_.gDtFechaInicio = cEnd;
}

void ExtensionRules::carryOverLastRow(Variant variant) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    QClientDataSet& earlier = dtm_.QryVerificar;
    // The cursor is still on the row the check accepted; no search by concept takes place. The
    // values are copied first because the assignments below can run other field rules.
    const QVariant rBase = earlier.FieldByName(QStringLiteral("bas_liqu")).Value();
    const QVariant rInpr = earlier.FieldByName(QStringLiteral("num_inpr")).Value();
    const QVariant rReso = earlier.FieldByName(QStringLiteral("num_reso")).Value();
    const QVariant rDias = earlier.FieldByName(QStringLiteral("num_dias")).Value();
    const QVariant rDiat = earlier.FieldByName(QStringLiteral("num_diat")).Value();
    const TDateTime rEnd = dateOf(earlier.FieldByName(QStringLiteral("fec_hast")));
    // The end-date variant takes an empty operand as 0; the day-count variants empty the sum.
    const EmptyOperand rule =
        variant == Variant::LastRowWithQuestions ? EmptyOperand::CountsAsZero : EmptyOperand::EmptiesSum;

    // The earlier base replaces whatever the record holds, even a non-zero amount.
    rec.FieldByName(QStringLiteral("bas_liqu")).setValue(rBase);
    const QVariant numDias = rec.FieldByName(QStringLiteral("num_dias")).Value();
    Field& numInpr = rec.FieldByName(QStringLiteral("num_inpr"));
    Field& numDiat = rec.FieldByName(QStringLiteral("num_diat"));
    if (isEmptyValue(rInpr)) {
        numInpr.setValue(rReso);
        // Without days on the record the total is the earlier row's days, whichever rule applies.
        // The rule matters when just the earlier days are empty: 10 record days then give 10 for
        // the end-date variant and an empty total for the day-count variants.
        setDays(numDiat, isEmptyValue(numDias) ? rDias : addDays(numDias, rDias, rule));
    } else {
        numInpr.setValue(rInpr);
        // Here the running total of the earlier extension is added, not its own days. An empty
        // record day count with an earlier total of 40 gives 40 in the end-date variant and an
        // empty total otherwise.
        setDays(numDiat, addDays(numDias, rDiat, rule));
    }
    dtm_.gDtFechaInicio = rEnd;
}

bool ExtensionRules::askToKeepPaying(const QString& text, const QString& caption) {
    const int answer = platform::MessageBox(text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // A yes sets gBoAuEps180, which askBeyondLimits tests before either question, so both stay
    // silent while it holds. Any other answer clears it, and a later action can ask again.
    if (answer == platform::IDYES) {
        platform::ShowMessage(msg::observacionResolucion());
        dtm_.putAuEps180(true);
        gBoAuEps180 = true;
        return true;
    }
    gBoAuEps180 = false;
    dtm_.putAuEps180(false);
    return false;
}

void ExtensionRules::runHandler(const Field& sender, Phase phase, const std::function<void()>& handler) {
    // Nested handlers leave the action's state alone; just the outermost one decides whether a new
    // action begins.
    if (handlerDepth_ == 0) {
        // Assigning "S" to ind_prga first runs its validation at depth 0, which clears the flags
        // and remembers the field. Its change handler then arrives at depth 0 for the same field
        // and keeps the flags, so a question answered in between is not repeated.
        const bool sameAssignment = phase == Phase::Change && outerValidated_ == &sender;
        if (!sameAssignment)
            asked180_ = asked360_ = false;
        // A change handler forgets the field, so a later change that arrives without its own
        // validation starts a new action.
        outerValidated_ = phase == Phase::Validation ? &sender : nullptr;
    }
    ++handlerDepth_;
    // The destructor lowers the depth even when the handler throws, which is how rules refuse a
    // value. Otherwise the depth would stay above 0, no later handler would count as outermost,
    // and the asked flags would never be cleared.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{handlerDepth_};
    handler();
}

void ExtensionRules::askBeyondLimits() {
    const Field& numDiat = dtm_.QryNmIncap.FieldByName(QStringLiteral("num_diat"));
    // An empty total counts as 0 and raises no question.
    const double total = isEmpty(numDiat) ? 0.0 : numDiat.AsFloat();
    // One edit runs this through several nested handlers: within one action an answer holds.
    const bool inAction = handlerDepth_ > 0;
    // The limits are exclusive below: 180 asks nothing, 181 to 360 asks the first question, and
    // 361 asks just the second. The flag is set before the dialog opens, so a rule nested in the
    // same action finds it already set.
    if (total > 180 && total <= 360 && !gBoAuEps180 && !(inAction && asked180_)) {
        asked180_ = true;
        askToKeepPaying(msg::pregunta180(), msg::caption180());
    }
    if (total > 360 && !gBoAuEps180 && !(inAction && asked360_)) {
        asked360_ = true;
        askToKeepPaying(msg::pregunta360(), msg::caption360());
    }
}

// --- the earlier-incapacity question ---------------------------------------------------------------

void ExtensionRules::PreguntarProrroga() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    // A yes writes to the record, which is possible just in edit or insert state.
    if (rec.State() != platform::dsEdit && rec.State() != platform::dsInsert)
        return;
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    // This looks for incapacities of the same type and disease group, leaves out the record's own
    // row through rmt_inca, and sorts by start date so that First() gives the latest.
    q.setCommandText(QStringLiteral("select * from nm_incap where cod_empr = :P_COD_EMPR and cod_empl = "
                                    ":P_COD_EMPL and nro_cont = :P_NRO_CONT "
                                    "and tip_inca = :P_TIP_INCA and gru_enfe = :P_GRU_ENFE and rmt_inca <> "
                                    ":P_RMT_INCA order by fec_desd desc"));
    platform::Params& p = q.Params();
    using platform::FieldType;
    bindParam(p, "P_COD_EMPR", FieldType::SmallInt, dtm_.currentCompany());
    bindParam(p, "P_COD_EMPL", FieldType::Float, rec.FieldByName(QStringLiteral("cod_empl")).Value());
    bindParam(p, "P_NRO_CONT", FieldType::String, rec.FieldByName(QStringLiteral("nro_cont")).Value());
    bindParam(p, "P_TIP_INCA", FieldType::String, rec.FieldByName(QStringLiteral("tip_inca")).Value());
    bindParam(p, "P_GRU_ENFE", FieldType::String, rec.FieldByName(QStringLiteral("GRU_ENFE")).Value());
    bindParam(p, "P_RMT_INCA", FieldType::Integer, rec.FieldByName(QStringLiteral("rmt_inca")).Value());
    q.Open();
    if (q.IsEmpty())
        return;
    q.First();
    const TDateTime earlierEnd = dateOf(q.FieldByName(QStringLiteral("fec_hast")));
    const TDateTime start = dateOf(rec.FieldByName(QStringLiteral("fec_desd")));
    // The question makes sense just for a gap that the extension check would accept, so 31 days
    // ends here. EPR and ATR records also leave without a question.
    if (gapDays(earlierEnd, start) > 30 ||
        continuesWhateverTheGap(rec.FieldByName(QStringLiteral("tip_inca")).AsString()))
        return;
    if (platform::MessageDlg(msg::preguntaProrroga(), platform::mtConfirmation, platform::mbYesNo) !=
        platform::mrYes)
        return;
    // Ticking the extension check box writes "S" into ind_prga, which runs its rules.
    rec.FieldByName(QStringLiteral("ind_prga")).setAsString(QStringLiteral("S"));
}

// --- pay-period check ------------------------------------------------------------------------------

void ExtensionRules::ValidarPeriodo(const TDateTime& pDtFecActual) {
    // The period is checked for new records; an existing one keeps its payment date without a look
    // at the calendar.
    if (dtm_.QryNmIncap.State() != platform::dsInsert)
        return;
    using platform::FieldType;
    const QVariant company = dtm_.currentCompany();
    const QVariant date = pDtFecActual.toDateTime();
    // Without a loaded pay group the parameter stays Null. An SQL comparison with Null matches no
    // row, so the first query comes back empty and the date is refused as having no period.
    QVariant payGroup = platform::nullValue();
    if (dtm_.QryNmPares.Active() && !dtm_.QryNmPares.IsEmpty())
        payGroup = dtm_.QryNmPares.FieldByName(QStringLiteral("cod_pare")).Value();

    QClientDataSet& q = dtm_.QryTemporal;
    // The three look-ups share QryTemporal, so each call discards the previous rows and anything
    // needed later must be copied out first. The user parameter is bound just for the statement
    // that contains it.
    auto open = [&](const QString& sql, bool withUser) {
        q.Close();
        q.setCommandText(sql);
        platform::Params& p = q.Params();
        bindParam(p, "P_COD_EMPR", FieldType::SmallInt, company);
        bindParam(p, "P_COD_PARE", FieldType::SmallInt, payGroup);
        bindParam(p, "P_FECHA", FieldType::DateTime, date);
        if (withUser)
            bindParam(p, "P_COD_USUA", FieldType::String, dtm_.currentUser());
        q.Open();
    };

    open(QStringLiteral(
             "select num_peri, fec_desd, fec_hast, blo_nove, per_cier from nm_perio where cod_empr = "
             ":P_COD_EMPR and cod_pare = :P_COD_PARE and fec_desd <= :P_FECHA and fec_hast >= :P_FECHA"),
         false);
    if (q.IsEmpty())
        throw platform::Exception(msg::periodoNoDefinido());
    // Three outcomes follow: "S" refuses the date, "P" goes on to the per-user tables below, and
    // any other value accepts it.
    const QString blocked = q.FieldByName(QStringLiteral("blo_nove")).AsString();
    if (blocked == QLatin1String("S"))
        throw platform::Exception(msg::periodoBloqueado());
    if (blocked != QLatin1String("P"))
        return;

    open(QStringLiteral(
             "select cod_pare, fec_pdes, fec_phas from nm_pexus where cod_empr = :P_COD_EMPR and cod_pare "
             "= :P_COD_PARE and fec_pdes <= :P_FECHA and fec_phas >= :P_FECHA"),
         false);
    // A partly blocked period needs two rows covering the date: one for the pay group in nm_pexus,
    // then one for the current user in nm_dpeus. Lacking either gives the same refusal.
    if (q.IsEmpty())
        throw platform::Exception(msg::periodoUsuarioNoParametrizado());
    open(QStringLiteral(
             "select cod_usua, fec_hast from nm_dpeus where cod_empr = :P_COD_EMPR and cod_pare = "
             ":P_COD_PARE and fec_pdes <= :P_FECHA and fec_phas >= :P_FECHA and cod_usua = :P_COD_USUA"),
         true);
    if (q.IsEmpty())
        throw platform::Exception(msg::periodoUsuarioNoParametrizado());
    // The user's own limit is inclusive: a payment date equal to fec_hast passes without a
    // question.
    if (dateOf(q.FieldByName(QStringLiteral("fec_hast"))) >= pDtFecActual)
        return;

    // Cleared before the dialog, so that an OK does not leave an earlier Cancel standing for the
    // caller.
    dtm_.gBoCancel = false;
    // The first day of the following month is offered: 15 March gives 31 March plus one day, 1
    // April.
    const TDateTime nextMonth = UltimoDiaMes(pDtFecActual) + 1.0;
    const QString text = msg::fechaPagoSuperaMaxima(
        dtm_.currentUser(), nextMonth.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (platform::MessageDlg(text, platform::mtConfirmation, platform::mbOKCancel) != platform::mrOk) {
        dtm_.gBoCancel = true;
        return;
    }
    // Accepting moves the payment date itself; after Cancel the record is left unchanged and
    // gBoCancel tells the caller.
    dtm_.QryNmIncap.FieldByName(QStringLiteral("fec_inic")).setAsDateTime(nextMonth);
    dtm_.putBoFecPerio(true);
}

// --- ind_pago --------------------------------------------------------------------------------------

void ExtensionRules::QryNmIncapind_pagoValidate(Field& Sender) {
    // An empty indicator is accepted. Otherwise the comparison is exact, so a lower-case "s" is
    // refused.
    if (isEmpty(Sender))
        return;
    const QString value = Sender.AsString();
    if (value != QLatin1String("S") && value != QLatin1String("N"))
        throw platform::Exception(msg::valorNoValido());
}

void ExtensionRules::QryNmIncapind_pagoChange(Field& Sender) {
    (void)Sender;
    // The module's field and the server's flag are set together so that both sides agree that the
    // record has changes.
    dtm_.gBoCambiosDatos = true;
    dtm_.putCambioDatos(true);
}
