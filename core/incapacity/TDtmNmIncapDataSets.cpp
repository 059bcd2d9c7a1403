// The datasets of the data module: names, providers, statements, parameter types, client-side
// filters, and the persistent fields of the edited record set QryNmIncap.
#include "core/incapacity/TDtmNmIncap.h"

#include <initializer_list>
#include <utility>

using platform::FieldKind;
using platform::FieldType;

namespace {

using ParamTypes = std::initializer_list<std::pair<const char*, FieldType>>;

// "DtsP" + the name without "Qry", with the three exceptions of the module.
QString providerNameOf(const QString& dataSetName) {
    // The exceptions are tested before the general rule, which would otherwise turn QryNmAutolC
    // into DtsPNmAutolC. The match is on the whole name and is case-sensitive.
    if (dataSetName == QLatin1String("QryNmAutolC"))
        return QStringLiteral("DtsPNmAutodc");
    // Qry_GnEmpre, with the underscore, is a different dataset and does not match here. It falls
    // through to the general rule and gets DtsP_GnEmpre.
    if (dataSetName == QLatin1String("QryGnEmpre"))
        return QStringLiteral("DtsPGnEmpreInc");
    if (dataSetName == QLatin1String("QryNmPexu"))
        return QStringLiteral("DtsPNmPexus");
    // Drops the first three characters without checking that they are "Qry", then adds the prefix:
    // QryNmIncap gives DtsPNmIncap. A dataset name must therefore keep a three-letter prefix.
    return QStringLiteral("DtsP") + dataSetName.mid(3);
}

// Names the dataset, points it at its provider, sets its statement and declares its parameter types.
// A statement-less dataset (the provider holds the text) gets its parameters created here.
void setUp(QClientDataSet& ds, const QString& name, const QString& sql, ParamTypes params,
           const QString& filter = {}) {
    ds.setName(name);
    // The provider is derived from the dataset name, so renaming a dataset also changes the
    // provider it asks for. The provider name on the server has to change with it.
    ds.setProviderName(providerNameOf(name));
    ds.setCompany(0);
    ds.setQAuditFields(true);
    // An empty text leaves the dataset's statement as it is. QryConce, QryGnInfno, QryTemporal and
    // QryDiasAtep are declared this way.
    if (!sql.isEmpty())
        ds.setSQLText(sql);
    // Runs after the statement is set, so a parameter that already exists just gets its type and
    // one that does not is created. For an empty list the loop does nothing.
    for (const auto& [paramName, type] : params) {
        // The name has to be spelled as in the statement. The styles differ between datasets
        // (pCodEmpr, pcodempr, P_COD_EMPR), so copy it from the SQL text rather than from a
        // neighbouring call.
        const QString n = QString::fromLatin1(paramName);
        if (platform::Param* p = ds.Params().FindParam(n))
            p->setDataType(type);
        else
            ds.Params().CreateParam(type, n);
    }
    // Without a filter, the filter settings are left untouched rather than switched off.
    if (!filter.isEmpty()) {
        // The expression is in place before filtering is switched on, so filtering does not start
        // with an older or empty expression.
        ds.setFilter(filter);
        ds.setFiltered(true);
    }
}

// Short names for the parameter lists below. Employee codes are passed as Float, the same type the
// cod_empl field has in declareIncapacityFields. A type used just once, such as Integer, is
// written out in full.
constexpr auto SmallInt = FieldType::SmallInt;
constexpr auto Float = FieldType::Float;
constexpr auto String = FieldType::String;
constexpr auto DateTime = FieldType::DateTime;

} // namespace

// The datasets in three groups, in the order the data module opens them.
void TDtmNmIncap::declareDataSets() {
    // Each call only configures datasets through setUp and opens none of them. The persistent
    // fields of QryNmIncap are added separately, by declareIncapacityFields.
    declareRecordDataSets();
    declareContractDataSets();
    declareHistoryDataSets();
}

