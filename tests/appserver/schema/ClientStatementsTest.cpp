// Every statement the client sends runs against the schema filled with the demo data: a column or
// table missing from the DDL fails here. Also: the schema is created on an empty database on both
// engines, the two DDL files hold the same tables and columns, and the server's own statements run.

#include "tests/appserver/schema/TestDatabases.h"

#include "appserver/statements/ServerStatements.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

using namespace testdb;

namespace {

// Statements are kept as data, each with its parameters and the fewest rows it must return, and
// two parameterised tests run them in a loop on each engine. The client's texts are written out
// here, while the server's come from ServerStatements, so a change there is tested without
// touching this file. Other tests check what the demo data contains, how it scales and that it
// refuses to load without a password. The last test needs no database: it parses the two DDL files
// as text and compares their tables and columns.
struct Statement {
    // Printed with each failure, since all the statements run inside a single test and the line
    // number alone would not tell them apart.
    const char* origin; // the dataset or rule that sends it
    QString sql;
    // Bound by name: each key is the placeholder without its colon. A placeholder used twice, such
    // as :P_FECHA in the period checks, needs one entry only.
    QVariantMap params;
    // A lower bound, so the demo data may grow without breaking the test. Entries that leave it at
    // 0 check only that the engine accepts the statement.
    int minimumRows = 0; // rows the demo data must give
};

// A double, as the employee code also travels as a Float parameter in the protocol. The entry for
// ATEP records has the same number written inside its SQL, so the two must change together.
const double kEmployee = 1001000; // first employee of company 1 in the demo
// Must be a contract of kEmployee: many statements filter on the pair and ask for at least one
// row.
const QString kContract = QStringLiteral("C00001");

// Midnight matters because the statements compare dates with <=, >= and between. If a period's
// last day is stored as midnight, a parameter of 10:00 on that day would already fall outside the
// period.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The texts keep their odd spacing and mixed capitals because the test is about whether both
// engines accept them like that. One has 'A'ORDER BY with no space between, another has
// <>:P_NUM_NIVE, and several write table names in capitals. Names are unquoted, so SQLite matches
// them in either case and PostgreSQL folds them to lower case. Tidying a text here would stop it
// from testing what the client sends.
std::vector<Statement> clientStatements() {
    // Shared by the statements that filter on the company alone. It is company 1, whose demo data
    // the row minimums below are set for.
    const QVariantMap empr{{"pcodempr", 1}};
    // The same company under the other placeholder name in use. Two maps are kept so that each key
    // matches its placeholder letter for letter.
    const QVariantMap emprUpper{{"P_COD_EMPR", 1}};
    // For the two nm_cuent statements, which differ only in the tip_enti they look for. The demo
    // employee therefore needs an account row of both kinds.
    const QVariantMap employee{{"pCodEmpr", 1}, {"pCodEmpl", kEmployee}, {"pNroCont", kContract}};
    // Leads from the contract to its group and from there to the group's nm_pares row. Both are
    // inner joins, so a contract lacking either row disappears from the result. The select lists
    // rely on the aliases b, c and d. The blanks at both ends are needed as well, because one
    // statement appends its where directly after this text.
    const QString contrJoin = QStringLiteral(
        " from nm_contr b join nm_gprot c on c.cod_empr = b.cod_empr and c.cod_gpro = b.cod_gpro "
        " join nm_pares d on d.cod_empr = c.cod_empr and d.cod_pare = c.cod_pare ");
    // Used by the two statements built on contrJoin. All three values are needed to single out a
    // contract.
    const QVariantMap contrParams{{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}, {"P_NRO_CONT", kContract}};
    // Some minimums follow from the statement. The calendar range from 2 March to 1 April 2026 has
    // 23 weekdays, and asking for 20 leaves room for three days off; the full calendar must cover
    // at least a year, 365 rows. Statements ending in 1 = 0 fetch only the column structure and
    // can never return a row, so their minimum has to stay 0. In the concept picker the doubled
    // quote in 'o''brien' is SQL's way of writing one apostrophe, and the entry checks that such a
    // user name parses.
    return {
        {"QryNmIncap", "select * from nm_incap    ", {}, 1},
        {"QryBiEmple",
         "select cod_empl, ape_empl, nom_empl, cod_inte from bi_emple where cod_empr = :pCodEmpr and "
         "cod_empl = :pCodEmpl",
         {{"pCodEmpr", 1}, {"pCodEmpl", kEmployee}},
         1},
        {"QryNmPainc",
         "select cod_empr, cod_conc, dia_empl, tip_inca, con_suel, con_fij1, con_fij2, con_fij3, por_reco, "
         "por_enti, "
         "liq_serp, GEN_UNPA, CON_FIJ4, CON_FIJ5, CON_FIJ6, CON_FIJ7, CON_FIJ8, MES_IBCA, LIC_PATE, "
         "RES_ATEP, VAL_CALE, "
         "act_usua, act_hora, act_esta from nm_painc where cod_empr = :pcodempr",
         empr, 5},
        {"QryNmPares",
         "select * from nm_pares where cod_pare in (select cod_pare from nm_gprot where cod_gpro = :pcodgpro "
         "and cod_empr = :pcodempr) and cod_empr = :pcodempr",
         {{"pcodgpro", 1}, {"pcodempr", 1}},
         1},
        {"QryConce (type D)",
         "select a.*, b.tip_inca from  nm_conce a, nm_painc b  where a.cod_empr = :P_COD_EMPR  and   "
         "a.cod_empr = b.cod_empr and   a.cod_conc = b.cod_conc order by nom_conc ",
         emprUpper, 5},
        {"QryConce (other types)",
         "select a.*, b.tip_inca from  nm_conce a, nm_painc b, nm_uconc c  where a.cod_empr = :P_COD_EMPR "
         " and a.cod_empr = b.cod_empr and a.cod_conc = b.cod_conc and a.cod_empr = c.cod_empr "
         " and a.cod_conc = c.cod_conc and c.cod_usua = :P_COD_USUA order by nom_conc ",
         {{"P_COD_EMPR", 1}, {"P_COD_USUA", "consulta"}},
         1},
        {"Concept picker (quoted user)",
         "select a.cod_conc, a.nom_conc, b.tip_inca from   nm_conce a, nm_painc b, nm_uconc  c "
         "where  a.cod_empr = b.cod_empr and    a.cod_conc = b.cod_conc and    a.cod_empr = c.cod_empr "
         "and    a.cod_conc = c.cod_conc and c.cod_usua = 'o''brien'",
         {},
         0},
        {"QryNmEntidARP",
         " select cod_empr, nom_enti, cod_enti, tip_enti  from nm_entid  where cod_empr = :pcodempr  and "
         "cod_sucu = 0 "
         " and tip_enti = UPPER('ARP') ",
         empr, 2},
        {"QryNmEntid",
         " select cod_empr, nom_enti, cod_enti, tip_enti  from nm_entid  where cod_empr = :pcodempr  and "
         "cod_sucu = 0 "
         " and tip_enti = UPPER('EPS') ",
         empr, 2},
        {"QryGnUsuar", "select * from gn_usuar where cod_usua = :pcodusua", {{"pcodusua", "admin"}}, 1},
        {"QryVerificar",
         "select cod_empl, nro_cont, num_reso, num_inpr, num_dias, bas_liqu, fec_desd, fec_hast, num_diat, "
         "cod_conc, "
         "tip_inca, gru_enfe from nm_incap where cod_empr = :pCodEmpr and cod_empl = :pCodEmpl and nro_cont "
         "= :pNroCont "
         "and fec_desd <= :pFecDesd order by fec_desd desc",
         {{"pCodEmpr", 1}, {"pCodEmpl", kEmployee}, {"pNroCont", kContract}, {"pFecDesd", at(2027, 12, 31)}},
         1},
        {"QryNmCuentEPS",
         "select cod_empl, nro_cont, cod_enti from nm_cuent where cod_empr = :pCodEmpr and cod_empl = "
         ":pCodEmpl "
         "and nro_cont = :pNroCont and tip_enti = 'EPS'",
         employee, 1},
        {"QryNmCuentARP",
         "select cod_empl, nro_cont, cod_enti from nm_cuent where cod_empr = :pCodEmpr and cod_empl = "
         ":pCodEmpl "
         "and nro_cont = :pNroCont and tip_enti = 'ARP'",
         employee, 1},
        {"QryNmContr",
         "select b.*, c.cod_gpro as gpro_grupo, c.cal_norm, c.ini_caln, c.cal_vaca, c.ini_calv, c.cod_pare, "
         "d.tip_pago, "
         "d.max_hexp, e.por_rete" +
             contrJoin +
             " left join nm_disrf e on e.cod_empr = b.cod_empr and e.cod_empl = b.cod_empl and e.nro_cont = "
             "b.nro_cont "
             "where b.cod_empr = :P_COD_EMPR and b.cod_empl = :P_COD_EMPL and b.nro_cont = :P_NRO_CONT",
         contrParams, 1},
        {"QryCalenEmpl",
         "select b.cod_ccos, b.fec_ingr, c.cal_norm, c.ini_caln" + contrJoin +
             "where b.cod_empr = :P_COD_EMPR and b.cod_empl = :P_COD_EMPL and b.nro_cont = :P_NRO_CONT",
         contrParams, 1},
        {"QrySoCodia", "SELECT COD_EMPR, COD_DIAG, NOM_DIAG FROM SO_CODIA WHERE COD_EMPR = :P_COD_EMPR",
         emprUpper, 5},
        {"QryConceptos", "select cod_conc, nom_conc from nm_conce where cod_empr = :P_COD_EMPR", emprUpper,
         5},
        {"QryContratos",
         "select cod_empl, nro_cont, cod_gpro from nm_contr where cod_empr = :pcodempr and cod_empl = "
         ":pcodempl "
         "and not (ind_acti in ('I', 'R'))",
         {{"pcodempr", 1}, {"pcodempl", kEmployee}},
         1},
        {"Central-user contracts",
         " select cod_empl, nro_cont, cod_gpro,ind_acti  from nm_contr  where cod_empr = :pcodempr and "
         "cod_empl = :pcodempl     and not (ind_acti in ('I')) ",
         {{"pcodempr", 1}, {"pcodempl", kEmployee}},
         1},
        {"QryEmpleado",
         "select a.cod_empl, a.nom_empl, a.ape_empl, a.cod_inte, b.nro_cont, b.cod_gpro, b.sue_basi, "
         "b.con_fij1, "
         "b.con_fij2, b.con_fij3 from bi_emple a, nm_contr b, bi_cargo c where a.cod_empr = b.cod_empr and "
         "a.cod_empl = b.cod_empl and b.cod_empr = c.cod_empr and b.cod_carg = c.cod_carg and a.cod_empr = "
         ":pcodempr "
         "and a.cod_empl = :pcodempl and b.nro_cont = :pnrocont",
         {{"pcodempr", 1}, {"pcodempl", kEmployee}, {"pnrocont", kContract}},
         1},
        {"Qry_GnEmpre", "select pai_empr from gn_empre where cod_empr = :P_COD_EMPR", emprUpper, 1},
        {"ConsultaPaisEmpresa",
         "select pai_empr  from gn_empre where cod_empr = :psmcod_empr",
         {{"psmcod_empr", 2}},
         1},
        {"QryGnEmpre", "select nit_empr, pai_empr from gn_empre where cod_empr = :P_COD_EMPR", emprUpper, 1},
        {"QrySoInarp",
         "SELECT RMT_ACCI FROM SO_INARP WHERE COD_EMPR = :P_COD_EMPR AND NUM_RESO = :P_NUM_RESO",
         {{"P_COD_EMPR", 1}, {"P_NUM_RESO", "INC-1-000001"}},
         0},
        {"QrySoEpact",
         "SELECT FEC_ATEP, NUM_FORM FROM SO_EPACT WHERE COD_EMPR = :P_COD_EMPR AND RMT_ACCI = :P_RMT_ACCI",
         {{"P_COD_EMPR", 1}, {"P_RMT_ACCI", 1}},
         0},
        {"ATEP records of the employee",
         "select est_regi from so_epact where cod_empr = 1 and cod_empl = 1001000",
         {},
         0},
        {"Concept kind", "select tip_conc from nm_conce where cod_empr = 1 and cod_conc = 1050", {}, 1},
        {"QryNmCoips",
         "select nom_coip from nm_coips where cod_empr = :pcodempr and cod_coip = :pcodcoip",
         {{"pcodempr", 1}, {"pcodcoip", "IPS001"}},
         1},
        {"QryGnCalenLicPate",
         "select fec_cale from gn_calen where cod_empr = :P_COD_EMPR and cod_tipc = :P_COD_TIPC and "
         "ini_tipc = :P_INI_TIPC and tip_dias = 'H' and ind_labo = 'S' and fec_cale between :P_FEC_INIC and "
         ":P_FEC_FINA",
         {{"P_COD_EMPR", 1},
          {"P_COD_TIPC", 1},
          {"P_INI_TIPC", "N"},
          {"P_FEC_INIC", at(2026, 3, 2)},
          {"P_FEC_FINA", at(2026, 4, 1)}},
         20},
        {"QryGnCalenLicPate1",
         "select fec_cale from gn_calen where cod_empr = :P_COD_EMPR and cod_tipc = :P_COD_TIPC and "
         "ini_tipc = :P_INI_TIPC and tip_dias = 'H' and fec_cale between :P_FEC_INIC and :P_FEC_FINA",
         {{"P_COD_EMPR", 1},
          {"P_COD_TIPC", 1},
          {"P_INI_TIPC", "N"},
          {"P_FEC_INIC", at(2026, 3, 2)},
          {"P_FEC_FINA", at(2026, 4, 1)}},
         20},
        {"QryNmDiasnV",
         "select * from nm_diasn where cod_empr = :P_COD_EMPR and cod_empl = :P_COD_EMPL and nro_cont = "
         ":P_NRO_CONT "
         "and cod_conc = :P_COD_CONC",
         {{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}, {"P_NRO_CONT", kContract}, {"P_COD_CONC", 1050}}},
        {"QryNmAusenV",
         "select * from nm_ausen where cod_empr = :P_COD_EMPR and cod_empl = :P_COD_EMPL and nro_cont = "
         ":P_NRO_CONT "
         "and cod_conc = :P_COD_CONC",
         {{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}, {"P_NRO_CONT", kContract}, {"P_COD_CONC", 1050}}},
        {"QryNmNovedV",
         "select * from nm_noved where cod_empr = :P_COD_EMPR and cod_empl = :P_COD_EMPL and nro_cont = "
         ":P_NRO_CONT "
         "and cod_conc = :P_COD_CONC",
         {{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}, {"P_NRO_CONT", kContract}, {"P_COD_CONC", 1050}}},
        {"QryGnCorno",
         "SELECT * FROM GN_CORNO WHERE COD_EMPR = :COD_EMPR AND UPPER(COD_PROG) = UPPER(:COD_PROG) AND "
         "TIP_MAIL = :TIP_MAIL",
         {{"COD_EMPR", 1}, {"COD_PROG", "VPtolvex"}, {"TIP_MAIL", "A"}}},
        {"QryNmParco",
         "select cod_empr, cod_salu, cod_vact, cod_suel, cod_con1, cod_con2, cod_con3 from nm_parco where "
         "cod_empr = :pcodempr",
         empr, 1},
        {"QryNmDiasn", "select * from nm_diasn where cod_empr = :pcodempr and 1 = 0", empr},
        {"QryNmNoved", "select * from nm_noved where cod_empr = :pcodempr and 1 = 0", empr},
        {"QryNmAusen", "select * from nm_ausen where cod_empr = :pcodempr and 1 = 0", empr},
        {"QryNmBenes",
         "select cod_gpro, cod_conc, cod_prot, cod_rang from nm_benes where cod_empr = :pcodempr", empr, 1},
        {"QryNmGprot", "select * from nm_gprot where cod_empr = :pcodempr", empr, 1},
        {"QryGnCalen", "select * from gn_calen where cod_empr = :pcodempr order by fec_cale", empr, 365},
        {"QryNmEparc", "select * from nm_eparc where cod_empr = :pcodempr", empr, 1},
        {"OnNewRecord day-31 parameter", "select des_diin from nm_eparc where cod_empr = :pcodempr", empr, 1},
        {"QryNmParss", "select COD_PROT from nm_parss where cod_empr = :pcodempr", empr, 1},
        {"QryNmPocof",
         "select CON_FIJ4, CON_FIJ5, CON_FIJ6, CON_FIJ7, CON_FIJ8 from nm_pocof where cod_empr = :pcodempr",
         empr, 1},
        {"ValidadarUsuaCentral",
         " SELECT *  FROM GN_REUSC    WHERE COD_EMPR = :P_COD_EMPR    AND COD_USUA = :P_COD_USUA    "
         "AND NUM_NIVE <>:P_NUM_NIVE ",
         {{"P_COD_EMPR", 1}, {"P_COD_USUA", "admin"}, {"P_NUM_NIVE", 1}}},
        {"Entry date after a contract gap",
         "SELECT FEC_DEJA, FEC_REVI FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR   AND COD_EMPL = "
         ":P_COD_EMPL   AND IND_ACTI <> 'A'ORDER BY FEC_CONT DESC ",
         {{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}}},
        {"Yearly day accumulation",
         "select cod_empl, nro_cont, num_reso, num_inpr, num_dias, bas_liqu, fec_desd, fec_hast, num_diat "
         "from nm_incap where cod_empr = :pCodEmpr and cod_empl = :pCodEmpl and (fec_desd >= :fec_inic "
         "or fec_hast >= :fec_inic) order by fec_desd",
         {{"pCodEmpr", 1}, {"pCodEmpl", kEmployee}, {"fec_inic", at(2025, 1, 1)}},
         1},
        {"PreguntarProrroga",
         "select * from nm_incap where cod_empr = :P_COD_EMPR and cod_empl = :P_COD_EMPL and nro_cont = "
         ":P_NRO_CONT "
         "and tip_inca = :P_TIP_INCA and gru_enfe = :P_GRU_ENFE and rmt_inca <> :P_RMT_INCA order by "
         "fec_desd desc",
         {{"P_COD_EMPR", 1},
          {"P_COD_EMPL", kEmployee},
          {"P_NRO_CONT", kContract},
          {"P_TIP_INCA", "IGE"},
          {"P_GRU_ENFE", "RES"},
          {"P_RMT_INCA", 0}},
         1},
        {"ValidarPeriodo: period",
         "select num_peri, fec_desd, fec_hast, blo_nove, per_cier from nm_perio where cod_empr = :P_COD_EMPR "
         "and cod_pare = :P_COD_PARE and fec_desd <= :P_FECHA and fec_hast >= :P_FECHA",
         {{"P_COD_EMPR", 1}, {"P_COD_PARE", 1}, {"P_FECHA", at(2026, 5, 14)}},
         1},
        {"ValidarPeriodo: window",
         "select cod_pare, fec_pdes, fec_phas from nm_pexus where cod_empr = :P_COD_EMPR and cod_pare = "
         ":P_COD_PARE and fec_pdes <= :P_FECHA and fec_phas >= :P_FECHA",
         {{"P_COD_EMPR", 1}, {"P_COD_PARE", 1}, {"P_FECHA", at(2026, 5, 14)}},
         1},
        {"ValidarPeriodo: user deadline",
         "select cod_usua, fec_hast from nm_dpeus where cod_empr = :P_COD_EMPR and cod_pare = :P_COD_PARE "
         "and fec_pdes <= :P_FECHA and fec_phas >= :P_FECHA and cod_usua = :P_COD_USUA",
         {{"P_COD_EMPR", 1}, {"P_COD_PARE", 1}, {"P_FECHA", at(2026, 5, 14)}, {"P_COD_USUA", "consulta"}},
         1},
        {"Duplicate resolution number",
         "select num_reso from nm_incap where cod_empr = :P_COD_EMPR and cod_empl = :P_COD_EMPL and "
         "nro_cont = :P_NRO_CONT and num_reso = :P_NUM_RESO",
         {{"P_COD_EMPR", 1},
          {"P_COD_EMPL", kEmployee},
          {"P_NRO_CONT", kContract},
          {"P_NUM_RESO", "INC-1-000001"}},
         1},
        {"DesDia31",
         "select des_di31 from nm_passo where cod_empr = :P_COD_EMPR and cod_gpro = :P_COD_GPRO",
         {{"P_COD_EMPR", 1}, {"P_COD_GPRO", 1}},
         1},
        {"Diagnosis check",
         "select cod_diag, nom_diag, gru_enfe from so_codia where cod_empr = :P_COD_EMPR and cod_diag = "
         ":P_COD_DIAG",
         {{"P_COD_EMPR", 1}, {"P_COD_DIAG", "J06"}},
         1},
        {"Audit log structure", "SELECT * FROM GN_LOGBO WHERE 1 = 0", {}},
        {"CdsGnUempr", "select * from gn_uempr where cod_usua = :P_COD_USUA", {{"P_COD_USUA", "admin"}}, 2},
        {"CdsGnEmpre",
         "select cod_empr, ini_empr, nom_empr, bmp_repo, nit_empr, pai_empr from gn_empre where cod_empr = "
         ":PSM_COD_EMPR",
         {{"PSM_COD_EMPR", 1}},
         1},
        {"Global variables",
         "select VAL_VARI, TIP_DATO from GN_DIGIF where COD_VARI = :PCODVARI and (PAI_VARI = :PPAIVARI or "
         "PAI_VARI = 0) "
         "and (exists (select 1 from GN_EMPRE where COD_EMPR = :PCODEMPR and EMP_VARI = COD_DIFL) or "
         "EMP_VARI = 0)",
         {{"PCODVARI", "V0000017"}, {"PPAIVARI", 1}, {"PCODEMPR", 1}},
         1},
        {"Company tax number", "select nit_empr from gn_empre where cod_empr = 1", {}, 1},
    };
}

// The SQL is fetched from ServerStatements instead of being copied, so the test runs the very text
// that class provides. Only parameters and row minimums are kept here, and a renamed placeholder
// in the class has to be followed in these maps.
std::vector<Statement> serverStatements() {
    using appserver::ServerStatements;
    // QryDiasAtep gets its dates in reverse order, 9 March as start and 5 March as end, and must
    // still find the two working days. QryDatosCorreo is asked for ADMIN, while the gn_usuar
    // statement above asks for admin, so a row has to come back for the spelling in capitals too.
    return {
        {"QryDiasAtep",
         ServerStatements::diasAtep(),
         {{"PSM_COD_EMPR", 1},
          {"PFL_COD_EMPL", kEmployee},
          {"PST_NRO_CONT", kContract},
          {"PDT_FEC_INIC", at(2026, 3, 9)},
          {"PDT_FEC_FINA", at(2026, 3, 5)}},
         2},
        {"QryIncap",
         ServerStatements::incap(),
         {{"P_COD_EMPR", 1}, {"P_COD_EMPL", kEmployee}, {"P_NRO_CONT", kContract}},
         1},
        {"QryDatosCorreo", ServerStatements::datosCorreo(), {{"P_COD_USUA", "ADMIN"}}, 1},
        {"QryNmPexu", ServerStatements::nmPexu(), {{"P_COD_EMPR", 1}}, 12},
        {"QryBorrar", ServerStatements::borrar(), {{"P_COD_EMPR", 1}, {"P_RMT_INCA", 1}}, 1},
    };
}

// Adds nothing to the base fixture. The separate name gives these tests a suite of their own,
// which is then instantiated for both engines.
class ClientStatementsTest : public DemoDatabaseTest {};

TEST_P(ClientStatementsTest, EveryClientStatementRunsOnTheDemoData) {
    // The checks in the loop are EXPECT and not ASSERT, so one run reports every statement that
    // breaks, for example all those touching a renamed column, instead of stopping at the first.
    for (const Statement& s : clientStatements()) {
        const appserver::SqlOutcome r = db().exec(s.sql, s.params);
        EXPECT_TRUE(r.ok) << s.origin << ": " << r.error.toStdString();
        // Running without an error is not enough: a join on the wrong column would still succeed
        // and return nothing. The minimum catches that wherever it is above 0.
        EXPECT_GE(r.rows.size(), s.minimumRows) << s.origin;
    }
}

TEST_P(ClientStatementsTest, ServerStatementsRunOnTheDemoData) {
    // Same two checks as for the client's statements, again without stopping at the first failure.
    for (const Statement& s : serverStatements()) {
        const appserver::SqlOutcome r = db().exec(s.sql, s.params);
        EXPECT_TRUE(r.ok) << s.origin << ": " << r.error.toStdString();
        EXPECT_GE(r.rows.size(), s.minimumRows) << s.origin;
    }
}

// The dates are in natural order here, and reversed in the QryDiasAtep entry of serverStatements.
// Both must give two rows, so together they show that the order does not matter. Monday 9 March is
// the later date and is left out; counting it would give three.
TEST_P(ClientStatementsTest, AtepWorkingDaysCountFromTheEarlierDateExcludingTheLater) {
    // Thursday 5 March 2026 to Monday 9 March: Thursday and Friday are working, the weekend is not.
    const appserver::SqlOutcome r =
        db().exec(appserver::ServerStatements::diasAtep(), {{"PSM_COD_EMPR", 1},
                                                            {"PFL_COD_EMPL", kEmployee},
                                                            {"PST_NRO_CONT", kContract},
                                                            {"PDT_FEC_INIC", at(2026, 3, 5)},
                                                            {"PDT_FEC_FINA", at(2026, 3, 9)}});
    // Stops here on an SQL error, so that the message shows the engine's text and not just a wrong
    // row count.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows.size(), 2);
    // Guards first() below, which must not be called on an empty list.
    ASSERT_FALSE(r.columns.isEmpty());
    // Compared in capitals because PostgreSQL reports unquoted column names in lower case.
    EXPECT_EQ(r.columns.first().toUpper(), QStringLiteral("FEC_CALE"));
}

TEST_P(ClientStatementsTest, DemoFillsBothCompaniesWithUsersOfEveryType) {
    // The order by fixes which company each row index below stands for; without it an engine may
    // return the rows in any order.
    const appserver::SqlOutcome c = db().exec("select cod_empr, pai_empr from gn_empre order by cod_empr");
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    // Must stop the test on a mismatch, as the next lines index rows 0 to 2 directly.
    ASSERT_EQ(c.rows.size(), 3);
    // Column 1 is pai_empr. Companies 1, 2 and 3 have the values 1, 2 and 6, so the data holds
    // three different ones.
    EXPECT_EQ(c.rows[0].value(1).toInt(), 1);
    EXPECT_EQ(c.rows[1].value(1).toInt(), 2);
    EXPECT_EQ(c.rows[2].value(1).toInt(), 6) << "the scenario company";
    // Sorted by type, three users with one type each read A, C, D when joined. A missing or
    // repeated type changes the text, for instance to ACC.
    const appserver::SqlOutcome u = db().exec("select tip_usua from gn_usuar order by tip_usua");
    ASSERT_EQ(u.rows.size(), 3);
    EXPECT_EQ(u.rows[0].value(0).toString() + u.rows[1].value(0).toString() + u.rows[2].value(0).toString(),
              QStringLiteral("ACD"));
    // The client statements look at the concepts of company 1; this makes sure company 2 has its
    // own five.
    const appserver::SqlOutcome p = db().exec("select count(*) from nm_painc where cod_empr = 2");
    EXPECT_EQ(p.scalar().toInt(), 5);
    const appserver::SqlOutcome h = db().exec("select pas_usua from gn_clave");
    // Encoded Argon2 hashes begin with $argon2 followed by the variant, as in $argon2id$, so the
    // prefix accepts each variant while a plain password fails.
    for (const QVariantList& row : h.rows)
        EXPECT_TRUE(row.value(0).toString().startsWith(QStringLiteral("$argon2")))
            << "passwords are stored as hashes";
}

TEST_P(ClientStatementsTest, DemoScalesToManyIncapacitiesOfOneCompany) {
    QString error;
    // A second database on the engine under test. The fixture's own one already holds the standard
    // demo data, which would mix with the counts below.
    testdb::Fresh big(GetParam());
    QString skip;
    // If the engine were unavailable, the fixture's SetUp would have skipped the test before this
    // body, so failing to open here is a real failure.
    ASSERT_TRUE(big.open(&error, &skip)) << error.toStdString();
    ASSERT_TRUE(big.createSchema(&error)) << error.toStdString();
    // The sizes are passed by name. 5000 incapacities over 300 employees is more than 16 each on
    // average, so the generator has to give employees many records without repeating a number.
    ASSERT_TRUE(big.fillDemo(&error, {{"employees", 300}, {"incapacities", 5000}})) << error.toStdString();
    // Equal counts show that rmt_inca is unique within the company. One repeated number would give
    // 5000 rows but only 4999 distinct values.
    const appserver::SqlOutcome r =
        big.db().exec("select count(*), count(distinct rmt_inca) from nm_incap where cod_empr = 1");
    EXPECT_EQ(r.rows.value(0).value(0).toInt(), 5000);
    EXPECT_EQ(r.rows.value(0).value(1).toInt(), 5000);
}

TEST_P(ClientStatementsTest, DemoWithoutPasswordFailsAndLeavesNothing) {
    QString error, skip;
    // Starts without demo data, so that the count at the end can only come from the failed fill.
    testdb::Fresh empty(GetParam());
    ASSERT_TRUE(empty.open(&error, &skip)) << error.toStdString();
    ASSERT_TRUE(empty.createSchema(&error)) << error.toStdString();
    // Done after the schema is created and just before the fill, so the missing password is the
    // only thing that can make it fail.
    qunsetenv(appserver::DemoData::kPasswordVariable);
    EXPECT_FALSE(appserver::DemoData::fill(empty.db(), {}, &error));
    // The message must name the variable, so that whoever runs the fill learns what to set.
    EXPECT_TRUE(error.contains(QLatin1String(appserver::DemoData::kPasswordVariable)));
    // The fill must fail before it leaves any users behind. A half-filled database would otherwise
    // look usable.
    EXPECT_EQ(empty.db().exec("select count(*) from gn_usuar").scalar().toInt(), 0);
}

// Runs each TEST_P above once for each value in kBothEngines. engineLabel builds the test name, so
// a failure tells which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, ClientStatementsTest, kBothEngines, engineLabel);

// The two DDL files define the same tables with the same columns in the same order.
std::map<QString, QStringList> tablesOf(const QString& resource) {
    // The path is a Qt resource built into the test program. If it cannot be opened the function
    // goes on and returns an empty map, which the size check in the test then reports.
    QFile f(resource);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << resource.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    std::map<QString, QStringList> tables;
    // Matches only the layout the files use: capitals, single blanks, and a body that ends at the
    // first semicolon. A semicolon inside a table body, even in a comment, or an added IF NOT
    // EXISTS would make the table drop out of the map.
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+) \\(([^;]*)\\);"));
    // A column is an indented word followed by one blank and a type in capitals, as in "cod_empr
    // SMALLINT". MultilineOption lets ^ match at each line of the body, not just at its start.
    static const QRegularExpression column(QStringLiteral("^\\s+(\\w+) [A-Z]"),
                                           QRegularExpression::MultilineOption);
    for (auto it = table.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QStringList cols;
        for (auto c = column.globalMatch(m.captured(2)); c.hasNext();) {
            const QString name = c.next().captured(1);
            // A PRIMARY KEY line has the same shape as a column, a word and then a capital letter,
            // and would otherwise be listed as one.
            if (name != QLatin1String("PRIMARY"))
                cols << name;
        }
        // The columns stay in file order, so comparing two maps also compares the order of the
        // columns.
        tables[m.captured(1)] = cols;
    }
    return tables;
}

