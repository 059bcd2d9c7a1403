/*
 * Writes a complete set of demo rows for three companies inside one transaction. DemoData::fill()
 * reads the options, begins the transaction and runs a Filler, which goes from companies and users
 * through each company's catalogues, calendars and pay periods to the staff and incapacities that
 * refer to them. Failures deeper down are thrown as Failed and become a rollback and an error text
 * at the top. Employee codes, contract numbers and salaries are computed from an index, so steps
 * that run separately still agree on them without reading anything back.
 */
#include "appserver/demo/DemoData.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/demo/BatchInsert.h"
#include "appserver/methods/PasswordHash.h"
#include "appserver/methods/Settlement.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace appserver {

namespace {

// Carries an error text out of the nested row loops to DemoData::fill(). That handler catches this
// type alone, so a new failure path in Filler has to throw it to get the rollback and the error
// text.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The same string-typed null that BatchInsert::stored() makes of an invalid value, given a name
// for use inside the row lists.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// One incapacity concept per type, the same in both companies.
struct ConceptDef {
    int code;
    const char* name;
    const char* type;
    // Goes into the concept's nm_painc row and also into the settlement terms in incapacityRow(),
    // so the stored amounts match the stored terms.
    int employerDays;
    // Must be a code listed in kDiagnoses, because incapacityRow() looks it up there and reads the
    // group of the entry it finds.
    const char* diagnosis;
};
// The order matters: scenarios() picks entries 0 (general illness) and 4 (work accident) by index,
// and incapacities() cycles through the table by modulo. Inserting or moving an entry changes
// which concept the demo rows get.
const ConceptDef kConcepts[] = {
    {1050, "Incapacidad General", "IGE", 2, "J06"},    {1051, "Incapacidad Hospitalaria", "IGH", 2, "K35"},
    {1052, "Licencia de Maternidad", "LMA", 0, "O80"}, {1053, "Enfermedad Profesional", "EPR", 0, "M54"},
    {1054, "Accidente de Trabajo", "ATR", 0, "S62"},
};
// Has a concept row of type "V" and is named in nm_parco, but gets no nm_painc row, since it is no
// incapacity.
const int kVacationConcept = 1100;
const int kPaternityConcept = 1055; // the scenario company's paternity leave: its end date from the calendar
const int kScenarioCompany = 3;     // country 6: every rule's case, by hand and for the tests

struct DiagnosisDef {
    const char* code;
    const char* name;
    const char* group;
};
const DiagnosisDef kDiagnoses[] = {
    {"A09", "Diarrea y gastroenteritis de presunto origen infeccioso", "INF"},
    {"J06", "Infección aguda de las vías respiratorias superiores", "RES"},
    {"J18", "Neumonía, organismo no especificado", "RES"},
    {"K35", "Apendicitis aguda", "DIG"},
    {"M54", "Dorsalgia", "OST"},
    {"O80", "Parto único espontáneo", "MAT"},
    {"S62", "Fractura a nivel de la muñeca y de la mano", "TRA"},
    {"S93", "Luxación, esguince y torcedura del tobillo", "TRA"},
};

// There are 14 first names and 9 last names, numbers without a common factor, so cycling through
// both by the same index repeats a full name only after 126 employees.
const char* const kFirstNames[] = {"Ana María", "Carlos",    "Luisa",   "Jorge",   "Camila",
                                   "Andrés",    "Valentina", "Julián",  "Natalia", "Sebastián",
                                   "Paola",     "Ricardo",   "Daniela", "Felipe"};
const char* const kLastNames[] = {"Gómez Pérez",    "Rodríguez Díaz", "Martínez López",
                                  "Hernández Ruiz", "García Castaño", "Muñoz Ortiz",
                                  "Rojas Peña",     "Vargas Núñez",   "Ramírez Gil"};
// salary() cycles through these six amounts: employee index 7 gets entry 1, which is 2000000.
const double kSalaries[] = {1200000, 2000000, 3000000, 4500000, 1800000, 6000000};

// Turns the inserter's false into an exception, so the loops that queue rows need no check of
// their own and stop at the first failed statement.
void run(BatchInsert& b, const QVariantList& row) {
    if (!b.add(row))
        throw Failed(b.error().toStdString());
}
// Has to be called for every inserter that was filled: the last rows wait in memory until
// finish(), and the inserter's destructor does not write them.
void done(BatchInsert& b) {
    if (!b.finish())
        throw Failed(b.error().toStdString());
}

// Holds the sizes and the password for one run. It neither begins nor ends a transaction; the
// caller must have one open, since a failure can leave some tables filled and others not.
class Filler {
public:
    Filler(Database& db, int employees, int incapacities, QString password)
        : db_(db), employees_(employees), incapacities_(incapacities), password_(std::move(password)),
          stampText_(QStringLiteral("2026-01-02 08:00:00")) {}

