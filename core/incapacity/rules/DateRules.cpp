// The date and day-count rules of QryNmIncap.
#include "core/incapacity/rules/DateRules.h"

#include "core/AbrirConsultaParametros.h"
#include "core/DateRoutines.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "core/incapacity/rules/DateRulesSettings.h"
#include "core/incapacity/rules/DateRulesSupport.h"
#include "core/incapacity/rules/ExtensionRules.h"
#include "platform/data/Exceptions.h"

#include <cmath>
#include <utility>

using namespace daterulessupport;
namespace msg = daterulesmessages;
using platform::Field;
using platform::TDateTime;
using Variant = ExtensionRules::Variant;

namespace {

// Runs the action when the scope ends, also by an exception.
template <typename Action> class AtScopeEnd {
public:
    explicit AtScopeEnd(Action action) : action_(std::move(action)) {}
    ~AtScopeEnd() { action_(); }
    // Copying is disabled because a second guard would run the action a second time when it went
    // out of scope.
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Action action_;
};

// Insert and edit both count as editing; in any other state the start-date rule leaves fec_inic
// where it is.
bool isEditing(platform::TDataSetState state) {
    return state == platform::dsEdit || state == platform::dsInsert;
}

// The end date of a count: the count includes both ends.
TDateTime endOfCount(const TDateTime& start, int count) {
    // The one day taken off is the start day itself: 10 March with a count of 3 ends on 12 March,
    // and a count of 1 ends on the start day. A count of 0 lands on the day before the start,
    // which the num_dias validation relies on to refuse it.
    return SumaAFecha(start, std::int16_t(count), QChar(u'D'), false) - 1.0;
}

// A server date-time as the framework's value (zero when it is not a date).
TDateTime asDateTime(const QVariant& v) {
    if (isEmptyValue(v))
        return TDateTime();
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return TDateTime::fromDateTime(v.toDateTime());
    // A number is taken as a day value. Text that does not read as a number falls through to Qt's
    // own date conversion.
    bool ok = false;
    const double days = v.toDouble(&ok);
    return ok ? TDateTime(days) : TDateTime::fromDateTime(v.toDateTime());
}

} // namespace

// Passing dtm as the QObject parent gives the data module ownership of the rules and makes them
// visible to the search in of().
DateRules::DateRules(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    setObjectName(QStringLiteral("DateRules"));
}

DateRules* DateRules::of(TDtmNmIncap& dtm) {
    return dtm.findChild<DateRules*>(QString(), Qt::FindDirectChildrenOnly);
}

// The extension rules are attached first because the handlers bound here are routed through them.
// The existing instance is looked up before one is created, so a repeated call only assigns the
// handlers again.
DateRules& DateRules::attach(TDtmNmIncap& dtm) {
    ExtensionRules::attach(dtm);
    DateRules* rules = of(dtm);
    if (!rules)
        rules = new DateRules(dtm);
    rules->bind();
    return *rules;
}

// The start, end, initial-date and day-count handlers go through inAction, so the extension rules
// know which field and phase is running. The fec_radi check is bound directly: it compares two
// dates and assigns nothing, so it starts no chain of rules.
void DateRules::bind() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    Field& desd = rec.FieldByName(QStringLiteral("fec_desd"));
    using Phase = ExtensionRules::Phase;
    desd.OnValidate = [this](Field& f) {
        inAction(f, Phase::Validation, [&] { QryNmIncapfec_desdValidate(f); });
    };
    desd.OnChange = [this](Field& f) { inAction(f, Phase::Change, [&] { QryNmIncapfec_desdChange(f); }); };
    Field& hast = rec.FieldByName(QStringLiteral("fec_hast"));
    hast.OnValidate = [this](Field& f) {
        inAction(f, Phase::Validation, [&] { QryNmIncapfec_hastValidate(f); });
    };
    hast.OnChange = [this](Field& f) { inAction(f, Phase::Change, [&] { QryNmIncapfec_hastChange(f); }); };
    Field& inic = rec.FieldByName(QStringLiteral("fec_inic"));
    inic.OnValidate = [this](Field& f) {
        inAction(f, Phase::Validation, [&] { QryNmIncapfec_inicValidate(f); });
    };
    inic.OnChange = [this](Field& f) { inAction(f, Phase::Change, [&] { QryNmIncapfec_inicChange(f); }); };
    rec.FieldByName(QStringLiteral("fec_radi")).OnValidate = [this](Field& f) {
        QryNmIncapfec_radiValidate(f);
    };
    attachDayCountHandlers();
}