// A plain TEST, as it only reads text and needs no engine. It also runs where PostgreSQL is not
// available.
TEST(SchemaFiles, BothEnginesDefineTheSameTablesAndColumns) {
    const auto sqlite = tablesOf(QStringLiteral(":/appserver/schema/sqlite.sql"));
    const auto pg = tablesOf(QStringLiteral(":/appserver/schema/postgresql.sql"));
    // Without this floor, two files that failed to open or parse would give two empty maps and
    // pass as equal.
    EXPECT_GT(sqlite.size(), 60u);
    EXPECT_EQ(sqlite, pg);
    const QStringList logbo = sqlite.at(QStringLiteral("gn_logbo"));
    // Equality between the files does not show that either is right, so the first eight columns of
    // this table are also fixed by name and order.
    EXPECT_EQ(logbo.mid(0, 8), (QStringList{"ope_logb", "usu_logb", "fec_logb", "tab_logb", "det_logb",
                                            "dip_logb", "nmb_logb", "cod_empl"}));
    const QStringList incap = sqlite.at(QStringLiteral("nm_incap"));
    // The same count of 36 is checked in SchemaCatalogueTest.cpp; a column added to nm_incap means
    // changing both tests.
    EXPECT_EQ(incap.size(), 36);
    EXPECT_EQ(incap.first(), QStringLiteral("cod_empr"));
    EXPECT_EQ(incap.last(), QStringLiteral("est_inca"));
}

} // namespace