    // Company 1 gets the requested sizes and company 2 a fixed three employees with three
    // incapacities. staff() and incapacities() must be given the same employee count, because the
    // latter computes employee codes from an index and never looks them up. The scenario company
    // comes last and builds its own catalogues, calendar and periods.
    void fill() {
        companies();
        users();
        for (int company : {1, 2}) {
            catalogues(company);
            calendar(company);
            periods(company);
        }
        staff(1, employees_);
        staff(2, 3);
        incapacities(1, employees_, incapacities_);
        incapacities(2, 3, 3);
        workflow();
        scenarios(kScenarioCompany);
    }

private:
    // These three values pair by position with the three columns that withAudit() appends, so the
    // two methods have to change together.
    QVariantList audit() const { return {QStringLiteral("admin"), stampText_, QStringLiteral("A")}; }
    QStringList withAudit(QStringList cols) const {
        return cols << QStringLiteral("act_usua") << QStringLiteral("act_hora") << QStringLiteral("act_esta");
    }
    // Serves the small fixed tables. Each row must list its values in the order of cols, as
    // nothing matches them by name; the audit columns are added here on both sides. With the
    // default of 200 rows per statement, these tables go out in done().
    void rows(const QString& table, const QStringList& cols, const QList<QVariantList>& data) {
        BatchInsert b(db_, table, withAudit(cols));
        for (const QVariantList& r : data)
            run(b, r + audit());
        done(b);
    }

    void companies() {
        rows(QStringLiteral("gn_empre"),
             {"cod_empr", "ini_empr", "nom_empr", "nit_empr", "pai_empr", "emp_defa", "cod_difl"},
             {{1, "DEMO", "Empresa de Demostración S.A.", "900123456-1", 1, "S", 1},
              {2, "ANDINA", "Compañía Andina Ltda.", "800987654-3", 2, "N", 2},
              {kScenarioCompany, "ESCENA", "Escenarios de Incapacidad S.A.S.", "901555777-2", 6, "N", 3}});
        // The minimum wage stored here comes from the same function that incapacityRow() settles
        // with, so demo amounts agree with the company's parameters.
        rows(QStringLiteral("nm_eparc"), {"cod_empr", "des_diin", "inc_d31n", "sal_mini"},
             {{1, "N", "S", DemoData::minimumWage()},
              {2, "N", "S", DemoData::minimumWage()},
              {kScenarioCompany, "N", "S", DemoData::minimumWage()}});
        rows(QStringLiteral("gn_digif"), {"cod_vari", "pai_vari", "emp_vari", "val_vari", "tip_dato"},
             {{"V0000017", 0, 0, "N", "S"}, {"V0000019", 0, 0, "0", "N"}});
        QList<QVariantList> programs;
        for (const char* p : {"VPtolvex", "VNmEntid", "VNmPainc", "VNmDiasn", "VNmNoved", "VNmAutol",
                              "VSoEpact", "VBiEmple", "VNmContr"})
            programs.append({p, QString::fromLatin1(p), kNull, QString::fromLatin1(p)});
        rows(QStringLiteral("gn_progr"), {"cod_prog", "nom_prog", "rtf_help", "rut_prog"}, programs);
    }

    // One demo flow for the workflow panel, served by the stand-in workflow service of
    // scripts/run --workflow on 127.0.0.1:8451.
    void workflow() {
        rows(QStringLiteral("gn_webse"), {"cod_empr", "tip_serv", "wes_urlu", "wue_urlu"},
             {{1, "W", "http://127.0.0.1:8451/WSWF/Service.asmx", kNull},
              {1, "A", kNull, "http://127.0.0.1:8451/Documentos/"}});
        rows(QStringLiteral("wf_nfluj"), {"cod_fluj", "nom_fluj", "reg_exis"},
             {{1, "Incapacidad con aprobación", "N"}});
        rows(QStringLiteral("wf_nproc"),
             {"cod_fluj", "cod_proc", "nom_proc", "cod_tdoc", "ver_file", "lec_file", "car_file", "eli_file"},
             {{1, 1, "Radicación", kNull, "S", "S", "S", "N"},
              {1, 2, "Revisión", kNull, "S", "S", "N", "N"},
              {1, 3, "Aprobación", 1, "S", "S", "N", "N"}});
        // The numbers refer to the steps of wf_nproc above: 1 to 2, 2 to 3, and 2 back to 1, so a
        // case in review can go on to approval or return to filing.
        rows(QStringLiteral("wf_ntran"), {"cod_fluj", "cod_proo", "cod_prod", "tip_tran"},
             {{1, 1, 2, "I"}, {1, 2, 3, "N"}, {1, 2, 1, "N"}});
        rows(QStringLiteral("wf_npcam"),
             {"cod_fluj", "cod_proc", "cod_camp", "mod_dato", "cal_vrmt", "cam_vrmt"},
             {{1, 2, "COD_EMPL", "L", kNull, kNull}, {1, 3, "COD_EMPL", "L", kNull, kNull}});
        rows(QStringLiteral("wf_nppva"), {"cod_fluj", "cod_proc", "cod_vali", "men_vali"},
             {{1, 1, "10",
               "La incapacidad necesita el empleado y la fecha inicial para salir de radicación"}});
    }