// The edited incapacities, the employee and the concept catalogues.
void TDtmNmIncap::declareRecordDataSets() {
    // This statement has no where clause and no parameters, so by itself it covers the rows of
    // every company and employee. The empty list tells setUp that there is nothing to declare.
    setUp(QryNmIncap, QStringLiteral("QryNmIncap"), QStringLiteral("select * from nm_incap    "), {});
    QryNmIncap.setQMainTable(QStringLiteral("NM_INCAP"));
    // With automatic calculation off, editing a field does not by itself run OnCalcFields, if the
    // property means what it does in Delphi's TDataSet. Code that changes a value the calculated
    // fields depend on should not count on them following at once.
    QryNmIncap.setAutoCalcFields(false);

    // Company and employee code together select the employee. The client-side filter cod_empl > 0
    // additionally hides rows with a zero, negative or null code; the same kind of filter recurs
    // on many datasets below.
    setUp(QryBiEmple, QStringLiteral("QryBiEmple"),
          QStringLiteral(
              "select cod_empl, ape_empl, nom_empl, cod_inte from bi_emple where cod_empr = :pCodEmpr and "
              "cod_empl = :pCodEmpl"),
          {{"pCodEmpr", SmallInt}, {"pCodEmpl", Float}}, QStringLiteral("cod_empl > 0"));
    setUp(QryNmPainc, QStringLiteral("QryNmPainc"),
          QStringLiteral("select * from nm_painc where cod_empr = :pcodempr"), {{"pcodempr", SmallInt}},
          QStringLiteral("cod_conc > 0"));
    setUp(QryNmParco, QStringLiteral("QryNmParco"),
          QStringLiteral(
              "select cod_empr, cod_salu, cod_vact, cod_suel, cod_con1, cod_con2, cod_con3 from nm_parco "
              "where cod_empr = :pcodempr"),
          {{"pcodempr", SmallInt}}, QStringLiteral("cod_empr > 0"));
    // Goes from the pay group to its period parameters: the subquery finds the group's cod_pare
    // and the outer select reads that row. pcodempr occurs twice in the text, once for each table,
    // but is declared once. A group without a cod_pare gives an empty result.
    setUp(QryNmPares, QStringLiteral("QryNmPares"),
          QStringLiteral(
              "select * from nm_pares where cod_pare in (select cod_pare from nm_gprot where cod_gpro = "
              ":pcodgpro and cod_empr = :pcodempr) and cod_empr = :pcodempr"),
          {{"pcodgpro", SmallInt}, {"pcodempr", SmallInt}}, QStringLiteral("cod_empr > 0"));
    // The condition 1 = 0 is false for every row, so the dataset opens with all the columns of
    // nm_diasn and no records, whatever company is passed. Existing rows of the same table are
    // read through QryNmDiasnV.
    setUp(QryNmDiasn, QStringLiteral("QryNmDiasn"),
          QStringLiteral("select * from nm_diasn where cod_empr = :pcodempr and 1 = 0"),
          {{"pcodempr", SmallInt}});
    // Opens empty for the same reason as QryNmDiasn; QryNmNovedV is the one that reads existing
    // rows.
    setUp(QryNmNoved, QStringLiteral("QryNmNoved"),
          QStringLiteral("select * from nm_noved where cod_empr = :pcodempr and 1 = 0"),
          {{"pcodempr", SmallInt}});
    // QryConce's statement is set by GenerarSQLConceptos.
    setUp(QryConce, QStringLiteral("QryConce"), {}, {}, QStringLiteral("cod_conc > 0"));
    // QryNmEntid's and QryNmEntidARP's statements are set by DataModuleCreate.
    setUp(QryNmEntid, QStringLiteral("QryNmEntid"),
          QStringLiteral(
              "select cod_empr, nom_enti, cod_enti, tip_enti from nm_entid where cod_empr = :pcodempr and "
              "cod_sucu = 0 and tip_enti = 'EPS'"),
          {{"pcodempr", SmallInt}}, QStringLiteral("cod_empr > 0"));
    setUp(QryGnUsuar, QStringLiteral("QryGnUsuar"),
          // every column but the mailbox password, which the client has no use for here
          QStringLiteral(
              "select cod_usua, nom_usua, tip_usua, cod_empl, usu_mbox, act_usua, act_hora, act_esta "
              "from gn_usuar where cod_usua = :pcodusua"),
          {{"pcodusua", String}}, QStringLiteral("nom_usua <> ''"));
    // Lists the contract's incapacities that start on or before pFecDesd, latest first. With
    // starts on 1 March, 10 March and 5 April and pFecDesd = 10 March, the result is 10 March,
    // then 1 March. The bound is inclusive, so a stored record starting on that very day is among
    // the rows. The end date is returned but not tested.
    setUp(QryVerificar, QStringLiteral("QryVerificar"),
          QStringLiteral(
              "select cod_empl, nro_cont, num_reso, num_inpr, num_dias, bas_liqu, fec_desd, fec_hast, "
              "num_diat, cod_conc, tip_inca, gru_enfe from nm_incap where cod_empr = :pCodEmpr and cod_empl "
              "= :pCodEmpl and nro_cont = :pNroCont and fec_desd <= :pFecDesd order by fec_desd desc"),
          {{"pCodEmpr", SmallInt}, {"pCodEmpl", Float}, {"pNroCont", String}, {"pFecDesd", DateTime}});
    // Shared text for the two account queries. %1 is filled in here with the entity type, while
    // the names with a colon remain parameters that get their values before opening.
    const QString accounts = QStringLiteral("select cod_empl, nro_cont, cod_enti from nm_cuent where "
                                            "cod_empr = :pCodEmpr and cod_empl = :pCodEmpl and "
                                            "nro_cont = :pNroCont and tip_enti = '%1'");
    setUp(QryNmCuentEPS, QStringLiteral("QryNmCuentEPS"), accounts.arg(QStringLiteral("EPS")),
          {{"pCodEmpr", SmallInt}, {"pCodEmpl", Float}, {"pNroCont", String}},
          QStringLiteral("cod_empl > 0"));
    // Differs from QryNmCuentEPS in the entity type alone. As they are separate datasets, both
    // accounts of one contract can be open at the same time.
    setUp(QryNmCuentARP, QStringLiteral("QryNmCuentARP"), accounts.arg(QStringLiteral("ARP")),
          {{"pCodEmpr", SmallInt}, {"pCodEmpl", Float}, {"pNroCont", String}},
          QStringLiteral("cod_empl > 0"));
}

