/*
 * Prepares the seven lookup buttons of the incapacity window and answers their clicks. configure()
 * gives each one its connection, dataset, titles and field mapping, and connectClicks() ties it to
 * its handler. A handler checks what it needs from the current record, builds a select for the
 * company in force, hands it to the picker and opens the list. The statement builders work from
 * their arguments alone, while the handlers read the edit state, company and modes from the shared
 * data module. Six lookups name the record fields to fill; the ATEP one has none, so its handler
 * writes the chosen values itself.
 */
#include "windows/incapacity/pickers/IncapacityPickers.h"

#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "core/AbrirConsultaParametros.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/calc/IncapacityCalcFields.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/ValueConvert.h"
#include "platform/sql/SqlQuote.h"
#include "platform/ui/ExceptionGuard.h"
#include "windows/incapacity/pickers/PickerMessages.h"
#include "windows/lookup/CapturaEntry.h"
#include "windows/lookup/TCaptura.h"

#include <QDateTime>

#include <cmath>
#include <iterator>

namespace {

using Control = IncapacityWindow::Control;
using platform::ValueConvert;

// The array is taken by reference, so its length comes from the table itself and a title added
// there needs no count changed here.
template <std::size_t N> QStringList texts(const char* const (&items)[N]) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

QString numberText(double value) {
    // Whole numbers are written without exponent or decimals, so 1234567890.0 becomes 1234567890.
    // The 1e15 bound keeps the integer conversion exact, and isfinite comes first so that infinity
    // and NaN never reach it.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qlonglong(value));
    // Seventeen significant digits are enough to give back the same double when the text is read
    // again.
    return QString::number(value, 'g', 17);
}

QString quoted(const QString& text) {
    return platform::sqlQuoted(text);
}

// The company filter: the company when it is not 0, every company when it is.
QString companyFilter(const char* column, int company) {
    // The result opens the where clause, so it must come straight after the from part. Column
    // COD_EMPR with company 5 gives "where COD_EMPR = 5"; with 0 it gives "where COD_EMPR > 0".
    const QString c = QString::fromLatin1(column);
    if (company != 0)
        return QStringLiteral(" where ") + c + QStringLiteral(" = ") + QString::number(company);
    return QStringLiteral(" where ") + c + QStringLiteral(" > 0 ");
}

// Variables and destino pair up by position: the first column named goes to the first record
// field, as COD_DIAG to COD_DIAR. Adding or moving an entry in one list means doing the same in
// the other.
void setUp(controls::TVPField& picker, qint64 tag, const char* caption, const char* hint,
           const QStringList& variables, const QStringList& destino, const QStringList& titulos) {
    picker.setTag(tag);
    picker.setTitulo(QString::fromUtf8(caption));
    picker.setToolTip(QString::fromUtf8(hint));
    picker.setVariables(variables);
    picker.setDestino(destino);
    picker.setTitulos(titulos);
}

// Clears the dialog's excluded fields when the lookup ends, also when it raises.
class ExcludedFieldsReset {
public:
    explicit ExcludedFieldsReset(const IncapacityPickers::ExcludeFields& exclude) : exclude_(exclude) {}
    // Runs on a normal return and while an exception unwinds, so the exclusion can't outlast the
    // lookup. Copying is deleted because a copy would clear it early.
    ~ExcludedFieldsReset() { exclude_({}); }
    ExcludedFieldsReset(const ExcludedFieldsReset&) = delete;
    ExcludedFieldsReset& operator=(const ExcludedFieldsReset&) = delete;

private:
    // Held by reference, so the function must outlive the guard; the one passed in this code is a
    // member of IncapacityPickers.
    const IncapacityPickers::ExcludeFields& exclude_;
};

} // namespace

