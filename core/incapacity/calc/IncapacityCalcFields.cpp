// The calculated fields of QryNmIncap and the look-ups they keep per key.
#include "core/incapacity/calc/IncapacityCalcFields.h"

#include "core/AbrirConsultaParametros.h"
#include "core/ClientDataSetParameters.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/EmployeeRules.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "platform/data/Exceptions.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace msg = fieldrulemessages;
using platform::DataSet;

namespace {

// Links the constructor with of(): the instance is found by this object name, so both must use the
// same constant.
const char* const kObjectName = "IncapacityCalcFields";

platform::Field& fieldOf(DataSet& ds, const char* name) {
    return ds.FieldByName(QString::fromLatin1(name));
}

// Covers both an invalid QVariant, which a failed look-up can give, and the platform's own null
// value.
bool blank(const QVariant& v) {
    return !v.isValid() || platform::isNullValue(v);
}

// A blank value leaves the calculated field untouched instead of writing null, so callers can pass
// a look-up result without testing it first.
void setCalc(DataSet& ds, const char* name, const QVariant& value) {
    if (!blank(value))
        fieldOf(ds, name).setValue(value);
}

// Opens the dataset with the values unless it is open with them already; then it keeps its current
// row, which the field rules may stand on.
void openWith(QClientDataSet& ds, const QVariantList& values) {
    // Equal parameters mean no reopening, which saves a server call and keeps the cursor in place.
    // Different ones reopen the dataset and lose the row it stood on.
    ClientDataSetParameters view(ds);
    if (ParametrosIguales(view, values))
        return;
    AbrirConsultaParametros(ds, values);
}

// Keeps AutoCalcFields off while the computation runs, on afterwards.
struct AutoCalcOff {
    // Works by scope, so calculation comes back on even when a computation throws. It sets the
    // value to on rather than restoring the earlier one.
    DataSet& ds;
    explicit AutoCalcOff(DataSet& d) : ds(d) { ds.setAutoCalcFields(false); }
    ~AutoCalcOff() { ds.setAutoCalcFields(true); }
};

} // namespace

// The data module is the QObject parent and deletes this object with itself, so dtm_ stays valid
// for as long as the instance is in use.
IncapacityCalcFields::IncapacityCalcFields(TDtmNmIncap& dtm) : QObject(&dtm), dtm_(dtm) {
    setObjectName(QLatin1String(kObjectName));
}