void DateRules::inAction(const Field& sender, ExtensionRules::Phase phase,
                         const std::function<void()>& handler) {
    // Without attached extension rules the handler still runs, just outside their bookkeeping, so
    // the date checks do not depend on that object.
    if (ExtensionRules* extension = ExtensionRules::of(dtm_))
        extension->runHandler(sender, phase, handler);
    else
        handler();
}

// Binding replaces whatever is there, so calling this with the handlers already in place is
// harmless. The end-date change relies on that, as it calls this on every exit whether or not the
// validation detached them.
void DateRules::attachDayCountHandlers() {
    Field& dias = dtm_.QryNmIncap.FieldByName(QStringLiteral("num_dias"));
    using Phase = ExtensionRules::Phase;
    dias.OnChange = [this](Field& f) { inAction(f, Phase::Change, [&] { QryNmIncapnum_diasChange(f); }); };
    dias.OnValidate = [this](Field& f) {
        inAction(f, Phase::Validation, [&] { QryNmIncapnum_diasValidate(f); });
    };
    dayCountAttached_ = true;
}

void DateRules::detachDayCountHandlers() {
    Field& dias = dtm_.QryNmIncap.FieldByName(QStringLiteral("num_dias"));
    dias.OnValidate = nullptr;
    dias.OnChange = nullptr;
    dayCountAttached_ = false;
}

bool DateRules::dayCountHandlersAttached() const {
    const Field& dias = dtm_.QryNmIncap.FieldByName(QStringLiteral("num_dias"));
    // The flag alone would miss a handler cleared directly on the field, so the field's own two
    // slots are tested as well.
    return dayCountAttached_ && dias.OnValidate && dias.OnChange;
}

// Callers must make sure fec_desd is filled. Writing fec_hast brings in the end-date rules, which
// work out the count again: 1 June with 5 days gives 5 June, and 1 to 5 June counts back to 5, so
// the two fields settle.
void DateRules::setEndFromCount() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    const TDateTime start = rec.FieldByName(QStringLiteral("fec_desd")).AsDateTime();
    const int count = rec.FieldByName(QStringLiteral("num_dias")).AsInteger();
    rec.FieldByName(QStringLiteral("fec_hast")).setAsDateTime(endOfCount(start, count));
}

// --- start date ------------------------------------------------------------------------------------