// The contract with its pay group and the company's own parameters.
void TDtmNmIncap::declareContractDataSets() {
    // The contract with its pay group, the group's period parameters and (QryNmContr only) its withholding.
    const QString contract = QStringLiteral(
        "select b.*, c.nom_gpro, c.cal_norm, c.ini_caln, c.cal_vaca, c.ini_calv, c.cod_pare, d.nom_pare, "
        "d.tip_pago, d.max_hexp%1 from nm_contr b inner join nm_gprot c on c.cod_empr = b.cod_empr and "
        "c.cod_gpro = "
        "b.cod_gpro left join nm_pares d on d.cod_empr = c.cod_empr and d.cod_pare = c.cod_pare%2 where "
        "b.cod_empr "
        "= :P_COD_EMPR and b.cod_empl = :P_COD_EMPL and b.nro_cont = :P_NRO_CONT");
    // The two insertions belong together: e.por_rete is valid only because the second one joins
    // nm_disrf under the alias e. Being a left join, it keeps a contract without a withholding row
    // and leaves por_rete null. The pay group is an inner join, so a contract whose group is not
    // in nm_gprot returns nothing.
    setUp(QryNmContr, QStringLiteral("QryNmContr"),
          contract.arg(
              QStringLiteral(", e.por_rete"),
              QStringLiteral(" left join nm_disrf e on e.cod_empr = b.cod_empr and e.cod_empl = b.cod_empl "
                             "and e.nro_cont = b.nro_cont")),
          {{"P_COD_EMPR", SmallInt}, {"P_COD_EMPL", Float}, {"P_NRO_CONT", String}},
          QStringLiteral("cod_empl > 0"));
    // Both placeholders are filled with nothing, which gives the same contract row without
    // por_rete and without the join behind it. A column added to the shared text appears in both
    // datasets.
    setUp(QryCalenEmpl, QStringLiteral("QryCalenEmpl"), contract.arg(QString(), QString()),
          {{"P_COD_EMPR", SmallInt}, {"P_COD_EMPL", Float}, {"P_NRO_CONT", String}});
    setUp(QryNmBenes, QStringLiteral("QryNmBenes"),
          QStringLiteral(
              "select cod_gpro, cod_conc, cod_prot, cod_rang from nm_benes where cod_empr = :pcodempr"),
          {{"pcodempr", SmallInt}}, QStringLiteral("cod_gpro > 0"));
    // Same columns and company condition as QryNmEntid, restricted to entities of type ARP instead
    // of EPS.
    setUp(QryNmEntidARP, QStringLiteral("QryNmEntidARP"),
          QStringLiteral(
              "select cod_empr, nom_enti, cod_enti, tip_enti from nm_entid where cod_empr = :pcodempr and "
              "cod_sucu = 0 and tip_enti = 'ARP'"),
          {{"pcodempr", SmallInt}}, QStringLiteral("cod_empr > 0"));
    setUp(QrySoCodia, QStringLiteral("QrySoCodia"),
          QStringLiteral("SELECT COD_EMPR, COD_DIAG, NOM_DIAG FROM SO_CODIA WHERE COD_EMPR = :P_COD_EMPR"),
          {{"P_COD_EMPR", SmallInt}}, QStringLiteral("cod_empr > 0"));
    // Loads the calendar days of all the company's calendars in date order, without a date range.
    // The holiday queries in declareHistoryDataSets narrow the same table to one calendar and a
    // period.
    setUp(QryGnCalen, QStringLiteral("QryGnCalen"),
          QStringLiteral("select * from gn_calen where cod_empr = :pcodempr order by fec_cale"),
          {{"pcodempr", SmallInt}}, QStringLiteral("cod_tipc > 0"));
    setUp(QryNmGprot, QStringLiteral("QryNmGprot"),
          QStringLiteral("select * from nm_gprot where cod_empr = :pcodempr"), {{"pcodempr", SmallInt}},
          QStringLiteral("cod_gpro > 0"));
    setUp(QryConceptos, QStringLiteral("QryConceptos"),
          QStringLiteral("select cod_conc, nom_conc from nm_conce where cod_empr = :P_COD_EMPR"),
          {{"P_COD_EMPR", SmallInt}}, QStringLiteral("cod_conc > 0"));
    setUp(QryContratos, QStringLiteral("QryContratos"),
          QStringLiteral(
              "select cod_empl, nro_cont, cod_gpro from nm_contr where cod_empr = :pcodempr and cod_empl = "
              ":pcodempl and not (ind_acti in ('I', 'R'))"),
          {{"pcodempr", SmallInt}, {"pcodempl", Float}}, QStringLiteral("cod_empl > 0"));
    // The joins are inner ones. bi_cargo supplies no column, yet it still decides the result: a
    // contract whose cod_carg is missing there returns no row.
    setUp(QryEmpleado, QStringLiteral("QryEmpleado"),
          QStringLiteral(
              "select a.cod_empl, a.nom_empl, a.ape_empl, a.cod_inte, b.nro_cont, b.cod_gpro, b.sue_basi, "
              "b.con_fij1, b.con_fij2, b.con_fij3 from bi_emple a, nm_contr b, bi_cargo c where a.cod_empr "
              "= b.cod_empr and a.cod_empl = b.cod_empl and b.cod_empr = c.cod_empr and b.cod_carg = "
              "c.cod_carg and a.cod_empr = :pcodempr and a.cod_empl = :pcodempl and b.nro_cont = :pnrocont"),
          {{"pcodempr", SmallInt}, {"pcodempl", Float}, {"pnrocont", String}},
          QStringLiteral("cod_empl > 0"));
    // Also opens empty, to supply the columns of nm_ausen; QryNmAusenV reads the stored rows.
    setUp(QryNmAusen, QStringLiteral("QryNmAusen"),
          QStringLiteral("select * from nm_ausen where cod_empr = :pcodempr and 1 = 0"),
          {{"pcodempr", SmallInt}});
    // Not to be confused with QryGnEmpre, which reads nit_empr as well and uses a provider name of
    // its own.
    setUp(Qry_GnEmpre, QStringLiteral("Qry_GnEmpre"),
          QStringLiteral("select pai_empr from gn_empre where cod_empr = :P_COD_EMPR"),
          {{"P_COD_EMPR", SmallInt}});
}

