// The auxiliary day and value routines of the incapacity data module.
#include "core/incapacity/rules/AuxiliaryRoutines.h"

#include "core/AbrirConsultaParametros.h"
#include "core/AppServerObject.h"
#include "core/DateRoutines.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "core/incapacity/rules/DateRulesSettings.h"
#include "core/incapacity/rules/DateRulesSupport.h"
#include "platform/data/Exceptions.h"
#include "platform/sql/SqlQuote.h"

using namespace daterulessupport;
namespace msg = daterulesmessages;
using platform::TDateTime;

namespace {

// Answers date and payroll questions for the incapacity data module: it walks the company
// calendar, looks for periods that touch a 31st, and reads or updates values kept for a contract.
// The calendar routines share the module's QryGnCalen, so each walk has to begin with
// selectCalendar, which filters it and leaves the cursor on the first day. The value routines hand
// SQL text and a map of parameters to query, which answers with a dataset of its own. Refusals are
// raised as platform::Exception.
QString quoted(const QString& text) {
    return platform::sqlQuoted(text);
}

// Drops the time of day, so that two values of the same date compare equal in the walks below.
TDateTime dayOf(const platform::DataSet& ds, const char* name) {
    return dateOf(ds.FieldByName(QString::fromLatin1(name))).datePart();
}

} // namespace

AuxiliaryRoutines::AuxiliaryRoutines(TDtmNmIncap& dtm) : dtm_(dtm) {}