void DateRules::QryNmIncapfec_desdValidate(Field& Sender) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    const bool hasStart = !isEmpty(Sender);
    const TDateTime start = dateOf(Sender);
    const bool organisation = dtm_.gStValQorb == QLatin1String("S");
    if (hasStart) {
        if (TDateTime::today() < start)
            throw platform::Exception(msg::fechaDesdeMayorHoy());
        const Field& hast = rec.FieldByName(QStringLiteral("fec_hast"));
        if (!isEmpty(hast) && start > hast.AsDateTime())
            throw platform::Exception(msg::fechaInicioInconsistente());
        // The comparison includes equality. If gDtFechaInicio holds 10 May, an extension starting
        // on 10 May is refused and one starting on 11 May passes. In this class acumularDiasAnio
        // sets that value, to the end of the last incapacity it finds.
        if (rec.FieldByName(QStringLiteral("ind_prga")).AsString() == QLatin1String("S") &&
            start <= dtm_.gDtFechaInicio)
            throw platform::Exception(msg::fechaInicioProrroga());
    }
    // The refusals that depend on nothing this rule moves come before the initial date moves, so a
    // refused start date leaves the record as it was.
    if (isEmpty(rec.FieldByName(QStringLiteral("cod_empl"))))
        throw platform::Exception(msg::seleccionarEmpleado());
    const Field& hire = rec.FieldByName(QStringLiteral("DtfFecIngr"));
    if (hasStart && !isEmpty(hire) && start < hire.AsDateTime())
        throw platform::Exception(msg::fechaInicioIngreso());
    if (isEmpty(rec.FieldByName(QStringLiteral("cod_conc"))))
        throw platform::Exception(msg::seleccionarConcepto());
    // Outside organisation mode the change rule copies the start into the initial date: an incapacity
    // whose initial date may no longer change keeps its start date too.
    if (hasStart && !organisation && dtm_.FState == platform::dsEdit &&
        initialDateRuleApplies(Sender.Value()))
        throw platform::Exception(msg::numeroNoModificable());

    Field& inic = rec.FieldByName(QStringLiteral("fec_inic"));
    if (hasStart) {
        // In organisation mode fec_inic takes the start date whichever way it moves. The period is
        // then checked against the server's date with its time removed, not against the local
        // clock.
        if (organisation) {
            inic.setAsDateTime(start);
            dtm_.putBoFecPerio(false);
            const TDateTime serverDate = asDateTime(dtm_.BuscarFechaServidor()).datePart();
            if (ExtensionRules* extensions = ExtensionRules::of(dtm_))
                extensions->ValidarPeriodo(serverDate);
            // The initial-date controls are locked only after the period check has returned
            // without an exception and without gBoCancel being set. The window is tested because
            // the rules can also run without one.
            if (!dtm_.gBoCancel) {
                if (IncapacityWindow* w = dtm_.window()) {
                    w->setControlEnabled(IncapacityWindow::Control::DBEfec_inic, false);
                    w->setControlEnabled(IncapacityWindow::Control::VsFechafec_inic, false);
                }
            }
        } else if (start > dateOf(inic) && isEditing(dtm_.FState)) {
            inic.setAsDateTime(start);
        }
    }
    // Outside organisation mode this can trip only when FState is neither edit nor insert, because
    // while editing the branch above has just raised fec_inic to the start date.
    if (hasStart && !isEmpty(inic) && start > inic.AsDateTime())
        throw platform::Exception(msg::fechaPagoMenorInicial());
}

void DateRules::QryNmIncapfec_desdChange(Field& Sender) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    if (!isEmpty(Sender)) {
        // Unlike the validation, this also moves fec_inic backwards: changing the start from 8 to
        // 3 March takes the initial date to 3 March. In organisation mode the validation has
        // already set it.
        if (dtm_.gStValQorb != QLatin1String("S"))
            rec.FieldByName(QStringLiteral("fec_inic")).setAsDateTime(Sender.AsDateTime());
        const Field& dias = rec.FieldByName(QStringLiteral("num_dias"));
        // A count of zero would place the end before the start, so fec_hast follows the start date
        // only for a positive count.
        if (!isEmpty(dias) && dias.AsInteger() > 0)
            setEndFromCount();
    }
    dtm_.gBoCambiosDatos = true;
    dtm_.putCambioDatos(true);
    // This comes after the end date derived from the count because a paternity leave replaces that
    // date with one read from the calendar. The yearly total comes last, since the new end date
    // can change num_dias.
    paternityLeaveEnd();
    if (dtm_.gSmPaiEmpr == 6)
        acumularDiasAnio(YearlyVariant::StartDate);
}