// Searches direct children by type and name. Callers have to test the result, as the lifecycle
// events do before forgetPick().
IncapacityCalcFields* IncapacityCalcFields::of(TDtmNmIncap& dtm) {
    return dtm.findChild<IncapacityCalcFields*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

// Empties the five keyed caches but leaves pickedFor_ alone, so a pick made during an edit
// survives a dropped cache.
void IncapacityCalcFields::forget() {
    employees_.clear();
    contracts_.clear();
    ateps_.clear();
    forms_.clear();
    providers_.clear();
}

// Must run before any cache is read: the keys do not contain the company, so employee 10 of
// company 1 would otherwise be shown for employee 10 of company 2.
void IncapacityCalcFields::followCompany() {
    const int company = dtm_.currentCompany();
    if (company != company_) {
        forget();
        company_ = company;
    }
    // Just the contracts depend on this setting, because their entry date is stored after
    // continuityEntry() has adjusted it; the other caches remain usable.
    if (continuityDays_ != dtm_.gInDiaCont) {
        contracts_.clear();
        continuityDays_ = dtm_.gInDiaCont;
    }
}

void IncapacityCalcFields::QryNmIncapCalcFields(DataSet& DataSet) {
    try {
        // Declared inside the try, so its destructor has switched calculation back on before a
        // handler below raises the error again.
        AutoCalcOff off(dtm_.QryNmIncap);
        followCompany();
        compute(DataSet);
    } catch (const platform::Exception& e) {
        throw platform::Exception(e.message());
    } catch (const std::exception& e) {
        throw platform::Exception(QString::fromUtf8(e.what()));
    }
}

// Each step reads the record's own fields and returns early when its key is null.
// employeeAndContract() can throw for an unknown employee on a new record; the steps after it then
// do not run.
void IncapacityCalcFields::compute(DataSet& ds) {
    conceptName(ds);
    entity(ds);
    employeeAndContract(ds);
    diagnosis(ds);
    atep(ds);
    daysInNextYear(ds);
    provider(ds);
}

// --- catalogues --------------------------------------------------------------------------------------

void IncapacityCalcFields::conceptName(DataSet& ds) {
    const platform::Field& code = fieldOf(ds, "cod_conc");
    if (code.IsNull())
        return;
    openWith(dtm_.QryConceptos, {dtm_.currentCompany()});
    setCalc(
        ds, "DtfNmbConce",
        dtm_.QryConceptos.Lookup(QStringLiteral("cod_conc"), code.AsInteger(), QStringLiteral("nom_conc")));
}

// The three lists are opened before the code is tested, so they are ready for this company even
// when the record has no entity yet.
void IncapacityCalcFields::entity(DataSet& ds) {
    const int company = dtm_.currentCompany();
    openWith(dtm_.QryNmEntid, {company});
    openWith(dtm_.QryNmEntidARP, {company});
    openWith(dtm_.Qry_GnEmpre, {company});
    const platform::Field& code = fieldOf(ds, "cod_enti");
    if (code.IsNull())
        return;
    const platform::Field& pai = dtm_.Qry_GnEmpre.FieldByName(QStringLiteral("pai_empr"));
    // An empty company row or a null country counts as 0, and the routing rule still gets a
    // defined value.
    const int country = dtm_.Qry_GnEmpre.IsEmpty() || pai.IsNull() ? 0 : pai.AsInteger();
    // The same code can stand for different entities in the two lists, so the country and
    // incapacity type decide which one is searched before the name is looked up.
    QClientDataSet& list = EmployeeRules::routesToEps(country, fieldOf(ds, "tip_inca").AsString())
                               ? dtm_.QryNmEntid
                               : dtm_.QryNmEntidARP;
    setCalc(ds, "DtfNmbEntidad",
            list.Lookup(QStringLiteral("cod_enti"), code.AsInteger(), QStringLiteral("nom_enti")));
}

void IncapacityCalcFields::diagnosis(DataSet& ds) {
    const platform::Field& code = fieldOf(ds, "COD_DIAR");
    if (code.IsNull())
        return;
    openWith(dtm_.QrySoCodia, {dtm_.currentCompany()});
    // Trailing blanks, as a fixed-width column may deliver, would make the look-up miss: "A09  "
    // becomes "A09". Leading blanks are kept.
    QString text = code.AsString();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    setCalc(ds, "DtfNmbDiagnostico",
            dtm_.QrySoCodia.Lookup(QStringLiteral("COD_DIAG"), text, QStringLiteral("NOM_DIAG")));
}

// --- employee and contract ---------------------------------------------------------------------------

const IncapacityCalcFields::Employee& IncapacityCalcFields::employee(double code) {
    // Answers from the cache when the code has been asked before. A code without a row is stored
    // too, with found false, so repeated computations do not query it again.
    auto it = employees_.find(code);
    if (it != employees_.end())
        return *it;
    openWith(dtm_.QryBiEmple, {dtm_.currentCompany(), code});
    Employee e;
    const DataSet& q = dtm_.QryBiEmple;
    if (!q.IsEmpty()) {
        e.found = true;
        e.nom = q.FieldByName(QStringLiteral("nom_empl")).Value();
        e.ape = q.FieldByName(QStringLiteral("ape_empl")).Value();
        e.inte = q.FieldByName(QStringLiteral("cod_inte")).Value();
    }
    // The reference points into the hash and is meant for immediate use, since a later insert into
    // the same hash may move the entry.
    return *employees_.insert(code, e);
}

// Decides which entry date to show when an employee has an earlier inactive contract. If the gap
// between the entry and the leaving date of the latest such contract is below gInDiaCont, the
// earlier contract's FEC_REVI replaces the entry. A limit of 0 or less switches the rule off.
QVariant IncapacityCalcFields::continuityEntry(double code, const QVariant& entry) {
    if (dtm_.gInDiaCont <= 0 || blank(entry))
        return entry;
    // QryTemporal belongs to the data module and is shared: whatever it held is closed and its SQL
    // replaced here.
    QClientDataSet& q = dtm_.QryTemporal;
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral(
                    "SELECT FEC_DEJA, FEC_REVI FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR   AND COD_EMPL = "
                    ":P_COD_EMPL   AND IND_ACTI <> ") +
                QStringLiteral("'A'") + QStringLiteral("ORDER BY FEC_CONT DESC "));
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
    q.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setDataType(platform::FieldType::Float);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setAsFloat(code);
    q.Open();
    if (q.IsEmpty())
        return entry;
    // Only the first row counts, which is the contract with the latest FEC_CONT because of the
    // descending order.
    const platform::Field& left = q.FieldByName(QStringLiteral("FEC_DEJA"));
    if (left.IsNull())
        return entry;
    // Whole days, regardless of which date comes first. With a limit of 30, leaving on 1 March and
    // entering on 20 March gives 19 and takes FEC_REVI; a gap of exactly 30 keeps the entry date.
    const double days =
        std::trunc(std::abs(platform::TDateTime::fromDateTime(entry.toDateTime()) - left.AsDateTime()));
    if (days < dtm_.gInDiaCont)
        return q.FieldByName(QStringLiteral("FEC_REVI")).Value();
    return entry;
}