    void users() {
        auto hash = [this] { // one hash per user: each carries its own salt
            const QString h = PasswordHash::hash(password_);
            // An empty text is treated as a failed hash. Throwing here ends the run before a user
            // could be stored with an empty password value.
            if (h.isEmpty())
                throw Failed("password hashing failed");
            return h;
        };
        rows(QStringLiteral("gn_usuar"), {"cod_usua", "nom_usua", "tip_usua", "cod_empl", "usu_mbox"},
             {{"admin", "Administrador de Nómina", "D", kNull, "admin@demo.local"},
              {"consulta", "Analista de Nómina", "C", kNull, "consulta@demo.local"},
              {"auditor", "Auditor Interno", "A", kNull, "auditor@demo.local"}});
        rows(QStringLiteral("gn_clave"), {"cod_usua", "pas_usua"},
             {{"admin", hash()}, {"consulta", hash()}, {"auditor", hash()}});
        // consulta belongs to company 1 only, while admin and auditor belong to all three, so the
        // demo holds both a narrow and a full company list.
        rows(QStringLiteral("gn_uempr"), {"cod_usua", "cod_empr"},
             {{"admin", 1},
              {"admin", 2},
              {"admin", kScenarioCompany},
              {"consulta", 1},
              {"auditor", 1},
              {"auditor", 2},
              {"auditor", kScenarioCompany}});
        const QString prog = DemoData::programCode();
        rows(QStringLiteral("gn_uprog"), {"cod_usua", "cod_prog", "per_prog", "blo_acce", "men_bloq"},
             {{"admin", prog, "SSSSSSSSS", "N", kNull},
              {"consulta", prog, "SSNSSNNNN", "N", kNull},
              {"auditor", prog, "NNNSSNNNN", "N", kNull}});
        QList<QVariantList> uconc;
        // Leaves out 1053, so consulta gets four rows in company 1: 1050, 1051, 1052 and 1054.
        for (const ConceptDef& c : kConcepts)
            if (c.code != 1053)
                uconc.append({1, c.code, "consulta"});
        rows(QStringLiteral("nm_uconc"), {"cod_empr", "cod_conc", "cod_usua"}, uconc);
    }

    // Master data of one company, with the company code first in each row, so the same codes can
    // repeat in all three. Later steps use these codes as constants: staff() and incapacityRow()
    // rely on pay group 1, positions 1 and 2, entities 10, 11, 20 and 21, and "IPS001".
    void catalogues(int e) {
        QList<QVariantList> conce, painc, diag;
        for (const ConceptDef& c : kConcepts) {
            conce.append({e, c.code, c.name, "I"});
            const QString t = QString::fromLatin1(c.type);
            // General illness and hospital stays are paid at 66.67 percent, the other types at
            // 100. incapacityRow() repeats this rule for the settlement, so a change here must be
            // made there too.
            const bool full = t != QLatin1String("IGE") && t != QLatin1String("IGH");
            painc.append({e, c.code, c.employerDays, c.type, 1, full ? 100.0 : 66.67, full ? 100.0 : 66.67,
                          "N", "N", t == QLatin1String("LMA") ? "N" : "N",
                          t == QLatin1String("ATR") ? "S" : "N", "N"});
        }
        conce.append({e, kVacationConcept, "Vacaciones Disfrutadas", "V"});
        rows(QStringLiteral("nm_conce"), {"cod_empr", "cod_conc", "nom_conc", "tip_conc"}, conce);
        rows(QStringLiteral("nm_painc"),
             {"cod_empr", "cod_conc", "dia_empl", "tip_inca", "con_suel", "por_reco", "por_enti", "liq_serp",
              "gen_unpa", "lic_pate", "res_atep", "val_cale"},
             painc);
        for (const DiagnosisDef& d : kDiagnoses)
            diag.append({e, d.code, QString::fromUtf8(d.name), d.group});
        rows(QStringLiteral("so_codia"), {"cod_empr", "cod_diag", "nom_diag", "gru_enfe"}, diag);
        rows(QStringLiteral("nm_entid"), {"cod_empr", "cod_enti", "cod_sucu", "nom_enti", "tip_enti"},
             {{e, 10, 0, "EPS Salud Total", "EPS"},
              {e, 11, 0, "EPS Nueva Vida", "EPS"},
              {e, 20, 0, "ARP Positiva", "ARP"},
              {e, 21, 0, "ARP Andina de Riesgos", "ARP"}});
        rows(QStringLiteral("nm_coips"), {"cod_empr", "cod_coip", "nom_coip"},
             {{e, "IPS001", "Clínica Central"}, {e, "IPS002", "Hospital San Rafael"}});
        rows(QStringLiteral("bi_cargo"), {"cod_empr", "cod_carg", "nom_carg"},
             {{e, 1, "Analista"}, {e, 2, "Operario"}});
        // The last four values point at the calendars that calendar() writes: type 1 "N" for
        // normal days and type 2 "V" for vacations.
        rows(QStringLiteral("nm_gprot"),
             {"cod_empr", "cod_gpro", "nom_gpro", "cod_pare", "cal_norm", "ini_caln", "cal_vaca", "ini_calv"},
             {{e, 1, "Administrativo", 1, 1, "N", 2, "V"}});
        rows(QStringLiteral("nm_pares"), {"cod_empr", "cod_pare", "nom_pare", "tip_pago", "max_hexp"},
             {{e, 1, "Nómina mensual", "M", 48.0}});
        rows(QStringLiteral("nm_passo"), {"cod_empr", "cod_gpro", "des_di31"}, {{e, 1, "S"}});
        rows(QStringLiteral("nm_parco"),
             {"cod_empr", "cod_salu", "cod_vact", "cod_suel", "cod_con1", "cod_con2", "cod_con3"},
             {{e, 1, kVacationConcept, 1, 0, 0, 0}});
        rows(QStringLiteral("nm_benes"), {"cod_empr", "cod_gpro", "cod_conc", "cod_prot", "cod_rang"},
             {{e, 1, 1050, 1, 1}});
        rows(QStringLiteral("nm_parss"), {"cod_empr", "cod_prot"}, {{e, 1}});
        rows(QStringLiteral("nm_pocof"),
             {"cod_empr", "con_fij4", "con_fij5", "con_fij6", "con_fij7", "con_fij8"}, {{e, 0, 0, 0, 0, 0}});
    }