// Takes the end date of a paternity leave from calendar rows rather than from plain date
// arithmetic. It does nothing unless the record's type and concept pair is found in QryNmPainc
// with LIC_PATE set to "S" and a start date is present.
void DateRules::paternityLeaveEnd() {
    platform::DataSet& rec = dtm_.QryNmIncap;
    QClientDataSet& painc = dtm_.QryNmPainc;
    // The parameter rows are opened once and reused while the dataset stays active, so later
    // changes to them are not seen until it is closed.
    if (!painc.Active())
        AbrirConsultaParametros(painc, {dtm_.currentCompany()});
    const bool found = painc.Locate(QStringLiteral("tip_inca;cod_conc"),
                                    QVariantList{rec.FieldByName(QStringLiteral("tip_inca")).Value(),
                                                 rec.FieldByName(QStringLiteral("cod_conc")).Value()});
    const Field& desd = rec.FieldByName(QStringLiteral("fec_desd"));
    if (!found || painc.FieldByName(QStringLiteral("LIC_PATE")).AsString() != QLatin1String("S") ||
        isEmpty(desd))
        return;
    const TDateTime start = desd.AsDateTime();
    // Both calendar queries share these parameters, whose last two bound the search to the start
    // date and 30 days after it. An end date can therefore not be found beyond that window.
    const QVariantList params{dtm_.currentCompany(), rec.FieldByName(QStringLiteral("DtfCalNorm")).Value(),
                              rec.FieldByName(QStringLiteral("DtfIniCaln")).Value(), start.toDateTime(),
                              SumaAFecha(start, 30, QChar(u'D'), false).toDateTime()};
    Field& hast = rec.FieldByName(QStringLiteral("fec_hast"));
    if (painc.FieldByName(QStringLiteral("VAL_CALE")).AsString() == QLatin1String("S")) {
        const int wanted = rec.FieldByName(QStringLiteral("num_dias")).AsInteger();
        QClientDataSet& days = dtm_.QryGnCalenLicPate1;
        AbrirConsultaParametros(days, params);
        if (days.IsEmpty()) {
            // No calendar day: the zero date, which the end-date rule refuses as earlier than the start.
            hast.setAsDateTime(TDateTime());
            return;
        }
        days.First();
        // The first row is day one, so the cursor moves one step fewer than the count: 8 days take
        // 7 steps. A count of 0 or 1 stays on the first row, and a calendar that runs out gives
        // its last row.
        for (int count = 1; count < wanted; ++count) {
            days.Next();
            if (days.Eof()) {
                days.Last();
                break;
            }
        }
        hast.setAsDateTime(days.FieldByName(QStringLiteral("fec_cale")).AsDateTime());
        return;
    }
    QClientDataSet& days = dtm_.QryGnCalenLicPate;
    AbrirConsultaParametros(days, params);
    if (days.IsEmpty())
        throw platform::Exception(msg::errorCalendario());
    // The eighth Monday-to-Friday working day from the start, inclusive (or the last row).
    days.First();
    int count = 0;
    while (true) {
        const QDate day = days.FieldByName(QStringLiteral("fec_cale")).AsDateTime().toDate();
        // Qt numbers Monday as 1 and Sunday as 7, and the counter is raised only when the weekday
        // test holds. Starting on a Monday with a row for every day, Monday to Friday count 1 to
        // 5, the weekend is passed over, and the eighth falls on Wednesday of the next week.
        if (day.dayOfWeek() <= 5 && ++count >= 8)
            break;
        days.Next();
        if (days.Eof()) {
            days.Last();
            break;
        }
    }
    // num_dias then follows from the end-date rules as the inclusive calendar span, not as the 8
    // working days: from that Monday to the second Wednesday it is 10.
    hast.setAsDateTime(days.FieldByName(QStringLiteral("fec_cale")).AsDateTime());
}

// --- end date --------------------------------------------------------------------------------------

void DateRules::QryNmIncapfec_hastValidate(Field& Sender) {
    // Clearing the end date is allowed and leaves num_dias untouched.
    if (isEmpty(Sender))
        return;
    platform::DataSet& rec = dtm_.QryNmIncap;
    const TDateTime end = Sender.AsDateTime();
    const TDateTime start = dateOf(rec.FieldByName(QStringLiteral("fec_desd")));
    if (end < start)
        throw platform::Exception(msg::fechaFinalInconsistente());
    // Any time of day is cut off before the end day is added: 10 to 12 March is a difference of 2
    // and a count of 3.
    const int count = int(std::trunc(end - start)) + 1;
    Field& dias = rec.FieldByName(QStringLiteral("num_dias"));
    // Writing a different count runs the num_dias rules, which can refuse it, for example above
    // 180 days outside organisation mode. They also derive fec_hast from the new count, and since
    // the two then agree, that pass takes the path below instead of writing again.
    if (isEmpty(dias) || qint16(dias.AsInteger()) != qint16(count)) {
        dias.setAsFloat(count);
        return;
    }
    // The count is right: the change rule's own assignment to num_dias must run no rule.
    detachDayCountHandlers();
}