// Keyed by employee and contract number together, since the number is looked up within one
// employee. Missing contracts are remembered as not found.
const IncapacityCalcFields::Contract& IncapacityCalcFields::contract(double code, const QString& number) {
    const QPair<double, QString> key(code, number);
    auto it = contracts_.find(key);
    if (it != contracts_.end())
        return *it;
    openWith(dtm_.QryCalenEmpl, {dtm_.currentCompany(), code, number});
    Contract c;
    const DataSet& q = dtm_.QryCalenEmpl;
    if (!q.IsEmpty()) {
        c.found = true;
        c.ccos = q.FieldByName(QStringLiteral("cod_ccos")).Value();
        c.calNorm = q.FieldByName(QStringLiteral("cal_norm")).Value();
        c.iniCaln = q.FieldByName(QStringLiteral("ini_caln")).Value();
        c.ingr = q.FieldByName(QStringLiteral("fec_ingr")).Value();
        // The adjusted date goes into the cache, so the extra query runs once per contract and not
        // at each computation.
        c.ingr = continuityEntry(code, c.ingr);
    }
    return *contracts_.insert(key, c);
}

// Fills the names first and then the contract data. An employee that is not found stops a new
// record with an error, while a stored record shows a "does not exist" text in both name fields
// and goes on to its contract.
void IncapacityCalcFields::employeeAndContract(DataSet& ds) {
    const platform::Field& code = fieldOf(ds, "cod_empl");
    if (code.IsNull())
        return;
    const double employeeCode = code.AsFloat();
    const Employee& e = employee(employeeCode);
    if (e.found) {
        setCalc(ds, "DtfNomEmpl", e.nom);
        setCalc(ds, "DtfApeEmpl", e.ape);
        setCalc(ds, "DtfCodInte", e.inte);
    } else {
        const platform::Field& number = fieldOf(ds, "rmt_inca");
        // FState describes the whole dataset, and other rows may be computed during an insert. The
        // null or 0 number singles out the row being inserted, so an old row with a missing
        // employee does not raise the error.
        const bool newRecord = number.IsNull() || number.AsInteger() == 0;
        if (dtm_.FState == platform::dsInsert && newRecord) {
            // This destroys the entry that e refers to, so e must not be read after it; the throw
            // follows at once.
            employees_.remove(employeeCode); // the employee may be registered before the next try
            throw platform::Exception(msg::identificacionNoExisteBase());
        }
        setCalc(ds, "DtfNomEmpl", msg::noExisteEnBase());
        setCalc(ds, "DtfApeEmpl", msg::noExisteEnBase());
    }
    const platform::Field& contractNumber = fieldOf(ds, "nro_cont");
    if (contractNumber.IsNull())
        return;
    const Contract& c = contract(employeeCode, contractNumber.AsString());
    if (!c.found)
        return;
    setCalc(ds, "DtfCodCcos", c.ccos);
    setCalc(ds, "DtfFecIngr", c.ingr);
    setCalc(ds, "DtfCalNorm", c.calNorm);
    setCalc(ds, "DtfIniCaln", c.iniCaln);
}

// --- work accident (ATEP) ------------------------------------------------------------------------------

bool IncapacityCalcFields::conceptAsksAtep(DataSet& ds) {
    // Answers whether the record's type and concept need an ATEP record: the pair must exist in
    // QryNmPainc with type "ATR" and RES_ATEP "S". A null type or concept gives false.
    openWith(dtm_.QryNmPainc, {dtm_.currentCompany()});
    const QVariantList key{fieldOf(ds, "tip_inca").Value(), fieldOf(ds, "cod_conc").Value()};
    if (blank(key[0]) || blank(key[1]))
        return false;
    const QVariant found =
        dtm_.QryNmPainc.Lookup(QStringLiteral("tip_inca;cod_conc"), key, QStringLiteral("TIP_INCA;RES_ATEP"));
    // A hit yields a list of two values. A miss yields no list, so the size test fails and the
    // answer is false without reading an element.
    const QVariantList values = found.toList();
    return values.size() == 2 && values[0].toString() == QLatin1String("ATR") &&
           values[1].toString() == QLatin1String("S");
}