    // The last month the demo pay periods cover: December 2027, or of two years past the current year
    // when that is later, so a demo database keeps open pay periods whenever it is made.
    static QDate lastDemoPeriod() { return QDate(std::max(2027, QDate::currentDate().year() + 2), 12, 1); }

    // Normal calendar (type 1 "N") and vacation calendar (type 2 "V"), 2025 to 2027, Monday to Friday
    // working.
    void calendar(int e) {
        // Three years of 365 days in two calendars make 2190 rows for a company: ten full
        // statements of 200 rows and a remainder of 190 written by done().
        BatchInsert b(db_, QStringLiteral("gn_calen"),
                      withAudit({"cod_empr", "cod_tipc", "ini_tipc", "fec_cale", "ind_labo", "tip_dias"}));
        for (QDate d(2025, 1, 1); d <= QDate(2027, 12, 31); d = d.addDays(1)) {
            // Qt numbers the days from Monday 1 to Sunday 7. Public holidays are not considered,
            // so a holiday on a weekday counts as working, and both calendars hold the same days.
            const bool working = d.dayOfWeek() <= 5;
            for (const auto& [type, ini] : {std::pair{1, "N"}, std::pair{2, "V"}})
                run(b, QVariantList{e, type, ini, d, working ? "S" : "N", working ? "H" : "D"} + audit());
        }
        done(b);
    }

    // Monthly pay periods with their per-user deadlines.
    void periods(int e) {
        // Three inserters are filled side by side in one pass over the months, each with its own
        // queue. A month adds one row to each of the first two and three rows, one per user, to
        // the last.
        BatchInsert perio(
            db_, QStringLiteral("nm_perio"),
            withAudit({"cod_empr", "cod_pare", "num_peri", "fec_desd", "fec_hast", "blo_nove", "per_cier"}));
        BatchInsert pexus(db_, QStringLiteral("nm_pexus"),
                          withAudit({"cod_empr", "cod_pare", "fec_pdes", "fec_phas"}));
        BatchInsert dpeus(
            db_, QStringLiteral("nm_dpeus"),
            withAudit({"cod_empr", "cod_pare", "fec_pdes", "cod_usua", "fec_phas", "fec_hast"}));
        // Both ends are first days of a month, so the last month is included. A run in 2026 ends
        // with December 2028 and writes 48 months.
        for (QDate m(2025, 1, 1); m <= lastDemoPeriod(); m = m.addMonths(1)) {
            // Stepping back one day from the next month's first gives the right end for every
            // month length: February 2028 ends on the 29th.
            const QDate last = m.addMonths(1).addDays(-1);
            // The period number is the year and month in six digits: March 2025 becomes 202503.
            run(perio, QVariantList{e, 1, m.year() * 100 + m.month(), m, last, "N", "N"} + audit());
            run(pexus, QVariantList{e, 1, m, last} + audit());
            // Each user's deadline starts out equal to the period's last day. scenarios() later
            // moves it for the current month of its own company.
            for (const char* u : {"admin", "consulta", "auditor"})
                run(dpeus, QVariantList{e, 1, m, u, last, last} + audit());
        }
        done(perio);
        done(pexus);
        done(dpeus);
    }