void DateRules::QryNmIncapfec_hastChange(Field& Sender) {
    // Whatever happens below, num_dias leaves this rule with both handlers attached.
    const AtScopeEnd reattach([this] { attachDayCountHandlers(); });
    platform::DataSet& rec = dtm_.QryNmIncap;
    dtm_.gBoCambiosDatos = true;
    dtm_.putCambioDatos(true);
    if (!isEmpty(Sender)) {
        const double difference = Sender.AsDateTime() - dateOf(rec.FieldByName(QStringLiteral("fec_desd")));
        // Going through 15 significant digits removes floating-point noise from the subtraction:
        // 6.9999999999999996 becomes 7, so the count is a clean 8.
        const double days = QString::number(difference, 'g', 15).toDouble() + 1;
        rec.FieldByName(QStringLiteral("num_dias")).setAsFloat(days);
    }
    const QString extension = firstChar(rec.FieldByName(QStringLiteral("ind_prga")));
    if (extension == QLatin1String("S")) {
        // Only "S" and "N" lead to extension work; an empty or other indicator leaves the
        // extension data alone. For country 6 an "N" does not clear it either.
        if (ExtensionRules* extensions = ExtensionRules::of(dtm_))
            extensions->verificarProrroga(Variant::LastRowWithQuestions);
    } else if (extension == QLatin1String("N") && dtm_.gSmPaiEmpr != 6) {
        if (ExtensionRules* extensions = ExtensionRules::of(dtm_))
            extensions->limpiarProrroga();
    }
}

// --- day count -------------------------------------------------------------------------------------

void DateRules::QryNmIncapnum_diasValidate(Field& Sender) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    // Exactly 180 days pass and 181 are refused. Organisation mode has no such limit here.
    if (dtm_.gStValQorb != QLatin1String("S") && !isEmpty(Sender) && Sender.AsFloat() > 180)
        throw platform::Exception(msg::diasSuperior180());
    const Field& desd = rec.FieldByName(QStringLiteral("fec_desd"));
    // With either date missing, nothing is cleared or derived yet. A first count entered beside a
    // start date alone gets its end date from the change rule instead.
    if (isEmpty(desd) || isEmpty(rec.FieldByName(QStringLiteral("fec_hast"))))
        return;
    ExtensionRules* extensions = ExtensionRules::of(dtm_);
    const QString extension = firstChar(rec.FieldByName(QStringLiteral("ind_prga")));
    // What would refuse the count refuses it before base, value and end date change.
    if (!isEmpty(Sender) && endOfCount(desd.AsDateTime(), Sender.AsInteger()) < desd.AsDateTime())
        throw platform::Exception(msg::fechaFinalInconsistente());
    if (dtm_.gSmPaiEmpr != 6 && extension == QLatin1String("S") && extensions)
        extensions->checkEarlierIncapacity(Variant::LastRowWithoutQuestions);

    // The base and the value belonged to the previous count, so they are emptied before the end
    // date and the accumulated days are worked out again.
    rec.FieldByName(QStringLiteral("bas_liqu")).Clear();
    rec.FieldByName(QStringLiteral("val_inca")).Clear();
    if (!isEmpty(Sender))
        setEndFromCount();
    if (dtm_.gSmPaiEmpr == 6) {
        // For country 6 this variant refills the base just cleared from the last incapacity of the
        // year, if there is one, and the extension rules below are not run.
        acumularDiasAnio(YearlyVariant::DayCount);
        return;
    }
    if (!extensions)
        return;
    if (extension == QLatin1String("S"))
        extensions->verificarProrroga(Variant::LastRowWithoutQuestions);
    else if (extension == QLatin1String("N"))
        extensions->limpiarProrroga();
}

void DateRules::QryNmIncapnum_diasChange(Field& Sender) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    // This does not ask for fec_hast to be filled, unlike the validation, so it is what produces
    // the end date when only the start and the count are known.
    if (!isEmpty(Sender) && !isEmpty(rec.FieldByName(QStringLiteral("fec_desd"))))
        setEndFromCount();
    if (dtm_.gSmPaiEmpr == 6) {
        acumularDiasAnio(YearlyVariant::StartDateAndBase);
        return;
    }
    ExtensionRules* extensions = ExtensionRules::of(dtm_);
    if (!extensions)
        return;
    const QString extension = firstChar(rec.FieldByName(QStringLiteral("ind_prga")));
    if (extension == QLatin1String("S"))
        extensions->verificarProrroga(Variant::LastRowWithoutQuestions);
    else if (extension == QLatin1String("N"))
        extensions->limpiarProrroga();
}