// Translates a resolution number into its ATEP record number. Both an absent row and a null
// RMT_ACCI are kept as not found.
const IncapacityCalcFields::Atep& IncapacityCalcFields::atepOf(const QString& numReso) {
    auto it = ateps_.find(numReso);
    if (it != ateps_.end())
        return *it;
    openWith(dtm_.QrySoInarp, {dtm_.currentCompany(), numReso});
    Atep a;
    const platform::Field& rmt = dtm_.QrySoInarp.FieldByName(QStringLiteral("RMT_ACCI"));
    if (!dtm_.QrySoInarp.IsEmpty() && !rmt.IsNull()) {
        a.found = true;
        a.rmtAcci = rmt.AsInteger();
    }
    return *ateps_.insert(numReso, a);
}

// Fetches the form data of an ATEP record once per number. The connection comes from the window,
// so without one no query is made and the result stays not found.
const IncapacityCalcFields::AtepForm& IncapacityCalcFields::atepForm(int rmtAcci) {
    auto it = forms_.find(rmtAcci);
    if (it != forms_.end())
        return *it;
    AtepForm f;
    if (IncapacityWindow* window = dtm_.window()) {
        // The registration with its employee, so that a pick of another employee's record is not shown.
        QClientDataSet q;
        // A local dataset is used, so the module's shared QryTemporal and the row it stands on are
        // not disturbed.
        q.setName(QStringLiteral("QryTemporal"));
        q.setProviderName(QStringLiteral("DtsPTemporal"));
        q.setProvider(&window->DCOMCnction());
        q.setSQLText(QStringLiteral(
            "SELECT FEC_ATEP, NUM_FORM, COD_EMPL FROM SO_EPACT WHERE COD_EMPR = :P_COD_EMPR AND "
            "RMT_ACCI = :P_RMT_ACCI"));
        q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
        q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(dtm_.currentCompany());
        q.Params().ParamByName(QStringLiteral("P_RMT_ACCI")).setDataType(platform::FieldType::Integer);
        q.Params().ParamByName(QStringLiteral("P_RMT_ACCI")).setAsInteger(rmtAcci);
        q.Open();
        if (!q.IsEmpty()) {
            f.found = true;
            f.numForm = q.FieldByName(QStringLiteral("NUM_FORM")).Value();
            f.fecAtep = q.FieldByName(QStringLiteral("FEC_ATEP")).Value();
            f.codEmpl = q.FieldByName(QStringLiteral("COD_EMPL")).Value();
        }
    }
    return *forms_.insert(rmtAcci, f);
}

// Shows the picker's choice only if a record number is set, the concept asks for one, and the form
// belongs to the record's employee. Failing one of these, it writes nothing, so changing the
// employee after a pick hides the other person's data.
void IncapacityCalcFields::pickedAtep(DataSet& ds) {
    if (dtm_.gInRmtAcci <= 0 || !conceptAsksAtep(ds))
        return;
    const AtepForm& f = atepForm(dtm_.gInRmtAcci);
    if (!f.found || blank(f.codEmpl) || f.codEmpl.toDouble() != fieldOf(ds, "cod_empl").AsFloat())
        return;
    setCalc(ds, "DtfRmtAcci", dtm_.gInRmtAcci);
    // Trimming serves just to detect an empty choice. A picked form number is written as it was
    // received, blanks included; a number made of blanks falls back to the one stored in the form.
    const QString picked = dtm_.gStNroForm.trimmed();
    setCalc(ds, "DtfNumForm", picked.isEmpty() ? f.numForm : QVariant(dtm_.gStNroForm));
    setCalc(ds, "DtfFecAtep", f.fecAtep);
}

// Ties the pick to the number of the record being edited, so other rows computed meanwhile keep
// their own data. A null number gives -1, which atep() treats as no pick.
void IncapacityCalcFields::rememberPick() {
    if (dtm_.FState != platform::dsEdit)
        return;
    const platform::Field& number = dtm_.QryNmIncap.FieldByName(QStringLiteral("rmt_inca"));
    pickedFor_ = number.IsNull() ? -1 : qint64(number.AsInteger());
}