    // Index 5 of company 3 gives 3001005. Codes of two companies stay apart as long as a company
    // has no more than a million employees. staff() and incapacityRow() both call this, which is
    // how an incapacity finds its employee.
    static double employeeCode(int company, int i) { return company * 1000000.0 + 1000 + i; }
    // The number counts from one and is padded to five digits: index 0 gives C00001. It repeats in
    // each company, so it identifies a contract only together with the company code.
    static QString contractNumber(int i) { return QStringLiteral("C%1").arg(i + 1, 5, 10, QLatin1Char('0')); }
    static double salary(int i) { return kSalaries[i % std::size(kSalaries)]; }

    // Each employee gets one personal row, one active contract and two entity accounts. Everything
    // follows from the index, so two runs with the same count produce the same staff.
    void staff(int e, int count) {
        BatchInsert emple(db_, QStringLiteral("bi_emple"),
                          withAudit({"cod_empr", "cod_empl", "ape_empl", "nom_empl", "cod_inte", "tip_docu",
                                     "sex_empl", "nac_iona", "fec_naci", "est_civi"}));
        BatchInsert contr(db_, QStringLiteral("nm_contr"),
                          withAudit({"cod_empr", "cod_empl", "nro_cont", "cod_gpro", "cod_carg", "cod_ccos",
                                     "ind_acti", "tip_remu", "sue_basi", "con_fij1", "con_fij2", "con_fij3",
                                     "fec_ingr", "fec_cont", "tip_cont", "for_pago"}));
        BatchInsert cuent(db_, QStringLiteral("nm_cuent"),
                          withAudit({"cod_empr", "cod_empl", "nro_cont", "tip_enti", "cod_enti"}));
        for (int i = 0; i < count; ++i) {
            const double code = employeeCode(e, i);
            const QString cont = contractNumber(i);
            // The modulo keeps entry dates between 15 January 2018 and 7 July 2023, so each of
            // these contracts starts before the first demo incapacity of 6 January 2025.
            const QDate entry = QDate(2018, 1, 15).addDays(i % 2000);
            // Birth dates move 37 days per index and wrap after 9000 days: index 3 is born 111
            // days after 1 January 1980, on 21 April.
            run(emple, QVariantList{e, code, QString::fromUtf8(kLastNames[i % std::size(kLastNames)]),
                                    QString::fromUtf8(kFirstNames[i % std::size(kFirstNames)]),
                                    QStringLiteral("E%1").arg(i + 1, 6, 10, QLatin1Char('0')), "CC",
                                    i % 2 ? "M" : "F", "Colombiana",
                                    QDate(1980, 1, 1).addDays((i * 37) % 9000), i % 3 ? "S" : "C"} +
                           audit());
            run(contr, QVariantList{e, code, cont, 1, 1 + i % 2, 10, "A", "M", salary(i), 0.0, 0.0, 0.0,
                                    entry, entry, "IN", "TR"} +
                           audit());
            // An even index belongs to entities 10 and 20, an odd one to 11 and 21.
            // incapacityRow() uses the same formula, so an incapacity names an entity the employee
            // is affiliated to.
            run(cuent, QVariantList{e, code, cont, "EPS", 10 + i % 2} + audit());
            run(cuent, QVariantList{e, code, cont, "ARP", 20 + i % 2} + audit());
        }
        done(emple);
        done(contr);
        done(cuent);
    }

    // These 33 names stand in the same order as the values returned by incapacityRow(). A value
    // added or dropped on one side only would shift everything behind it, including the audit
    // values.
    static QStringList incapacityColumns() {
        return {"cod_empr", "rmt_inca", "rmt_dias", "cod_empl", "nro_cont", "cod_conc", "ind_prga",
                "ind_pago", "num_reso", "num_inpr", "num_dias", "num_diat", "tip_inca", "fec_desd",
                "fec_hast", "bas_liqu", "val_inca", "cod_enti", "cod_diag", "fec_inic", "fec_radi",
                "num_radi", "des_di31", "liq_100p", "obs_erva", "cod_diar", "ind_irec", "num_irec",
                "gru_enfe", "sus_patr", "cod_coip", "cas_cont", "est_inca"};
    }