// The concept statement is kept as a function, not as text, so each click gets the one valid at
// that moment, also after a company change. The dialog calls are function members too, and the
// handlers reach the dialog only through them.
IncapacityPickers::IncapacityPickers(TDtmNmIncap& dtm, IncapacityWindow& window, Pickers pickers,
                                     ConceptStatement conceptStatement)
    : dtm_(dtm), window_(window), p_(pickers), conceptStatement_(std::move(conceptStatement)),
      showList_([](controls::TVPField& picker) { return MostrarCaptura(picker); }),
      showValues_([](controls::TVPField& picker) { return MostrarCapturaValores(picker); }),
      excludeFields_([](const QStringList& names) { captura().VSDBQbe1->setExcluirCampos(names); }) {}

void IncapacityPickers::configure() {
    // The connection's address is taken here, so the window must already have its connection when
    // configure() runs.
    for (controls::TVPField* picker :
         {&p_.VPFieldCOD_EMPL, &p_.VPFldCod_conc, &p_.VPFieldcod_diar, &p_.VPFldcod_enti, &p_.VPFldCod_Coip,
          &p_.VPFNum_Irec, &p_.VPFldAtep}) {
        picker->setDataBaseName(QStringLiteral("DBVelmor"));
        picker->setServidor(&window_.DCOMCnction());
        picker->setDataSet(&dtm_.QryNmIncap);
    }
    using namespace PickerText;
    // Five titles are the starting state; the click handler swaps them for the central set when
    // the statement gains a column.
    setUp(p_.VPFieldCOD_EMPL, 1, ListadoEmpleados, HintEmpleados,
          {"nro_cont", "cod_empl", "ape_empl", "nom_empl", "cod_inte"},
          {"nro_cont", "cod_empl", "DtfApeEmpl", "DtfNomEmpl", "DtfCodInte"}, texts(TitulosEmpleados));
    setUp(p_.VPFldCod_conc, 0, ListaValores, HintLupa, {"cod_conc"}, {"cod_conc"}, texts(TitulosConceptos));
    setUp(p_.VPFieldcod_diar, 0, CodigosDiagnostico, HintLupa, {"COD_DIAG", "NOM_DIAG"},
          {"COD_DIAR", "DtfNmbDiagnostico"}, texts(TitulosDiagnosticos));
    setUp(p_.VPFldcod_enti, 0, ListaValores, HintLupa, {"cod_enti"}, {"cod_enti"}, texts(TitulosEntidades));
    setUp(p_.VPFldCod_Coip, 0, ListaValores, HintLupa, {"cod_coip"}, {"cod_coip"}, texts(TitulosIps));
    // The chosen record's NUM_RESO lands in NUM_IREC, while the other four fields keep their
    // names. The statement also selects COD_ENTI, which has no place here and is therefore
    // excluded at the click.
    setUp(p_.VPFNum_Irec, 1, ListadoIncapacidades, HintEmpleados,
          {"NUM_RESO", "NUM_DIAS", "FEC_DESD", "FEC_HAST", "FEC_INIC"},
          {"NUM_IREC", "NUM_DIAS", "FEC_DESD", "FEC_HAST", "FEC_INIC"}, texts(TitulosIncapacidades));
    // The empty destination list means that no record field is named for the result. The order of
    // the three variables fixes what VPFldAtepClick finds at positions 0, 1 and 2.
    setUp(p_.VPFldAtep, 0, ListaAtep, HintAtep, {"RMT_ACCI", "NUM_FORM", "FEC_ATEP"}, {}, texts(TitulosAtep));
}