// The employee's history per concept, the calendars, the notices and the scratch queries.
void TDtmNmIncap::declareHistoryDataSets() {
    // One text for three tables, with %1 as the table name. It works because nm_diasn, nm_ausen
    // and nm_noved share the four key columns, so a change to the condition must hold for all
    // three.
    const QString ofConcept = QStringLiteral("select * from %1 where cod_empr = :P_COD_EMPR and cod_empl = "
                                             ":P_COD_EMPL and nro_cont = :P_NRO_CONT and "
                                             "cod_conc = :P_COD_CONC");
    // An initializer_list does not own its elements. The array behind this one lives as long as
    // the local variable, which covers the three calls below, and setUp reads it without keeping
    // it.
    const ParamTypes ofConceptParams{
        {"P_COD_EMPR", SmallInt}, {"P_COD_EMPL", Float}, {"P_NRO_CONT", String}, {"P_COD_CONC", SmallInt}};
    setUp(QryNmDiasnV, QStringLiteral("QryNmDiasnV"), ofConcept.arg(QStringLiteral("nm_diasn")),
          ofConceptParams);
    setUp(QryNmAusenV, QStringLiteral("QryNmAusenV"), ofConcept.arg(QStringLiteral("nm_ausen")),
          ofConceptParams);
    setUp(QryNmNovedV, QStringLiteral("QryNmNovedV"), ofConcept.arg(QStringLiteral("nm_noved")),
          ofConceptParams);
    // This name is one of the exceptions in providerNameOf, so the provider is DtsPGnEmpreInc.
    setUp(QryGnEmpre, QStringLiteral("QryGnEmpre"),
          QStringLiteral("select nit_empr, pai_empr from gn_empre where cod_empr = :P_COD_EMPR"),
          {{"P_COD_EMPR", SmallInt}});
    setUp(QryNmEparc, QStringLiteral("QryNmEparc"),
          QStringLiteral("select * from nm_eparc where cod_empr = :pcodempr"), {{"pcodempr", SmallInt}},
          QStringLiteral("cod_empr > 0"));
    // Vacations from pFecDis1 onwards, that day included, earliest first.
    setUp(QryNmVacac, QStringLiteral("QryNmVacac"),
          QStringLiteral(
              "select * from nm_vacac where cod_empr = :pCodEmpr and cod_empl = :pCodEmpl and nro_cont = "
              ":pNroCont and fec_dis1 >= :pFecDis1 order by fec_dis1"),
          {{"pCodEmpr", SmallInt}, {"pCodEmpl", Float}, {"pNroCont", String}, {"pFecDis1", DateTime}});
    // Despite the name, the statement only reads. It returns the day records of one concept that
    // start on or after pFecDesd, in date order, with rmt_dias in each row.
    setUp(
        QryUpdateDiasVacaciones, QStringLiteral("QryUpdateDiasVacaciones"),
        QStringLiteral(
            "select rmt_dias, fec_desd, fec_hast, num_dias, dia_real, num_hora from nm_diasn where cod_empr "
            "= :pCodEmpr and cod_empl = :pCodEmpl and nro_cont = :pNroCont and fec_desd >= :pFecDesd and "
            "cod_conc = :pCodConc order by fec_desd"),
        {{"pCodEmpr", SmallInt},
         {"pCodEmpl", Float},
         {"pNroCont", String},
         {"pFecDesd", DateTime},
         {"pCodConc", SmallInt}});
    // Leads from an incapacity number to RMT_ACCI, the value QrySoEpact takes as a parameter to
    // reach FEC_ATEP and NUM_FORM. No match means there is no key for that second step.
    setUp(QrySoInarp, QStringLiteral("QrySoInarp"),
          QStringLiteral(
              "SELECT RMT_ACCI FROM SO_INARP WHERE COD_EMPR = :P_COD_EMPR AND NUM_RESO = :P_NUM_RESO"),
          {{"P_COD_EMPR", SmallInt}, {"P_NUM_RESO", String}});
    // %1 takes an optional extra condition, which has to begin with a space because it follows 'H'
    // directly. BETWEEN includes both ends: from 1 to 31 May, an H day on either date is returned.
    // If the end lies before the start, the result is empty.
    const QString holidays = QStringLiteral("select fec_cale from gn_calen where cod_empr = :P_COD_EMPR and "
                                            "cod_tipc = :P_COD_TIPC and ini_tipc = "
                                            ":P_INI_TIPC and tip_dias = 'H'%1 and fec_cale between "
                                            ":P_FEC_INIC and :P_FEC_FINA order by fec_cale");
    const ParamTypes holidayParams{{"P_COD_EMPR", SmallInt},
                                   {"P_COD_TIPC", SmallInt},
                                   {"P_INI_TIPC", String},
                                   {"P_FEC_INIC", DateTime},
                                   {"P_FEC_FINA", DateTime}};
    // Keeps just the H days that also have ind_labo = 'S', so for equal parameters its dates are a
    // subset of those from QryGnCalenLicPate1.
    setUp(QryGnCalenLicPate, QStringLiteral("QryGnCalenLicPate"),
          holidays.arg(QStringLiteral(" and ind_labo = 'S'")), holidayParams);
    // The empty argument removes the placeholder and adds no condition, so H days are returned
    // whatever their ind_labo.
    setUp(QryGnCalenLicPate1, QStringLiteral("QryGnCalenLicPate1"), holidays.arg(QString()), holidayParams);
    setUp(
        QrySoEpact, QStringLiteral("QrySoEpact"),
        QStringLiteral("SELECT FEC_ATEP, NUM_FORM FROM SO_EPACT WHERE COD_EMPR = :P_COD_EMPR AND RMT_ACCI = "
                       ":P_RMT_ACCI"),
        {{"P_COD_EMPR", SmallInt}, {"P_RMT_ACCI", FieldType::Integer}});
    setUp(QryNmPasso, QStringLiteral("QryNmPasso"),
          QStringLiteral(
              "select des_di31 from nm_passo where cod_empr = :P_COD_EMPR and cod_gpro = :P_COD_GPRO"),
          {{"P_COD_EMPR", SmallInt}, {"P_COD_GPRO", SmallInt}});
    // QryGnInfno keeps its provider's statement; its AfterOpen reopens QryGnCorno.
    setUp(QryGnInfno, QStringLiteral("QryGnInfno"), {}, {});
    // Attached while the module is being set up, because an opening before this assignment would
    // not run the handler. The lambda captures this, so the data module must still exist whenever
    // the dataset is opened.
    QryGnInfno.AfterOpen = [this](platform::DataSet& ds) { QryGnInfnoAfterOpen(ds); };
    // The program code is compared in upper case on both sides, so "abc" finds "ABC". TIP_MAIL is
    // compared as passed.
    setUp(QryGnCorno, QStringLiteral("QryGnCorno"),
          QStringLiteral(
              "select * from gn_corno where COD_EMPR = :COD_EMPR and UPPER(COD_PROG) = UPPER(:COD_PROG) and "
              "TIP_MAIL = :TIP_MAIL"),
          {{"COD_EMPR", SmallInt}, {"COD_PROG", String}, {"TIP_MAIL", String}});
    setUp(QryNmParss, QStringLiteral("QryNmParss"),
          QStringLiteral("select COD_PROT from nm_parss where cod_empr = :pcodempr"),
          {{"pcodempr", SmallInt}});
    setUp(QryNmPocof, QStringLiteral("QryNmPocof"),
          QStringLiteral(
              "select CON_FIJ4, CON_FIJ5, CON_FIJ6, CON_FIJ7, CON_FIJ8 from nm_pocof where cod_empr = "
              ":pcodempr"),
          {{"pcodempr", SmallInt}});
    // The code is passed as a String, matching the COD_COIP field of the edited record, and is
    // looked up within the company.
    setUp(QryNmCoips, QStringLiteral("QryNmCoips"),
          QStringLiteral("select nom_coip from nm_coips where cod_empr = :pcodempr and cod_coip = :pcodcoip"),
          {{"pcodempr", SmallInt}, {"pcodcoip", String}});
    // QryTemporal: each user sets its own statement before opening.
    setUp(QryTemporal, QStringLiteral("QryTemporal"), {}, {});
    // QryDiasAtep: the statement lives on the server; one column FEC_CALE.
    setUp(QryDiasAtep, QStringLiteral("QryDiasAtep"), {},
          {{"PSM_COD_EMPR", SmallInt},
           {"PFL_COD_EMPL", Float},
           {"PST_NRO_CONT", String},
           {"PDT_FEC_INIC", DateTime},
           {"PDT_FEC_FINA", DateTime}});
}