    // One NM_INCAP row (without the audit columns), its value settled by the server's own rules with the
    // demo concept's terms; daysBefore is what an extension's chain held before it.
    QVariantList incapacityRow(int e, int rmt, int i, const ConceptDef& c, const QDate& start, double days,
                               const QVariant& numInpr, double numDiat, const QString& reso, bool extension,
                               const char* state, int number) const {
        (void)number;
        const QString type = QString::fromLatin1(c.type);
        // A started day counts as a whole calendar day and the start day is included: 30 days from
        // 6 January 2025 end on 4 February, and a single day ends on the day it starts.
        const QDate end = start.addDays(qint64(std::ceil(days)) - 1);
        const double base = double(Settlement::base(salary(i), DemoData::minimumWage()));
        const bool full = type != QLatin1String("IGE") && type != QLatin1String("IGH");
        Settlement::ValueInput v;
        v.base = base;
        v.type = type;
        v.days = days;
        // numDiat is the chain's running total including this row: the thirteenth 30-day link
        // passes 390 with 30 days of its own.
        v.daysBefore = Settlement::daysBefore(extension, days, numDiat);
        v.startDate = start;
        v.minimumWage = DemoData::minimumWage();
        v.terms.employerDays = c.employerDays;
        v.terms.employerPercent = full ? 100.0 : 66.67;
        v.terms.entityPercent = full ? 100.0 : 66.67;
        const qint64 value = Settlement::value(v).amount;
        // Picks between the health entities (10, 11) and the occupational risk ones (20, 21).
        // Illness, hospital stay and maternity go to the former, occupational disease and work
        // accident to the latter, except that company 2 sends work accidents to the health entity.
        const bool eps = type == QLatin1String("IGE") || type == QLatin1String("IGH") ||
                         type == QLatin1String("LMA") || (e == 2 && type == QLatin1String("ATR"));
        const DiagnosisDef* diag =
            std::find_if(std::begin(kDiagnoses), std::end(kDiagnoses),
                         [&](const DiagnosisDef& d) { return qstrcmp(d.code, c.diagnosis) == 0; });
        // Company 2's rows are stored with zero base and value and with ind_pago "N", although the
        // amount is computed for them too. The start date fills both fec_desd and fec_inic, and
        // fec_radi falls two days after the end.
        return QVariantList{e,
                            rmt,
                            kNull,
                            employeeCode(e, i),
                            contractNumber(i),
                            c.code,
                            extension ? "S" : "N",
                            e == 2 ? "N" : "S",
                            reso,
                            numInpr,
                            days,
                            numDiat,
                            type,
                            start,
                            end,
                            e == 2 ? 0.0 : base,
                            e == 2 ? 0.0 : double(value),
                            eps ? 10 + i % 2 : 20 + i % 2,
                            kNull,
                            start,
                            end.addDays(2),
                            QStringLiteral("R%1").arg(rmt),
                            "N",
                            "N",
                            QStringLiteral("REG. INCAP ") + reso,
                            c.diagnosis,
                            "N",
                            kNull,
                            diag->group,
                            "N",
                            "IPS001",
                            kNull,
                            QString::fromLatin1(state)};
    }

    // Deals the rows out to the employees in turn: with 20 employees, row 45 goes to index 5 in
    // round 2. The early return also keeps the division by employees from meeting zero.
    void incapacities(int e, int employees, int count) {
        if (employees <= 0 || count <= 0)
            return;
        // A row binds 36 values with the audit columns, so 100 rows already need 3600
        // placeholders. The batch is half the default to limit the size of one statement.
        BatchInsert b(db_, QStringLiteral("nm_incap"), withAudit(incapacityColumns()), 100);
        const int perEmployeeSpan = 12; // days between two incapacities of one employee
        for (int n = 0; n < count; ++n) {
            const int i = n % employees;
            const int round = n / employees;
            // Adding the round shifts the concept each time an employee comes up again. With 20
            // employees, a multiple of the five concepts, n alone would give an employee the same
            // concept forever; index 5 now gets entry 0 first and entry 1 next.
            const ConceptDef& c = kConcepts[(n + round) % std::size(kConcepts)];
            const QString type = QString::fromLatin1(c.type);
            // Lengths run from 1 to 10 days, and because 7 and 10 share no factor, ten consecutive
            // values of n reach every length: n = 3 gives 1 + 21 % 10 = 2 days.
            const int days = type == QLatin1String("LMA") ? 10 : 1 + (n * 7) % 10;
            // Index 8 in round 2 starts 2 * 12 + 1 = 25 days after 6 January 2025, on 31 January.
            // As no incapacity here lasts over 10 days, the 12-day step keeps those of one
            // employee apart until the modulo of 1000 wraps.
            const QDate start = QDate(2025, 1, 6).addDays((round * perEmployeeSpan + i % 7) % 1000);
            // The company code is part of the number, since the counter starts again at 1 for each
            // company: INC-1-000001 and INC-2-000001 are different records.
            const QString reso = QStringLiteral("INC-%1-%2").arg(e).arg(n + 1, 6, 10, QLatin1Char('0'));
            run(b, incapacityRow(e, n + 1, i, c, start, days, kNull, days, reso, false, "A", 0) + audit());
        }
        done(b);
    }