void IncapacityPickers::connectClicks(QObject* context) {
    // The connections end with context, but the lambda holds this object's address, so the object
    // must live as long as context does. Calling connectClicks() twice would run each handler
    // twice per click.
    auto hook = [&](controls::TVPField& picker, void (IncapacityPickers::*handler)()) {
        QObject::connect(&picker, &controls::TVPField::clicked, context,
                         platform::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    hook(p_.VPFieldCOD_EMPL, &IncapacityPickers::VPFieldCOD_EMPLClick);
    hook(p_.VPFldCod_conc, &IncapacityPickers::VPFldCod_concClick);
    hook(p_.VPFieldcod_diar, &IncapacityPickers::VPFieldcod_diarClick);
    hook(p_.VPFldcod_enti, &IncapacityPickers::VPFldcod_entiClick);
    hook(p_.VPFldCod_Coip, &IncapacityPickers::VPFldCod_CoipClick);
    hook(p_.VPFNum_Irec, &IncapacityPickers::VPFNum_IrecClick);
    hook(p_.VPFldAtep, &IncapacityPickers::VPFldAtepClick);
}

bool IncapacityPickers::editing() const {
    // This is the data module's own state field. The employee handler asks the dataset itself
    // before it cancels.
    return dtm_.FState == platform::dsEdit || dtm_.FState == platform::dsInsert;
}

// --- statements -------------------------------------------------------------------------------------

QStringList IncapacityPickers::employeeStatement(int company, bool centralUser) {
    // For a central user ind_acti follows as a sixth column, so the caller must set the matching
    // six titles together with this statement.
    QStringList sql{QStringLiteral("select nro_cont,a.cod_empl,a.ape_empl,a.nom_empl,cod_inte ")};
    if (centralUser)
        sql << QStringLiteral(",B.ind_acti ");
    sql << QStringLiteral("from Bi_emple a,NM_contr b ");
    sql << (company != 0 ? QStringLiteral(" where a.cod_empr = ") + QString::number(company)
                         : QStringLiteral(" where a.cod_empr > 0 "));
    sql << QStringLiteral(" and a.cod_empr = b.cod_empr ");
    sql << (centralUser ? QStringLiteral(" and a.cod_empl = b.cod_empl and NOT (b.ind_acti IN ('I')) ")
                        : QStringLiteral(" and a.cod_empl = b.cod_empl and NOT (b.ind_acti IN ('I', 'R')) "));
    return sql;
}

QStringList IncapacityPickers::diagnosisStatement(int company) {
    return {QStringLiteral("select COD_DIAG,NOM_DIAG,GRU_ENFE "), QStringLiteral("from   SO_CODIA "),
            companyFilter("COD_EMPR", company)};
}

QString IncapacityPickers::entityKind(int country, const QString& incapacityType) {
    // The type is trimmed before comparing, so "IGE " counts as IGE. ATR gives EPS in country 2
    // and ARP elsewhere; an empty or unknown type gives ARP.
    QStringList eps{QStringLiteral("IGE"), QStringLiteral("IGH"), QStringLiteral("LMA")};
    if (country == 2)
        eps << QStringLiteral("ATR");
    return eps.contains(incapacityType.trimmed()) ? QStringLiteral("EPS") : QStringLiteral("ARP");
}

QStringList IncapacityPickers::entityStatement(int company, const QString& kind) {
    // Company 0 has no special meaning here: the filter is an exact match, unlike in the diagnosis
    // and IPS statements. Only rows with cod_sucu 0 are offered.
    return {QStringLiteral("Select cod_enti,nom_enti from nm_entid      "),
            QStringLiteral("where  tip_enti   = ") + quoted(kind),
            QStringLiteral("and    cod_sucu   = 0                       "),
            QStringLiteral("and cod_empr = ") + QString::number(company)};
}

QStringList IncapacityPickers::ipsStatement(int company) {
    return {QStringLiteral("select cod_coip, nom_coip"), QStringLiteral("from nm_coips"),
            companyFilter("cod_empr", company)};
}

QStringList IncapacityPickers::reclassificationStatement(int company, double employee,
                                                         const QString& contract) {
    // The employee code arrives as a double and goes through numberText, so a long code is not
    // written with an exponent. The contract is text and needs quoting.
    return {QStringLiteral("SELECT NUM_RESO, NUM_DIAS, FEC_DESD, FEC_HAST, FEC_INIC, COD_ENTI"),
            QStringLiteral("  FROM NM_INCAP"),
            QStringLiteral(" WHERE COD_EMPR = ") + QString::number(company) + QStringLiteral(" AND"),
            QStringLiteral("       COD_EMPL = ") + numberText(employee) + QStringLiteral(" AND"),
            QStringLiteral("       NRO_CONT = ") + quoted(contract)};
}

QStringList IncapacityPickers::atepStatement(int company, double employee) {
    // Limited to one employee of one company and to rows with est_regi 'A', so the caller must
    // make sure that an employee is present.
    return {QStringLiteral("Select a.rmt_acci, a.num_form,a.fec_atep, a.cod_empl, b.nom_empl, b.ape_empl, "
                           "a.nro_cont "),
            QStringLiteral("From so_epact a, bi_emple b "),
            QStringLiteral("Where a.cod_empr = b.cod_empr and a.cod_empl = b.cod_empl "),
            QStringLiteral("  and a.cod_empr = ") + QString::number(company),
            QStringLiteral("  and a.cod_empl = ") + numberText(employee) + QStringLiteral(" AND"),
            QStringLiteral("      a.est_regi = 'A'")};
}

// --- click handlers --------------------------------------------------------------------------------

void IncapacityPickers::VPFieldCOD_EMPLClick() {
    // Outside edit and insert no list opens, yet the steps after this block still run: a pending
    // cancel is settled and the two start-date controls are enabled.
    if (editing()) {
        // Both conditions are needed. With gStValQorb at S but a user who is not central, the list
        // keeps five columns and hides contracts marked R.
        const bool central = dtm_.gStValQorb == QLatin1String("S") && gBoUsuaCentral;
        // Outside the central case the five titles come back (a company change may leave six).
        p_.VPFieldCOD_EMPL.setTitulos(central ? texts(PickerText::TitulosEmpleadosCentral)
                                              : texts(PickerText::TitulosEmpleados));
        p_.VPFieldCOD_EMPL.setSQL(employeeStatement(dtm_.currentCompany(), central));
        showList_(p_.VPFieldCOD_EMPL);
    }
    // Tested after the list has closed, so a request raised while it was open is handled in the
    // same click.
    if (dtm_.gBoCancel) {
        const platform::TDataSetState state = dtm_.QryNmIncap.State();
        // Cancel is called only while the dataset is really being edited; in any other state the
        // request is just dropped.
        if (state == platform::dsEdit || state == platform::dsInsert)
            dtm_.QryNmIncap.Cancel();
        dtm_.gBoCancel = false; // answered: a later record must not be cancelled by it
    }
    window_.setControlEnabled(Control::DBEfec_inic, true);
    window_.setControlEnabled(Control::VsFechafec_inic, true);
}

void IncapacityPickers::VPFldCod_concClick() {
    // There is no editing check here, so the list opens in every state, with the statement fetched
    // anew.
    p_.VPFldCod_conc.setSQL(conceptStatement_());
    showList_(p_.VPFldCod_conc);
}

void IncapacityPickers::VPFieldcod_diarClick() {
    if (!editing())
        return;
    p_.VPFieldcod_diar.setSQL(diagnosisStatement(dtm_.currentCompany()));
    showList_(p_.VPFieldcod_diar);
}

void IncapacityPickers::VPFldcod_entiClick() {
    // The type decides between EPS and ARP entities, so without one there is no statement to build
    // and the click ends in a message.
    const platform::Field& type = dtm_.QryNmIncap.FieldByName(QStringLiteral("tip_inca"));
    if (type.IsNull())
        throw platform::Exception(QString::fromUtf8(PickerText::TipoNoSeleccionado));
    const int company = dtm_.currentCompany();
    // An open query is trusted to hold the current company, which cmbEmpresaChange ensures by
    // reopening it on every change.
    if (!dtm_.Qry_GnEmpre.Active())
        AbrirConsultaParametros(dtm_.Qry_GnEmpre, {company});
    const int country = dtm_.Qry_GnEmpre.FieldByName(QStringLiteral("pai_empr")).AsInteger();
    p_.VPFldcod_enti.setSQL(entityStatement(company, entityKind(country, type.AsString())));
    showList_(p_.VPFldcod_enti);
}

void IncapacityPickers::VPFldCod_CoipClick() {
    if (!editing())
        return;
    p_.VPFldCod_Coip.setSQL(ipsStatement(dtm_.currentCompany()));
    showList_(p_.VPFldCod_Coip);
}

void IncapacityPickers::VPFNum_IrecClick() {
    // Employee and contract both go into the where clause, so a null in either stops the click
    // before a statement is built.
    const platform::Field& contract = dtm_.QryNmIncap.FieldByName(QStringLiteral("nro_cont"));
    const platform::Field& employee = dtm_.QryNmIncap.FieldByName(QStringLiteral("cod_empl"));
    if (contract.IsNull() || employee.IsNull())
        throw platform::Exception(QString::fromUtf8(PickerText::SeleccionarEmpleado));
    // Names left from an earlier lookup are dropped first. The guard is created before COD_ENTI is
    // excluded, so an exception from any later step still clears it.
    excludeFields_({});
    ExcludedFieldsReset reset(excludeFields_);
    p_.VPFNum_Irec.setSQL(
        reclassificationStatement(dtm_.currentCompany(), employee.AsFloat(), contract.AsString()));
    excludeFields_({QStringLiteral("COD_ENTI")});
    showList_(p_.VPFNum_Irec);
}

void IncapacityPickers::VPFldAtepClick() {
    if (!editing())
        return;
    const platform::Field& employee = dtm_.QryNmIncap.FieldByName(QStringLiteral("cod_empl"));
    if (employee.IsNull())
        throw platform::Exception(QString::fromUtf8(PickerText::SeleccionarEmpleado));
    p_.VPFldAtep.setSQL(atepStatement(dtm_.currentCompany(), employee.AsFloat()));
    // When the dialog returns false, neither the record nor the data module is touched.
    if (!showValues_(p_.VPFldAtep))
        return;
    const QStringList values = p_.VPFldAtep.Valores();
    // value() gives an empty string for a missing position, so a short result reads as number 0,
    // an empty form and no date.
    const QString v0 = values.value(0), v1 = values.value(1), v2 = values.value(2);

    // The date is settled before anything is stored, so text that can't be parsed raises while
    // record and module are still unchanged. Blank text means a null date.
    QVariant atepDate = platform::nullValue();
    if (!v2.trimmed().isEmpty()) {
        QDateTime parsed;
        if (!ValueConvert::parseDateTime(v2, parsed))
            throw platform::EConvertError(ValueConvert::conversionMessage(v2, platform::FieldType::DateTime,
                                                                          QStringLiteral("DtfFecAtep")));
        // The time of day is dropped: 14:30 becomes 00:00 of the same day.
        atepDate = QDateTime(parsed.date(), QTime(0, 0));
    }
    // The module's fields are filled before rememberPick() is called, so the pick is already in
    // place when the calculator is told to keep it.
    dtm_.gInRmtAcci = v0.toInt();
    dtm_.gStNroForm = v1;
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(dtm_))
        calc->rememberPick(); // a stored record being edited keeps the pick across recalculations
    platform::DataSet& record = dtm_.QryNmIncap;
    // The same pick is written to the record's own fields, because this picker has no destination
    // fields to do it.
    record.FieldByName(QStringLiteral("DtfRmtAcci")).setAsInteger(v0.toInt());
    record.FieldByName(QStringLiteral("DtfNumForm")).setAsString(v1);
    record.FieldByName(QStringLiteral("DtfFecAtep")).setValue(atepDate);
}