// --- yearly day accumulation (country 6) -----------------------------------------------------------

void DateRules::acumularDiasAnio(YearlyVariant variant) {
    // Works from the most recent incapacity of the year instead of summing them, because num_diat
    // on that row is itself a running total. It writes num_diat and, depending on the variant,
    // bas_liqu and gDtFechaInicio.
    platform::DataSet& rec = dtm_.QryNmIncap;
    const Field& desd = rec.FieldByName(QStringLiteral("fec_desd"));
    const Field& empl = rec.FieldByName(QStringLiteral("cod_empl"));
    if (isEmpty(desd) || isEmpty(empl))
        return;
    // The year is that of the incapacity's start date, not the current one: a start on 20 March
    // 2023 counts from 1 January 2023.
    const TDateTime january = TDateTime::encodeDate(AnioDe(desd.AsDateTime()), 1, 1);
    const bool dayCount = variant == YearlyVariant::DayCount;
    // Its own statement on the scratch dataset: the earlier-incapacity lookup is left alone.
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    // The parameter called fec_inic is bound to 1 January below, not to the record's field of that
    // name. The wider condition also brings in an incapacity that began the year before and ends
    // on or after that day. Only fixed text is put into the statement; the values travel as
    // parameters.
    q.setCommandText(
        QStringLiteral("select cod_empl, nro_cont, num_reso, num_inpr, num_dias, bas_liqu, fec_desd, "
                       "fec_hast, num_diat from nm_incap where cod_empr = :pCodEmpr and cod_empl = "
                       ":pCodEmpl and %1 order by fec_desd")
            .arg(dayCount ? QStringLiteral("fec_desd >= :fec_inic")
                          : QStringLiteral("(fec_desd >= :fec_inic or fec_hast >= :fec_inic)")));
    platform::Params& p = q.Params();
    p.ParamByName(QStringLiteral("pCodEmpr")).setDataType(platform::FieldType::SmallInt);
    p.ParamByName(QStringLiteral("pCodEmpr")).setAsSmallInt(qint16(dtm_.currentCompany()));
    p.ParamByName(QStringLiteral("pCodEmpl")).setDataType(platform::FieldType::Float);
    p.ParamByName(QStringLiteral("pCodEmpl")).setValue(empl.Value());
    p.ParamByName(QStringLiteral("fec_inic")).setDataType(platform::FieldType::DateTime);
    p.ParamByName(QStringLiteral("fec_inic")).setValue(january.toDateTime());
    q.Open();

    const bool rows = !q.IsEmpty();
    QVariant lastBase, lastDiat, lastStartedBefore;
    TDateTime lastEnd;
    if (rows) {
        // The rows are ordered by start date, so the last one is the incapacity that started
        // latest.
        q.Last();
        lastBase = q.FieldByName(QStringLiteral("bas_liqu")).Value();
        lastDiat = q.FieldByName(QStringLiteral("num_diat")).Value();
        lastEnd = dateOf(q.FieldByName(QStringLiteral("fec_hast")));
        lastStartedBefore = dateOf(q.FieldByName(QStringLiteral("fec_desd"))) < january;
    }
    const QVariant numDias = rec.FieldByName(QStringLiteral("num_dias")).Value();
    Field& numDiat = rec.FieldByName(QStringLiteral("num_diat"));
    Field& base = rec.FieldByName(QStringLiteral("bas_liqu"));
    if (dayCount) {
        // With no incapacity in the year the total is just this record's own days, and the cleared
        // base stays empty.
        if (!rows) {
            setDays(numDiat, numDias);
            return;
        }
        base.setValue(lastBase);
        setDays(numDiat, addDays(numDias, lastDiat, EmptyOperand::EmptiesSum));
        // The end of the last incapacity becomes the limit that the start-date rule applies to
        // extensions.
        dtm_.gDtFechaInicio = lastEnd;
        return;
    }
    QVariant accumulated(0.0);
    if (rows) {
        // A running total begun last year would include last year's days, so only those from 1
        // January are taken: 28 December to 4 January contributes 4. Otherwise the row's own total
        // is carried on.
        accumulated = lastStartedBefore.toBool() ? QVariant(lastEnd - january + 1) : lastDiat;
        dtm_.gDtFechaInicio = lastEnd;
        if (variant == YearlyVariant::StartDateAndBase)
            base.setValue(lastBase);
    }
    const QString tipInca = rec.FieldByName(QStringLiteral("tip_inca")).AsString();
    // The record's own days are added for these two types only; for other types num_diat receives
    // the earlier total unchanged, which is zero when no row was found.
    if (tipInca == QLatin1String("IGE") || tipInca == QLatin1String("ATR"))
        setDays(numDiat, addDays(numDias, accumulated, EmptyOperand::EmptiesSum));
    else
        setDays(numDiat, accumulated);
}