// Runs one statement on a dataset made for this call and passes its ownership to the caller. The
// rows live as long as the returned pointer, so a Field reference taken from them must not outlive
// it.
std::unique_ptr<QClientDataSet> AuxiliaryRoutines::query(const QString& sql, const QVariantMap& params) {
    IncapacityWindow* window = dtm_.window();
    if (!window)
        throw platform::Exception(msg::sinConexion());
    auto ds = std::make_unique<QClientDataSet>();
    ds->setName(QStringLiteral("QryTemporal"));
    ds->setProviderName(QStringLiteral("DtsPTemporal"));
    ds->setProvider(&window->DCOMCnction());
    ds->setCommandText(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->Params().ParamByName(it.key()).setValue(it.value());
    ds->Open();
    return ds;
}

// --- calendar walks ----------------------------------------------------------------------------------

void AuxiliaryRoutines::selectCalendar(Calendar calendar, const TDateTime& from) {
    // The contract's cod_gpro leads to a row of QryNmGprot, whose cal_norm and ini_caln (cal_vaca
    // and ini_calv for vacations) identify the calendar. A closed contract dataset or an unknown
    // group gives type -1 instead.
    QClientDataSet& groups = dtm_.QryNmGprot;
    if (!groups.Active())
        AbrirConsultaParametros(groups, {dtm_.currentCompany()});
    const QVariant group = dtm_.QryNmContr.Active()
                               ? dtm_.QryNmContr.FieldByName(QStringLiteral("cod_gpro")).Value()
                               : platform::nullValue();
    const bool found = !isEmptyValue(group) && groups.Locate(QStringLiteral("cod_gpro"), group);
    const bool normal = calendar == Calendar::Normal;
    const int type =
        found
            ? groups.FieldByName(normal ? QStringLiteral("cal_norm") : QStringLiteral("cal_vaca")).AsInteger()
            : -1;
    const QString initials =
        found
            ? groups.FieldByName(normal ? QStringLiteral("ini_caln") : QStringLiteral("ini_calv")).AsString()
            : QString();
    // The filter narrows to the calendar; the walk starts at its first day on or after the start.
    QClientDataSet& days = dtm_.QryGnCalen;
    days.setFilter(QStringLiteral("cod_tipc = %1 and ini_tipc = %2").arg(type).arg(quoted(initials)));
    days.setFiltered(true);
    days.First();
    // Stepping forward relies on the filtered rows being in ascending date order. With a start of
    // 10 March and days kept from 8 March, two rows are skipped and the walk begins on the 10th.
    while (!days.Eof() && dayOf(days, "fec_cale") < from.datePart())
        days.Next();
    // Also raised when no day matches the filter at all. Past this point the callers have a
    // current row to read.
    if (days.Eof())
        throw platform::Exception(msg::sinCalendarioEmpresa());
}

// Both results are zeroed first and set only once the whole period is covered, so a raise leaves
// them at 0. Both end dates count, and an end before the start gives 0 days.
void AuxiliaryRoutines::CalcularDiasReales(const TDateTime& pDtFecInic, const TDateTime& pDtFecFina,
                                           qint16& pSmDiaHabil, double& pExNumHora) {
    pSmDiaHabil = 0;
    pExNumHora = 0;
    selectCalendar(Calendar::Normal, pDtFecInic);
    QClientDataSet& days = dtm_.QryGnCalen;
    // For the NIT that the settings single out, days marked N count as well as those marked S.
    const bool nonWorkingCount = daterulessettings::esNitEmpresaEspecial(dtm_.gStNIT);
    int count = 0;
    TDateTime last;
    while (!days.Eof() && dayOf(days, "fec_cale") <= pDtFecFina.datePart()) {
        const QString working = days.FieldByName(QStringLiteral("ind_labo")).AsString();
        if (working == QLatin1String("S") || (working == QLatin1String("N") && nonWorkingCount))
            ++count;
        last = dayOf(days, "fec_cale");
        days.Next();
    }
    // Running out of calendar is accepted when its last day is the end of the period. With an end
    // of 31 March and a calendar that stops on 30 March the count would be short, so it raises.
    if (days.Eof() && last < pDtFecFina.datePart())
        throw platform::Exception(msg::sinCalendarioDiasHabiles());
    pSmDiaHabil = qint16(count);
    const QString payType = dtm_.QryNmContr.Active()
                                ? dtm_.QryNmContr.FieldByName(QStringLiteral("tip_remu")).AsString()
                                : QString();
    // With 5 counted days, C gives 40 hours, M or P gives 20, and a numeric text is taken as hours
    // per day, so 6 gives 30. Without an open contract or a tip_remu the hours stay 0.
    if (payType == QLatin1String("C"))
        pExNumHora = count * 8.0;
    else if (payType == QLatin1String("M") || payType == QLatin1String("P"))
        pExNumHora = count * 4.0;
    else if (!payType.isEmpty())
        pExNumHora = count * payType.trimmed().toDouble(); // a text that is not a number gives 0
}

// Steps forward, start day included, until the wanted number has been counted. For 3 days from a
// Friday, with Saturday and Sunday marked N, it counts Friday, Monday and Tuesday: last is that
// Tuesday and days is 5, since days includes the two skipped ones. With everyDay true the same
// call ends on Sunday with days 3.
void AuxiliaryRoutines::walkToWorkingDay(const TDateTime& from, qint16 wanted, bool everyDay, TDateTime& last,
                                         qint16& days) {
    selectCalendar(Calendar::Normal, from);
    QClientDataSet& calendar = dtm_.QryGnCalen;
    int all = 0;
    int working = 0;
    while (true) {
        if (calendar.Eof())
            throw platform::Exception(msg::sinCalendarioDiasHabiles());
        ++all;
        if (everyDay || calendar.FieldByName(QStringLiteral("ind_labo")).AsString() == QLatin1String("S"))
            ++working;
        last = dayOf(calendar, "fec_cale");
        if (working >= wanted)
            break;
        calendar.Next();
    }
    days = qint16(all);
}

void AuxiliaryRoutines::CalcularFecha(const TDateTime& pDtFecInic, qint16 pSmDiaHabil, TDateTime& pDtFecFina,
                                      qint16& pSmNumDias) {
    pSmNumDias = 0;
    // With nothing to count, pDtFecFina keeps the value the caller passed in.
    if (pSmDiaHabil <= 0)
        return;
    walkToWorkingDay(pDtFecInic, pSmDiaHabil, false, pDtFecFina, pSmNumDias);
}

// Since no day is skipped, pSmNumDias comes out equal to pSmDiaHabil: 5 days from 10 March end on
// 14 March when the calendar has a row for each date.
void AuxiliaryRoutines::CalcularFechaAusen(const TDateTime& pDtFecInic, qint16 pSmDiaHabil,
                                           TDateTime& pDtFecFina, qint16& pSmNumDias) {
    pSmNumDias = 0;
    if (pSmDiaHabil <= 0)
        return;
    walkToWorkingDay(pDtFecInic, pSmDiaHabil, true, pDtFecFina, pSmNumDias);
}

// The start itself counts when it is a working day: 1 day from a working Monday returns that
// Monday. A count of 0 or less returns before the calendar is touched.
TDateTime AuxiliaryRoutines::SumarDiasHabiles(const TDateTime& pDtFecCalc, qint16 pSmNumDias) {
    if (pSmNumDias <= 0)
        return TDateTime();
    selectCalendar(Calendar::Vacation, pDtFecCalc);
    QClientDataSet& calendar = dtm_.QryGnCalen;
    int taken = 0;
    while (true) {
        if (calendar.Eof())
            throw platform::Exception(msg::sinCalendarioDiasHabiles());
        // The order of the two conditions matters: taken grows only on a day marked S, because the
        // increment is skipped when the first test fails.
        if (calendar.FieldByName(QStringLiteral("ind_labo")).AsString() == QLatin1String("S") &&
            ++taken >= pSmNumDias)
            return dayOf(calendar, "fec_cale");
        calendar.Next();
    }
}

// --- day 31 ------------------------------------------------------------------------------------------

bool AuxiliaryRoutines::ExisteDia31enFechas(const TDateTime& pFecInic, const TDateTime& pFecFina) {
    QClientDataSet& params = dtm_.QryNmEparc;
    if (!params.Active())
        AbrirConsultaParametros(params, {dtm_.currentCompany()});
    // The company setting comes before the dates: unless INC_D31N is S, the answer is false even
    // for a period that holds a 31st. The two routines below that call this one inherit that.
    if (params.IsEmpty() || params.FieldByName(QStringLiteral("INC_D31N")).AsString() != QLatin1String("S"))
        return false;
    // Every month from the start's to the end's: a period from February to April holds 31 March.
    const QDate from = pFecInic.toDateTime().date();
    const QDate to = pFecFina.toDateTime().date();
    if (!from.isValid() || !to.isValid() || to < from)
        return false;
    // Starting on the first of the month keeps addMonths from landing on a shortened date. For 15
    // February to 10 April the loop tests 31 March and answers true; for 1 to 30 March the 31st
    // lies past the end and the answer is false.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
        if (month.daysInMonth() != 31)
            continue;
        const QDate day31(month.year(), month.month(), 31);
        if (day31 >= from && day31 <= to)
            return true;
    }
    return false;
}