// Builds the field list of QryNmIncap in three steps: stored columns, calculated fields, then one
// lookup field. The first two are driven by tables, so a plain new field needs one more row and no
// new code.
void TDtmNmIncap::declareIncapacityFields() {
    using namespace platform;
    // Marks the columns that identify a record when changes are written back: cod_empr, rmt_inca,
    // cod_empl and nro_cont. The other stored columns do not take part in finding the row.
    constexpr ProviderFlags key = pfInUpdate | pfInWhere | pfInKey;
    // The rows below are filled in by position, so the order of these members matters. Swapping
    // required and currency would still compile and would silently change the meaning of the rows.
    struct Column {
        const char* name;
        FieldType type;
        // Length for the text types; numbers and dates pass 0.
        int size;
        const char* label;
        ProviderFlags flags;
        // True for cod_empl, ind_pago, bas_liqu and val_inca, which need a value before the record
        // can be posted.
        bool required;
        // True for the two money amounts, bas_liqu and val_inca; it concerns how they are
        // displayed, not what is stored.
        bool currency;
    };
    // Names must match the columns that select * returns, and text sizes should follow the table's
    // definition. CAS_CONT and EST_INCA carry pfDefault instead of pfInUpdate, so check their
    // flags separately when changing how columns are saved.
    const Column columns[] = {
        {"cod_empr", FieldType::SmallInt, 0, "Código Empresa", key, false, false},
        {"rmt_inca", FieldType::Integer, 0, "Secuencial Incapacidad", key, false, false},
        {"rmt_dias", FieldType::Integer, 0, "Secuencial Días", pfInUpdate, false, false},
        {"cod_empl", FieldType::Float, 0, "Identificación", key, true, false},
        {"nro_cont", FieldType::String, 12, "Nro. Contrato", key, false, false},
        {"cod_conc", FieldType::SmallInt, 0, "Concepto", pfInUpdate, false, false},
        {"ind_prga", FieldType::String, 1, "Indicador Prorroga", pfInUpdate, false, false},
        {"ind_pago", FieldType::String, 1, "Indicador de Pago", pfInUpdate, true, false},
        {"num_reso", FieldType::String, 20, "Nro. Incapacidad", pfInUpdate, false, false},
        {"num_inpr", FieldType::String, 20, "Nro. Incapacidad Prorrogada", pfInUpdate, false, false},
        {"num_dias", FieldType::Float, 0, "Número Días", pfInUpdate, false, false},
        {"num_diat", FieldType::Float, 0, "Días", pfInUpdate, false, false},
        {"tip_inca", FieldType::String, 3, "Tipo Incapacidad", pfInUpdate, false, false},
        {"fec_desd", FieldType::DateTime, 0, "Fecha Desde", pfInUpdate, false, false},
        {"fec_hast", FieldType::DateTime, 0, "Fecha Hasta", pfInUpdate, false, false},
        {"bas_liqu", FieldType::Float, 0, "Base Liquidación", pfInUpdate, true, true},
        {"val_inca", FieldType::Float, 0, "valor Incapacidad", pfInUpdate, true, true},
        {"cod_enti", FieldType::SmallInt, 0, "Entidad", pfInUpdate, false, false},
        {"cod_diag", FieldType::SmallInt, 0, "Reservado", pfInUpdate, false, false},
        {"fec_inic", FieldType::DateTime, 0, "Fecha Inicio", pfInUpdate, false, false},
        {"fec_radi", FieldType::DateTime, 0, "Fecha Radicación", pfInUpdate, false, false},
        {"num_radi", FieldType::String, 10, "Nro. Radicación", pfInUpdate, false, false},
        {"des_di31", FieldType::String, 1, "Descartar Dia 31", pfInUpdate, false, false},
        {"liq_100p", FieldType::String, 1, "Liquidar Prorr. 100%", pfInUpdate, false, false},
        {"obs_erva", FieldType::FixedChar, 255, "Observaciones", pfInUpdate, false, false},
        {"act_usua", FieldType::String, 8, "Usuario", pfInUpdate, false, false},
        {"act_hora", FieldType::DateTime, 0, "Fecha", pfInUpdate, false, false},
        {"act_esta", FieldType::String, 1, "Operación", pfInUpdate, false, false},
        {"COD_DIAR", FieldType::FixedChar, 12, "Diagnóstico", pfInUpdate, false, false},
        {"IND_IREC", FieldType::FixedChar, 1, "Indicador Incapacidad Reclasificada", pfInUpdate, false,
         false},
        {"NUM_IREC", FieldType::String, 20, "Número Incapacidad Reclasificada", pfInUpdate, false, false},
        {"GRU_ENFE", FieldType::FixedChar, 12, "Grupo Enfermedad", pfInUpdate, false, false},
        {"SUS_PATR", FieldType::FixedChar, 1, "Sustitución Patronal", pfInUpdate, false, false},
        {"COD_COIP", FieldType::String, 15, "Código IPS", pfInUpdate, false, false},
        {"CAS_CONT", FieldType::Integer, 0, "Id WorkFlow", pfDefault, false, false},
        {"EST_INCA", FieldType::FixedChar, 1, "", pfDefault, false, false},
    };
    for (const Column& c : columns) {
        Field& f = QryNmIncap.addField(QString::fromLatin1(c.name), c.type, c.size);
        // An empty label, as for EST_INCA, keeps the one the field already has. Labels are read as
        // UTF-8 because they contain accents; read as Latin-1, the "ó" of "Código" would become
        // two wrong characters. The column names are plain ASCII, so Latin-1 is enough for them.
        if (*c.label)
            f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setProviderFlags(c.flags);
        f.setRequired(c.required);
        f.setCurrency(c.currency);
    }

    // Has no provider flags, required or currency members, because these fields have no column in
    // nm_incap to be written to.
    struct Calculated {
        const char* name;
        FieldType type;
        int size;
        const char* label;
    };
    // The names and types must agree with what the OnCalcFields handler assigns. Renaming an entry
    // here means changing the code that fills it as well.
    const Calculated calculated[] = {
        {"DtfNmbDiagnostico", FieldType::String, 50, "Descripción Diagnóstico"},
        {"DtfNmbConce", FieldType::String, 50, "Nombre Concepto"},
        {"DtfNmbEntidad", FieldType::String, 50, "Nombre Entidad"},
        {"DtfCodCcos", FieldType::SmallInt, 0, "Código Centro de Costo"},
        {"DtfCodInte", FieldType::String, 15, "Código Interno"},
        {"DtfApeEmpl", FieldType::String, 30, "Apellidos"},
        {"DtfNomEmpl", FieldType::String, 30, "Nombres"},
        {"DtfRmtAcci", FieldType::Integer, 0, "Consecutivo ATEP"},
        {"DtfFecIngr", FieldType::DateTime, 0, "Fecha de Ingreso"},
        {"DtfCalNorm", FieldType::SmallInt, 0, "Calendario Normal"},
        {"DtfIniCaln", FieldType::String, 2, "Iniciales Calendario"},
        {"DtfNumForm", FieldType::String, 20, "Numero Formulario"},
        {"DtfFecAtep", FieldType::DateTime, 0, "Fecha Registro Atep"},
        {"DtfDiasAno", FieldType::Float, 0, "Dias Año"},
        {"DtfNmbIPS", FieldType::String, 10, "Nombre IPS"},
    };
    // The kind Calculated sets these apart from the stored columns added above. They are read-only
    // because their content comes from the handler, not from the user.
    for (const Calculated& c : calculated) {
        Field& f = QryNmIncap.addField(QString::fromLatin1(c.name), c.type, c.size, FieldKind::Calculated);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setReadOnly(true);
    }
    QryNmIncap.FieldByName(QStringLiteral("DtfNmbIPS")).setDisplayWidth(100);

    // Filled by a lookup rather than by the OnCalcFields handler, which is why it is not in the
    // table above.
    Field& company =
        QryNmIncap.addField(QStringLiteral("DtfNmbEmpresa"), FieldType::String, 10, FieldKind::Lookup);
    company.setDisplayLabel(QStringLiteral("Nombre Empresa"));
    // The record's cod_empr is matched against COD_EMPR in the lookup dataset, and INI_EMPR of the
    // matching row becomes the value. A record with cod_empr 5 shows the INI_EMPR of company 5.
    company.setKeyFields(QStringLiteral("cod_empr"));
    company.setLookupKeyFields(QStringLiteral("COD_EMPR"));
    company.setLookupResultField(QStringLiteral("INI_EMPR"));
}