    // The scenario company (country 6): a case for every rule, grown with the demo's scale (one set per
    // 40 incapacities asked for): an ATEP form and its link, a record pending in the workflow ("P"), the
    // current month's pay period open per user with the users' deadline past, a paternity-leave concept
    // over the working calendar, an employee with a retired and an active contract, extension chains
    // past 180 and past 360 days, and half-day incapacities.
    void scenarios(int e) {
        catalogues(e);
        rows(QStringLiteral("nm_conce"), {"cod_empr", "cod_conc", "nom_conc", "tip_conc"},
             {{e, kPaternityConcept, "Licencia de Paternidad", "I"}});
        // Shares type "LMA" with concept 1052 and differs from it by lic_pate "S", which no row
        // from catalogues() has. In this company the type alone therefore does not identify a
        // concept.
        rows(QStringLiteral("nm_painc"),
             {"cod_empr", "cod_conc", "dia_empl", "tip_inca", "con_suel", "por_reco", "por_enti", "liq_serp",
              "gen_unpa", "lic_pate", "res_atep", "val_cale"},
             {{e, kPaternityConcept, 0, "LMA", 1, 100.0, 100.0, "N", "N", "S", "N", "N"}});
        calendar(e);
        periods(e);
        // the current month: open per user, every user's deadline already past (the 1st)
        const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        // Needs periods() to have finished, because rows still queued in an inserter would not be
        // matched. The comparison is on the first of the month, the day on which periods() starts
        // each period.
        exec(QStringLiteral("UPDATE nm_perio SET blo_nove = 'P' WHERE cod_empr = :e AND fec_desd = :d"),
             {{"e", e}, {"d", month}});
        exec(QStringLiteral("UPDATE nm_dpeus SET fec_hast = :d WHERE cod_empr = :e AND fec_pdes = :d"),
             {{"e", e}, {"d", month}});

        // Both 0 and 79 requested incapacities give one set, 200 give five. At least one set is
        // written, so the scenarios exist even in the smallest demo.
        const int sets = std::max(1, incapacities_ / 40);
        const int perSet =
            4; // employees of one set: two contracts, chain past 360, chain past 180, half days
        // Must run before the loop below, whose rows refer to these employees and their active
        // contracts.
        staff(e, sets * perSet);
        // Writes to the same table as staff() but with two more columns, fec_deja and fec_revi,
        // which the retired contract needs. Its number starts with R, so it cannot clash with the
        // C number of the same employee's active contract.
        BatchInsert contr(
            db_, QStringLiteral("nm_contr"),
            withAudit({"cod_empr", "cod_empl", "nro_cont", "cod_gpro", "cod_carg", "cod_ccos", "ind_acti",
                       "tip_remu", "sue_basi", "con_fij1", "con_fij2", "con_fij3", "fec_ingr", "fec_cont",
                       "tip_cont", "for_pago", "fec_deja", "fec_revi"}));
        BatchInsert epact(
            db_, QStringLiteral("so_epact"),
            withAudit({"cod_empr", "rmt_acci", "cod_empl", "nro_cont", "num_form", "fec_atep", "est_regi"}));
        BatchInsert inarp(db_, QStringLiteral("so_inarp"), withAudit({"cod_empr", "num_reso", "rmt_acci"}));
        BatchInsert incap(db_, QStringLiteral("nm_incap"), withAudit(incapacityColumns()), 100);
        // Counts through all sets and kinds of case, because the incapacity number has to be
        // unique within the company and not just within a set.
        int rmt = 0;
        // conceptIndex is a position in kConcepts, not a concept code. rmt is captured by
        // reference, so each call takes the next number, starting at 1.
        const auto add = [&](int i, int conceptIndex, const QDate& start, double days,
                             const QVariant& numInpr, double numDiat, const QString& reso, const char* state,
                             bool extension) {
            const ConceptDef& c = kConcepts[conceptIndex];
            run(incap,
                incapacityRow(e, ++rmt, i, c, start, days, numInpr, numDiat, reso, extension, state, 0) +
                    audit());
        };
        for (int set = 0; set < sets; ++set) {
            // A set owns four consecutive indexes: base has the two contracts and the accident,
            // base + 1 the long chain, base + 2 the shorter one and base + 3 the half days. Set 2
            // uses 8 to 11.
            const int base = set * perSet;
            // two contracts: the one the employee left in 2019 and the active one
            run(contr, QVariantList{e, employeeCode(e, base),
                                    QStringLiteral("R%1").arg(base + 1, 5, 10, QLatin1Char('0')), 1, 1, 10,
                                    "R", "M", salary(base), 0.0, 0.0, 0.0, QDate(2015, 3, 1),
                                    QDate(2015, 3, 1), "IN", "TR", QDate(2019, 6, 30), QDate(2015, 3, 1)} +
                           audit());
            // a work accident with its ATEP form and link, pending in the workflow
            const QString atepReso = QStringLiteral("ESC-%1-ATR").arg(set + 1);
            // One accident number per set joins the three records: the form carries it, the link
            // row pairs it with atepReso, and the incapacity carries atepReso as its own number.
            const int acci = 300 + set;
            run(epact, QVariantList{e, acci, employeeCode(e, base), contractNumber(base),
                                    QStringLiteral("FORM-%1").arg(acci), QDate(2026, 2, 2), "A"} +
                           audit());
            run(inarp, QVariantList{e, atepReso, acci} + audit());
            // Entry 4 of kConcepts is the work accident, 1054. It starts one day after the date on
            // the form.
            add(base, 4, QDate(2026, 2, 3), 5, kNull, 5, atepReso, "P", false);
            // chains of 30-day extensions of general illness: past 360 days, and past 180 days
            for (const auto& [offset, links] : {std::pair{1, 13}, std::pair{2, 7}}) {
                const int i = base + offset;
                // Every extension names the chain's first record, not the one before it. For set 0
                // and offset 1 that is ESC-1-1-01, the same text the loop builds for k = 0, so the
                // two patterns must stay alike.
                const QString first = QStringLiteral("ESC-%1-%2-01").arg(set + 1).arg(offset);
                for (int k = 0; k < links; ++k) {
                    const QString reso = QStringLiteral("ESC-%1-%2-%3")
                                             .arg(set + 1)
                                             .arg(offset)
                                             .arg(k + 1, 2, 10, QLatin1Char('0'));
                    // Links follow each other without a gap, since a link starts 30 days after the
                    // one before: k = 1 begins on 5 February 2025. Six links reach exactly 180
                    // days and twelve exactly 360, so it takes the seventh (210) and the
                    // thirteenth (390) to pass those limits. Only k = 0 is no extension and names
                    // no earlier record.
                    add(i, 0, QDate(2025, 1, 6).addDays(30 * k), 30, k == 0 ? kNull : QVariant(first),
                        30.0 * (k + 1), reso, "A", k > 0);
                }
            }
            // half days: 2.5 and then 4.5 days of general illness
            const int half = base + 3;
            // The end date rounds up while the day count keeps its half: 2.5 days from 2 March
            // 2026 end on 4 March.
            add(half, 0, QDate(2026, 3, 2), 2.5, kNull, 2.5, QStringLiteral("ESC-%1-M1").arg(set + 1), "A",
                false);
            // 4.5 days take five calendar days, 6 to 10 April 2026. It is a record of its own and
            // not an extension of the first, so its running total starts again at 4.5.
            add(half, 0, QDate(2026, 4, 6), 4.5, kNull, 4.5, QStringLiteral("ESC-%1-M2").arg(set + 1), "A",
                false);
        }
        done(contr);
        done(epact);
        done(inarp);
        done(incap);
    }