// The period tested for a 31st is that of the stored row, whose fec_hast must equal pDtFecInic,
// and not one given by the caller.
bool AuxiliaryRoutines::VerificaContinuidadEnDias(qint16 pSmCodEmpr, double pExCodEmpl,
                                                  const QString& pStNroCont, const TDateTime& pDtFecInic) {
    const auto rows =
        query(QStringLiteral("select fec_desd, fec_hast from nm_diasn where cod_empr = :P_COD_EMPR and "
                             "cod_empl = :P_COD_EMPL and nro_cont = :P_NRO_CONT and fec_hast = :P_FEC_HAST"),
              {{QStringLiteral("P_COD_EMPR"), int(pSmCodEmpr)},
               {QStringLiteral("P_COD_EMPL"), pExCodEmpl},
               {QStringLiteral("P_NRO_CONT"), pStNroCont},
               {QStringLiteral("P_FEC_HAST"), pDtFecInic.toDateTime()}});
    if (rows->IsEmpty())
        return false;
    rows->First();
    return ExisteDia31enFechas(dayOf(*rows, "fec_desd"), dayOf(*rows, "fec_hast"));
}

// Follows the NM_DIASN rows back in time from the latest one ending on or before pDtFecInic. That
// first row only supplies the start of the chain and is not itself tested for a 31st. The
// descending order of fec_hast lets each next row be taken as the previous neighbour.
bool AuxiliaryRoutines::ExisteDesplazamientoDia31(qint16 pSmCodEmpr, double pExCodEmpl,
                                                  const QString& pStNroCont, const TDateTime& pDtFecInic) {
    const auto rows =
        query(QStringLiteral("select cod_empl, nro_cont, fec_desd, fec_hast from nm_diasn where cod_empr = "
                             ":P_COD_EMPR and cod_empl = :P_COD_EMPL and nro_cont = :P_NRO_CONT and "
                             "fec_hast <= :P_FEC_HAST order by fec_hast desc"),
              {{QStringLiteral("P_COD_EMPR"), int(pSmCodEmpr)},
               {QStringLiteral("P_COD_EMPL"), pExCodEmpl},
               {QStringLiteral("P_NRO_CONT"), pStNroCont},
               {QStringLiteral("P_FEC_HAST"), pDtFecInic.toDateTime()}});
    if (rows->IsEmpty())
        return false;
    rows->First();
    TDateTime currentStart = dayOf(*rows, "fec_desd");
    while (true) {
        rows->Next();
        if (rows->Eof())
            return false;
        const TDateTime olderEnd = dayOf(*rows, "fec_hast");
        // A row continues the chain only if it ends the day before the newer one starts. With rows
        // of 1 to 10 April and 20 to 31 March, 31 March is 1 April minus one day, so the older row
        // is tested and gives true. Had it ended on 30 March, the search would stop with false.
        if (olderEnd != currentStart - 1.0)
            return false;
        const TDateTime olderStart = dayOf(*rows, "fec_desd");
        if (ExisteDia31enFechas(olderStart, olderEnd))
            return true;
        currentStart = olderStart;
    }
}

