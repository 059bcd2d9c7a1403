/*
 * Maps dataset names to provider names and builds the provider definitions the server registers.
 * Definitions gather in a hash keyed by provider name: the dataset list first fills it with
 * entries that carry only a name, then later steps replace or extend some of them with tables,
 * keys, numbering and fixed statements. That order matters, because inserting under an existing
 * name discards the earlier definition whole. A static registration object at the end hands over
 * the finished list.
 */
#include "appserver/statements/ProviderCatalog.h"

#include "appserver/Registration.h"
#include "appserver/statements/ServerStatements.h"

#include <QHash>

namespace appserver {

const QStringList& ProviderCatalog::incapacityDatasets() {
    // Split once, on first use. The adjacent literals join into one string, so each line but the
    // last must end in a space or two names would fuse; a doubled space would yield an empty name.
    static const QStringList names =
        QStringLiteral(
            "QryNmIncap QryBiEmple QryRmtDiasn QryNmPainc QryNmParco QryNmConce QryNmProto QrySumaPreno "
            "QryNmAutolAnt QryRmtInca QryBorrar QryNmPares QryNmDiasn QryNmNoved QryConce QryNmPerio "
            "QryVerIncap QryNmEntid QryGnUsuar QryVerificar QryNmCuentEPS QryNmContr QryNmBenes "
            "QryNmCuentARP "
            "QryNmEntidARP QrySoCodia QryGnCalen QryNmGprot QryConceptos QryUpdateDiasVacaciones "
            "QryUpdateAusenVacaciones QryNmAplva QryNmVacac QrySecAplva QryNmAplaz QryNmAutol QryNmAutolC "
            "QryNmAutolN QryInsDiasn QryInsAusen QryInsNoved QryInsAplva QryNmEparc1 QryNmAutodc QryNmAutodN "
            "QryContratos QryEmpleado QryNmAusen Qry_GnEmpre QryNmDiasnV QryNmAusenV QryNmNovedV QryGnEmpre "
            "QryNmAplProto QryBusDiasn QryVista QryIncap QryNmPares1 QryNmEparc QryNmPimss QryContrMex "
            "QryCalBaseExt QryValConc QryValSegMex QryNmParam QrySoInarp QryNmPaincCodConc QryGnCalenLicPate "
            "QrySoEpact QryNmPasso QryNmSadin QryGnInfno QryDatosCorreo QryGnCorno QryNmConcInc QryCalenEmpl "
            "QryGnCalenLicPate1 QryNmPrototipoSalario QryNmParss QryNmPocof QryNmCoips QryTemporal "
            "QryDiasAtep QryNmPexu")
            .split(QLatin1Char(' '));
    return names;
}

// Exceptions win; otherwise a leading "Qry" or "Cds" gives way to "DtsP", and a name with neither
// prefix gets "DtsP" in front. So "QryNmContr" becomes "DtsPNmContr", and "Qry_GnEmpre" keeps its
// underscore as "DtsP_GnEmpre". Matching is case-sensitive. Two datasets may share a provider:
// "QryNmAutolC" and "QryNmAutodc" both give "DtsPNmAutodc".
QString ProviderCatalog::providerName(const QString& dataset) {
    static const QHash<QString, QString> exceptions{
        {QStringLiteral("QryNmAutolC"), QStringLiteral("DtsPNmAutodc")},
        {QStringLiteral("QryGnEmpre"), QStringLiteral("DtsPGnEmpreInc")},
        {QStringLiteral("QryNmPexu"), QStringLiteral("DtsPNmPexus")},
        {QStringLiteral("CdsGnEmpre"), QStringLiteral("DtsGnEmpre")},
        {QStringLiteral("CdsTmpExpExcel"), QStringLiteral("DtsPExpExcel")},
        {QStringLiteral("QryUsuarios"), QStringLiteral("DtsPGnUsuar")},
    };
    const auto it = exceptions.constFind(dataset);
    if (it != exceptions.constEnd())
        return it.value();
    if (dataset.startsWith(QLatin1String("Qry")) || dataset.startsWith(QLatin1String("Cds")))
        return QStringLiteral("DtsP") + dataset.mid(3);
    return QStringLiteral("DtsP") + dataset;
}

QList<ProviderDef> ProviderCatalog::definitions() {
    QHash<QString, ProviderDef> defs;
    // Sets the name alone and leaves the other fields at ProviderDef's defaults. Calling it for a
    // name that is already configured would wipe that configuration.
    auto readOnly = [&](const QString& name) {
        ProviderDef d;
        d.name = name;
        defs.insert(name, d);
        return name;
    };
    // "DtsPTemporal" (QryTemporal's) belongs to the framework (BuiltinProviders.cpp)
    for (const QString& ds : incapacityDatasets())
        if (ds != QLatin1String("QryTemporal"))
            readOnly(providerName(ds));

    // Replaces the name-only entry the loop made for QryNmIncap, so it has to come after the loop.
    ProviderDef incap;
    incap.name = QStringLiteral("DtsPNmIncap");
    incap.mainTable = QStringLiteral("NM_INCAP");
    incap.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
    incap.companyKeyed = true;
    // Numbers run per company: two companies may both hold rmt_inca 1, which is why the key needs
    // cod_empr as well.
    incap.numbering = {ServerNumbering{QStringLiteral("rmt_inca"), {QStringLiteral("cod_empr")}}};
    defs.insert(incap.name, incap);

    // Copies the table, keys and numbering set above, so a later change to incap before this line
    // reaches this provider too.
    ProviderDef borrar = incap;
    borrar.name = QStringLiteral("DtsPBorrar");
    borrar.fixedStatement = ServerStatements::borrar();
    defs.insert(borrar.name, borrar);

    // the vacation routine edits the absence row of a vacation day (keyed as its table is)
    ProviderDef absence;
    absence.name = providerName(QStringLiteral("QryUpdateAusenVacaciones"));
    absence.mainTable = QStringLiteral("NM_AUSEN");
    absence.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_dias")};
    absence.companyKeyed = true;
    defs.insert(absence.name, absence);

    // Edits the stored entry in place. The name must already be in the hash: operator[] would
    // otherwise create a definition whose own name is empty.
    auto fixed = [&](const QString& name, const QString& sql) { defs[name].fixedStatement = sql; };
    fixed(QStringLiteral("DtsPDiasAtep"), ServerStatements::diasAtep());
    fixed(QStringLiteral("DtsPIncap"), ServerStatements::incap());
    fixed(QStringLiteral("DtsPDatosCorreo"), ServerStatements::datosCorreo());
    fixed(QStringLiteral("DtsPNmPexus"), ServerStatements::nmPexu());

    // master form, notes and export
    readOnly(QStringLiteral("DtsGnEmpre"));
    readOnly(QStringLiteral("DtsPGnUempr"));
    readOnly(QStringLiteral("DtsPExpExcel"));
    readOnly(QStringLiteral("DtsPGnUsuar"));
    // Notes: every read of GN_NOTAS goes through a fixed statement that shows another user's note only
    // when it is generic; a note's number is given by the server, per form name, inside the apply.
    ProviderDef count;
    count.name = QStringLiteral("DtsPExiste");
    count.fixedStatement = ServerStatements::notesCount();
    count.sessionUserParameter = QStringLiteral("P_USU_NOTA");
    defs.insert(count.name, count);
    // The returned pointer leads into the hash and may dangle after the next insertion, so finish
    // using it before adding another definition.
    auto notes = [&](const QString& name, const QString& table, const QStringList& keys) {
        ProviderDef d;
        d.name = name;
        d.mainTable = table;
        d.keyFields = keys;
        d.programRights = false; // notes belong to the user, not to the program's records
        defs.insert(name, d);
        return &defs[name];
    };
    ProviderDef* list = notes(QStringLiteral("DtsPGnNotas"), QStringLiteral("GN_NOTAS"),
                              {QStringLiteral("for_nota"), QStringLiteral("rmt_nota")});
    list->fixedStatement = ServerStatements::notesList();
    list->sessionUserParameter = QStringLiteral("P_USU_NOTA");
    list->numbering = {ServerNumbering{QStringLiteral("rmt_nota"), {QStringLiteral("for_nota")}}};
    list->cascadeDeletes = {QStringLiteral("GN_CONOT")};
    // The parentheses keep the OR together should the condition be joined to others with AND.
    list->ownRowsCondition = QStringLiteral("(UPPER(usu_nota) = UPPER(:own_user) OR tip_aler = 'G')");
    notes(QStringLiteral("DtsPGnConot"), QStringLiteral("GN_CONOT"),
          {QStringLiteral("for_nota"), QStringLiteral("rmt_nota"), QStringLiteral("cod_empr"),
           QStringLiteral("cod_empl")});
    notes(QStringLiteral("DtsPGnNfile"), QStringLiteral("GN_NFILE"),
          {QStringLiteral("for_nota"), QStringLiteral("rmt_nota"), QStringLiteral("rut_file")});

    // One definition per name, in no particular order, since a QHash keeps none.
    return defs.values();
}

namespace {
// Constructed during static initialisation; nothing else here refers to it by name.
const Registration registerProviders([](ServerParts& parts) {
    for (const ProviderDef& d : ProviderCatalog::definitions())
        parts.providers.add(d);
});
} // namespace

} // namespace appserver