    // For statements that are no inserts; a failure takes the same way out as in run() and done().
    void exec(const QString& sql, const QVariantMap& params) {
        const SqlOutcome r = db_.exec(sql, params);
        if (!r.ok)
            throw Failed(r.error.toStdString());
    }

    Database& db_;
    int employees_;
    // Sets the number of rows for company 1 and, divided by 40, the number of scenario sets.
    int incapacities_;
    QString password_;
    // Kept as text, so BatchInsert::stored() passes it on unchanged.
    QString stampText_; // audit time of every demo row, as the engines store date-times
};

} // namespace

bool DemoData::fill(Database& db, const QVariantMap& options, QString* error) {
    // error may be null, in which case the caller learns only that the fill failed.
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The option wins over the environment variable. Both are tried before the transaction begins,
    // so a missing password leaves nothing to undo.
    QString password = options.value(QStringLiteral("password")).toString();
    if (password.isEmpty())
        password = qEnvironmentVariable(kPasswordVariable);
    if (password.isEmpty())
        return fail(QStringLiteral("demo data needs the users' password: set %1")
                        .arg(QLatin1String(kPasswordVariable)));
    // Text that is no number reads as 0, which gives one employee here and no incapacities below.
    // The scenario company is filled even then.
    const int employees = std::max(1, options.value(QStringLiteral("employees"), 20).toInt());
    const int incapacities = std::max(0, options.value(QStringLiteral("incapacities"), 40).toInt());

    const SqlOutcome begun = db.begin();
    if (!begun.ok)
        return fail(begun.error);
    // When the handler runs, unwinding has already destroyed the inserters and their prepared
    // queries, so none is left open during the rollback.
    try {
        Filler(db, employees, incapacities, password).fill();
    } catch (const Failed& f) {
        db.rollback();
        return fail(QString::fromStdString(f.what()));
    }
    const SqlOutcome committed = db.commit();
    // A failed commit is followed by a rollback, so the connection is not left inside the
    // transaction.
    if (!committed.ok) {
        db.rollback();
        return fail(committed.error);
    }
    return true;
}

namespace {
// Nothing here calls fill() directly; it is reached through the demoFiller pointer that this
// function sets.
const Registration registerDemo([](ServerParts& parts) { parts.demoFiller = &DemoData::fill; });
} // namespace

} // namespace appserver