// --- novelties and values ------------------------------------------------------------------------------

bool AuxiliaryRoutines::ExisteNovedadIncapacidad(double pExCodEmpl, const TDateTime& pDtFecha) {
    const auto rows =
        query(QStringLiteral("select cod_empl from nm_autol where cod_empr = :P_COD_EMPR and cod_empl = "
                             ":P_COD_EMPL and fec_proc = :P_FEC_PROC and tip_plan in ('C', 'N') and "
                             "(ige_nove = 'X' or ima_nove = 'X')"),
              {{QStringLiteral("P_COD_EMPR"), dtm_.currentCompany()},
               {QStringLiteral("P_COD_EMPL"), pExCodEmpl},
               {QStringLiteral("P_FEC_PROC"), pDtFecha.toDateTime()}});
    return !rows->IsEmpty();
}

QVariant AuxiliaryRoutines::GenerarSecuencialConcepto(qint16 pSmCodConc) {
    // The number comes from the server's own numbering, taken inside its transaction: a highest-plus-
    // one read here would let two clerks take the same number. The server's numbers run over the
    // whole table, so they stay unique for every employee, contract and concept.
    (void)pSmCodConc;
    IncapacityWindow* window = dtm_.window();
    if (!window)
        throw platform::Exception(msg::sinConexion());
    QVariantList args{dtm_.currentCompany(), QStringLiteral("NM_NOVED"), QStringLiteral("SEC_CONC")};
    const QVariant next = window->DCOMCnction().AppServer().GenerarRMT(args);
    bool ok = false;
    const qlonglong number = next.toLongLong(&ok);
    // A reply that does not convert to a number, or one below 1, is refused rather than used as a
    // sequence.
    if (!ok || number <= 0)
        throw platform::Exception(msg::errorSecuencialConcepto());
    return int(number);
}

void AuxiliaryRoutines::AbrirVacaciones(const TDateTime& pDtFechaControl) {
    const platform::DataSet& rec = dtm_.QryNmIncap;
    // The values are handed over by position, so company, employee, contract and date must keep
    // the order of the parameters in the statement of QryNmVacac.
    AbrirConsultaParametros(dtm_.QryNmVacac,
                            {dtm_.currentCompany(), rec.FieldByName(QStringLiteral("cod_empl")).Value(),
                             rec.FieldByName(QStringLiteral("nro_cont")).AsString(),
                             pDtFechaControl.toDateTime()});
}

void AuxiliaryRoutines::ActualizarDiasAusentimosVacaciones() {
    const QClientDataSet& days = dtm_.QryUpdateDiasVacaciones;
    if (!days.Active() || days.IsEmpty())
        return;
    IncapacityWindow* window = dtm_.window();
    if (!window)
        throw platform::Exception(msg::sinConexion());
    // The absence row is written through its own provider, which the server lets change NM_AUSEN
    // rows of the session's companies only, keyed by the table's own key.
    QClientDataSet absence;
    absence.setName(QStringLiteral("QryUpdateAusenVacaciones"));
    absence.setProviderName(QStringLiteral("DtsPUpdateAusenVacaciones"));
    absence.setProvider(&window->DCOMCnction());
    absence.setQMainTable(QStringLiteral("NM_AUSEN"));
    absence.setAutoApply(false);
    absence.setCommandText(
        QStringLiteral("select * from nm_ausen where cod_empr = :P_COD_EMPR and rmt_dias = :P_RMT_DIAS"));
    absence.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setValue(dtm_.currentCompany());
    // rmt_dias ties the day row to its absence row. Only the current row of the result is edited
    // below.
    absence.Params()
        .ParamByName(QStringLiteral("P_RMT_DIAS"))
        .setValue(days.FieldByName(QStringLiteral("rmt_dias")).Value());
    absence.Open();
    if (absence.IsEmpty())
        return;
    absence.Edit();
    absence.FieldByName(QStringLiteral("fec_desd"))
        .setValue(days.FieldByName(QStringLiteral("fec_desd")).Value());
    absence.FieldByName(QStringLiteral("fec_hast"))
        .setValue(days.FieldByName(QStringLiteral("fec_hast")).Value());
    absence.FieldByName(QStringLiteral("can_ause"))
        .setValue(days.FieldByName(QStringLiteral("num_dias")).Value());
    absence.FieldByName(QStringLiteral("dia_real"))
        .setValue(days.FieldByName(QStringLiteral("dia_real")).Value());
    absence.FieldByName(QStringLiteral("num_hora"))
        .setValue(days.FieldByName(QStringLiteral("num_hora")).Value());
    absence.Post();
    // The result is the number of rows that failed. Raising here keeps the caller from going on as
    // if the absence had been changed.
    if (absence.ApplyUpdates(0) > 0)
        throw platform::Exception(msg::errorActualizarAusentismo());
}