// --- initial and filing dates ----------------------------------------------------------------------

bool DateRules::initialDateRuleApplies(const QVariant& fecInic) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    const int company = dtm_.currentCompany();
    AbrirConsultaParametros(dtm_.QryGnEmpre, {company});
    const QString nit = dtm_.QryGnEmpre.IsEmpty()
                            ? QString()
                            : dtm_.QryGnEmpre.FieldByName(QStringLiteral("NIT_EMPR")).AsString();
    // For companies not singled out by the settings, a filled date is enough. A company without a
    // row gives an empty number to this test.
    if (!daterulessettings::esNitEmpresaEspecial(nit))
        return !isEmptyValue(fecInic);
    // The configured company: only an incapacity already carried into payroll is held.
    const QVariantList params{company, rec.FieldByName(QStringLiteral("cod_empl")).Value(),
                              rec.FieldByName(QStringLiteral("nro_cont")).Value(),
                              rec.FieldByName(QStringLiteral("cod_conc")).Value()};
    // The three datasets are closed first so that they are read again for the present employee,
    // contract and concept instead of keeping rows from an earlier call.
    for (QClientDataSet* ds : {&dtm_.QryNmDiasnV, &dtm_.QryNmAusenV, &dtm_.QryNmNovedV}) {
        ds->Close();
        AbrirConsultaParametros(*ds, params);
    }
    const Field& base = rec.FieldByName(QStringLiteral("bas_liqu"));
    const Field& value = rec.FieldByName(QStringLiteral("val_inca"));
    // Every condition must hold: one dataset without rows, or a base or value that is empty or
    // zero, leaves the date free to change.
    return !isEmpty(base) && base.AsFloat() > 0 && !isEmpty(value) && value.AsFloat() > 0 &&
           !dtm_.QryNmDiasnV.IsEmpty() && !dtm_.QryNmAusenV.IsEmpty() && !dtm_.QryNmNovedV.IsEmpty();
}

void DateRules::QryNmIncapfec_inicValidate(Field& Sender) {
    platform::DataSet& rec = dtm_.QryNmIncap;
    const Field& desd = rec.FieldByName(QStringLiteral("fec_desd"));
    // A payment date equal to the start date is accepted, which matters because the start-date
    // rules copy one into the other.
    if (!isEmpty(desd) && !isEmpty(Sender) && desd.AsDateTime() > Sender.AsDateTime())
        throw platform::Exception(msg::fechaPagoMenor());
    // Refused here, before it is stored, so the initial date keeps its value.
    if (dtm_.FState == platform::dsEdit && initialDateRuleApplies(Sender.Value()))
        throw platform::Exception(msg::numeroNoModificable());
}

void DateRules::QryNmIncapfec_inicChange(Field& Sender) {
    // In edit state this returns before the rule's queries are run. In other states an ordinary
    // company's record is marked as changed once the date is filled.
    if (dtm_.FState == platform::dsEdit || !initialDateRuleApplies(Sender.Value()))
        return;
    dtm_.gBoCambiosDatos = true;
    dtm_.putCambioDatos(true);
}

void DateRules::QryNmIncapfec_radiValidate(Field& Sender) {
    const Field& desd = dtm_.QryNmIncap.FieldByName(QStringLiteral("fec_desd"));
    // Filing on the start day itself is accepted, and without a start date there is nothing to
    // compare with.
    if (!isEmpty(desd) && desd.AsDateTime() > dateOf(Sender))
        throw platform::Exception(msg::fechaRadicacion());
}