// Chooses the source of the ATEP data: the pick for the record under edit, the pick for the new
// record during an insert, or else the stored link found through num_reso.
void IncapacityCalcFields::atep(DataSet& ds) {
    // A pick made while editing a stored record outlives the recalculations of that edit.
    if (dtm_.FState == platform::dsEdit && pickedFor_ >= 0) {
        const platform::Field& number = fieldOf(ds, "rmt_inca");
        if (!number.IsNull() && qint64(number.AsInteger()) == pickedFor_) {
            pickedAtep(ds);
            // Returns even if pickedAtep() wrote nothing, so an edited record with a pick does not
            // fall back to its stored link.
            return;
        }
    }
    if (dtm_.FState == platform::dsInsert) {
        // Only the new record shows what the ATEP picker chose for it; the others wait for the save.
        const platform::Field& number = fieldOf(ds, "rmt_inca");
        if (number.IsNull() || number.AsInteger() == 0)
            pickedAtep(ds);
        return;
    }
    const platform::Field& numReso = fieldOf(ds, "num_reso");
    if (numReso.IsNull() || !conceptAsksAtep(ds))
        return;
    const Atep& a = atepOf(numReso.AsString());
    if (!a.found)
        return;
    setCalc(ds, "DtfRmtAcci", a.rmtAcci);
    // The module member follows the stored record computed last. This line is not reached during
    // an insert, so computing other rows then does not overwrite the number that pickedAtep()
    // reads for the new record.
    dtm_.gInRmtAcci = a.rmtAcci.toInt();
    // The record number is already set at this point, so it remains visible even when the form
    // itself is not found.
    const AtepForm& f = atepForm(a.rmtAcci.toInt());
    if (!f.found)
        return;
    setCalc(ds, "DtfNumForm", f.numForm);
    setCalc(ds, "DtfFecAtep", f.fecAtep);
}

// --- days in the next year, provider ------------------------------------------------------------------

void IncapacityCalcFields::daysInNextYear(DataSet& ds) {
    // The count is made for gSmPaiEmpr 6 alone; elsewhere the field is left untouched.
    if (dtm_.gSmPaiEmpr != 6)
        return;
    const platform::Field& start = fieldOf(ds, "fec_desd");
    if (start.IsNull() || fieldOf(ds, "cod_empl").IsNull())
        return;
    // The next year is counted from the start date, not from today. A start on 20 December 2023
    // gives 1 January 2024.
    const platform::TDateTime january =
        platform::TDateTime::fromDate(QDate(start.AsDateTime().toDate().year() + 1, 1, 1));
    const platform::Field& end = fieldOf(ds, "fec_hast");
    double days = 0;
    // Time of day is dropped and both ends count. With that start and an end on 5 January 2024 the
    // result is 4 + 1 = 5; an end on 1 January gives 1. A missing end or one before January leaves
    // 0.
    if (!end.IsNull() && end.AsDateTime().datePart() >= january)
        days = (end.AsDateTime().datePart() - january) + 1;
    // Written directly rather than through setCalc(), so 0 is stored as a real result.
    fieldOf(ds, "DtfDiasAno").setValue(days);
}

// Keeps one name per provider code. An unknown code gets the "does not exist" text, which is
// cached like a name, so a provider added later appears once the cache has been dropped.
const QVariant& IncapacityCalcFields::providerName(const QString& code) {
    auto it = providers_.find(code);
    if (it != providers_.end())
        return *it;
    openWith(dtm_.QryNmCoips, {dtm_.currentCompany(), code});
    const QVariant name = dtm_.QryNmCoips.IsEmpty()
                              ? QVariant(msg::noExisteIps())
                              : dtm_.QryNmCoips.FieldByName(QStringLiteral("nom_coip")).Value();
    return *providers_.insert(code, name);
}

void IncapacityCalcFields::provider(DataSet& ds) {
    const platform::Field& code = fieldOf(ds, "COD_COIP");
    if (code.IsNull())
        return;
    setCalc(ds, "DtfNmbIPS", providerName(code.AsString()));
}

// Safe to call repeatedly: a second call returns the existing instance and does not bind the event
// again.
IncapacityCalcFields& IncapacityCalcFields::attach(TDtmNmIncap& dtm) {
    if (IncapacityCalcFields* existing = of(dtm))
        return *existing;
    auto* calc = new IncapacityCalcFields(dtm);
    // The event goes through the data module's own method, which hands the record to this object.
    // The raw pointer needs no delete here, as the parent owns it.
    dtm.QryNmIncap.OnCalcFields = [&dtm](platform::DataSet& ds) { dtm.QryNmIncapCalcFields(ds); };
    return *calc;
}