// The employee and contract come from the current row of QryNmIncap. The descending order puts the
// value in force first: with rows of 1 January and 1 March, a payment date of 15 February reads
// the January one. A null value counts as 0.
double AuxiliaryRoutines::ValorOtroConceptoFijo(qint16 pSmNumConc, const TDateTime& pDtFecPago) {
    const auto rows = query(
        QStringLiteral("select val_conc, fec_nove from nm_hocof where cod_empr = :P_COD_EMPR and "
                       "cod_empl = :P_COD_EMPL and nro_cont = :P_NRO_CONT and num_conc = :P_NUM_CONC "
                       "and fec_nove <= :P_FEC_PAGO order by fec_nove desc"),
        {{QStringLiteral("P_COD_EMPR"), dtm_.currentCompany()},
         {QStringLiteral("P_COD_EMPL"), dtm_.QryNmIncap.FieldByName(QStringLiteral("cod_empl")).Value()},
         {QStringLiteral("P_NRO_CONT"), dtm_.QryNmIncap.FieldByName(QStringLiteral("nro_cont")).AsString()},
         {QStringLiteral("P_NUM_CONC"), int(pSmNumConc)},
         {QStringLiteral("P_FEC_PAGO"), pDtFecPago.toDateTime()}});
    if (rows->IsEmpty())
        return 0;
    rows->First();
    const platform::Field& value = rows->FieldByName(QStringLiteral("val_conc"));
    return isEmpty(value) ? 0.0 : value.AsFloat();
}

bool AuxiliaryRoutines::ManejaVistaOracle() {
    IncapacityWindow* window = dtm_.window();
    if (!window)
        throw platform::Exception(msg::sinConexion());
    // USER_VIEWS belongs to Oracle's data dictionary, so the engine is checked before the count is
    // sent.
    if (window->DCOMCnction().AppServer().call(QStringLiteral("DriverDB")).toString().toUpper() !=
        QLatin1String("ORACLE"))
        return false;
    const auto rows = query(QStringLiteral("select count(*) as NUM_REGI from user_views where view_name like "
                                           "'%NM_INCAP%'"),
                            {});
    return !rows->IsEmpty() && rows->FieldByName(QStringLiteral("NUM_REGI")).AsInteger() > 0;
}

// pDtFecInic and pDtFecFina receive the previous period, pDtFecInba and pDtFecFiba the current
// one. For 15 April 2024 the current period is 1 March to 30 April and the previous one 1 January
// to 29 February. For a January date, addMonths carries the previous period back to 1 November of
// the year before.
void AuxiliaryRoutines::FechasBimestreMexico(const TDateTime& pDtFecLiqu, TDateTime& pDtFecInic,
                                             TDateTime& pDtFecFina, TDateTime& pDtFecInba,
                                             TDateTime& pDtFecFiba) {
    const int month = MesDe(pDtFecLiqu);
    const int year = AnioDe(pDtFecLiqu);
    // The current two-month period starts in an odd month; the previous one two months before.
    const int firstMonth = month % 2 == 1 ? month : month - 1;
    const QDate current(year, firstMonth, 1);
    const QDate previous = current.addMonths(-2);
    pDtFecInba = TDateTime::fromDate(current);
    pDtFecFiba = TDateTime::fromDate(current.addMonths(2).addDays(-1));
    pDtFecInic = TDateTime::fromDate(previous);
    pDtFecFina = TDateTime::fromDate(current.addDays(-1));
}

// QryNmContr has to stand on the contract being calculated, because the ceiling is read from its
// current row and not looked up from pStNroCont. A missing ceiling counts as 0, so the whole
// overtime value is then included.
void AuxiliaryRoutines::CalculoBaseExtra(double pReCodEmpl, const QString& pStNroCont,
                                         const TDateTime& pDtFecInic, const TDateTime& pDtFecFina,
                                         qint16 pSmCodProt, double& pDoValBase) {
    pDoValBase = 0;
    try {
        const auto rows = query(
            QStringLiteral(
                "select a.can_acum, a.val_acum, b.inc_vari from nm_acumu a, nm_proto b where a.cod_empr = "
                ":P_COD_EMPR and a.cod_empl = :P_COD_EMPL and a.nro_cont = :P_NRO_CONT and b.cod_empr = "
                "a.cod_empr and b.cod_conc = a.cod_conc and b.cod_prot = :P_COD_PROT and a.fec_acum >= "
                ":P_FEC_INIC and a.fec_acum <= :P_FEC_FINA order by a.fec_acum"),
            {{QStringLiteral("P_COD_EMPR"), dtm_.currentCompany()},
             {QStringLiteral("P_COD_EMPL"), pReCodEmpl},
             {QStringLiteral("P_NRO_CONT"), pStNroCont},
             {QStringLiteral("P_COD_PROT"), int(pSmCodProt)},
             {QStringLiteral("P_FEC_INIC"), pDtFecInic.datePart().toDateTime()},
             {QStringLiteral("P_FEC_FINA"), pDtFecFina.datePart().toDateTime()}});
        const platform::Field& ceiling = dtm_.QryNmContr.FieldByName(QStringLiteral("max_hexp"));
        const double maxHexp = isEmpty(ceiling) ? 0.0 : ceiling.AsFloat();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const double quantity = rows->FieldByName(QStringLiteral("can_acum")).AsFloat();
            const double value = rows->FieldByName(QStringLiteral("val_acum")).AsFloat();
            if (rows->FieldByName(QStringLiteral("inc_vari")).AsString() != QLatin1String("S"))
                pDoValBase += value;
            else if (quantity > maxHexp)
                pDoValBase += (value / quantity) * (quantity - maxHexp);
        }
    } catch (const platform::Exception& e) {
        throw platform::Exception(msg::errorBaseExtra(e.message()));
    }
}

double AuxiliaryRoutines::ValorConcepto(double pReCodEmpl, const QString& pStNroCont,
                                        const TDateTime& pDtFecInic, const TDateTime& pDtFecFina,
                                        qint16 pSmCodConc) {
    try {
        const QString half = QStringLiteral("select sum(val_acum) as val_acum from %1 where cod_empr = "
                                            ":P_COD_EMPR and cod_empl = :P_COD_EMPL and "
                                            "nro_cont = :P_NRO_CONT and cod_conc = :P_COD_CONC and fec_acum "
                                            ">= :P_FEC_INIC and fec_acum <= :P_FEC_FINA");
        // UNION ALL keeps both halves even when their sums are equal: 100 in each table must give
        // 200, while a plain UNION would merge the rows into a single 100.
        const auto rows = query(half.arg(QStringLiteral("nm_acumu")) + QStringLiteral(" union all ") +
                                    half.arg(QStringLiteral("nm_preno")),
                                {{QStringLiteral("P_COD_EMPR"), dtm_.currentCompany()},
                                 {QStringLiteral("P_COD_EMPL"), pReCodEmpl},
                                 {QStringLiteral("P_NRO_CONT"), pStNroCont},
                                 {QStringLiteral("P_COD_CONC"), int(pSmCodConc)},
                                 {QStringLiteral("P_FEC_INIC"), pDtFecInic.datePart().toDateTime()},
                                 {QStringLiteral("P_FEC_FINA"), pDtFecFina.datePart().toDateTime()}});
        double sum = 0;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const platform::Field& value = rows->FieldByName(QStringLiteral("val_acum"));
            // A SUM over no rows is null in SQL, so a table without values for the concept still
            // returns a row, which is passed over here.
            if (!isEmpty(value))
                sum += value.AsFloat();
        }
        return sum;
    } catch (const platform::Exception& e) {
        // a sum that could not be read is no sum of 0: the caller would pay on a wrong value
        throw platform::Exception(msg::errorValorConcepto(e.message()));
    }
}
