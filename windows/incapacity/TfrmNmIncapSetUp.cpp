// The incapacity window's set-up around the master form's one, and its company change: catalogues,
// concept statements, sibling-program links and the company's organisation mode.
#include "windows/incapacity/TfrmNmIncap.h"

#include "controls/notes/TVNotas.h"

#include "core/AbrirConsultaParametros.h"
#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/TDatosSesion.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "windows/MasterFormGlobals.h"
#include "windows/incapacity/IncapacityWindowMessages.h"

#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/Exceptions.h"
#include "platform/sql/SqlQuote.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The sibling programs whose labels link, in the order of linkedLabels(); the third and fourth and the
// sixth and seventh are joined by a comma alone, as the server has always received them.
QString siblingPrograms() {
    // The nine quoted names travel as one string, not as nine list items. VNmDiasn stands twice
    // because the answer is matched by position: dropping one would move every later program's
    // target one place up.
    return QStringLiteral("\"VNmEntid\", \"VNmPainc\", \"VNmDiasn\",\"VNmDiasn\", \"VNmNoved\", \"VNmAutol\","
                          "\"VSoEpact\", \"VBiEmple\", \"VNmContr\"");
}

// One global variable of GN_DIGIF for the company's country and company. Rows for the company's own
// group (EMP_VARI = its COD_DIFL) come before the rows for every company, and rows for its country
// before the rows for every country, so that both engines read the same, most specific row first.
const char* const kGlobalVariable =
    "select VAL_VARI, TIP_DATO from GN_DIGIF "
    "where COD_VARI = :PCODVARI "
    "and (PAI_VARI = :PPAIVARI or PAI_VARI = 0) "
    "and (exists (select 1 from GN_EMPRE where COD_EMPR = :PCODEMPR and EMP_VARI = COD_DIFL) or EMP_VARI = "
    "0) "
    "order by case when EMP_VARI = 0 then 1 else 0 end, case when PAI_VARI = 0 then 1 else 0 end";

} // namespace

// Gives the data module's own dataset, not a copy, so a change of state or position made through
// it is seen by everything that works on dtm_.
QClientDataSet& TfrmNmIncap::master() const {
    return dtm_->QryNmIncap;
}

QDCOMConnection& TfrmNmIncap::DCOMCnction() {
    return *TfrmFormaMaestro::DCOMCnction;
}

// The member hides the global of the same name and stays empty until FormCreate has copied it.
// Until then the global answers, so callers get the session's user during set-up too.
QString TfrmNmIncap::userCode() const {
    return gStCodUsua.isEmpty() ? ::gStCodUsua : gStCodUsua;
}

platform::DataSet* TfrmNmIncap::CdsGnEmpre() {
    return TfrmFormaMaestro::CdsGnEmpre.get();
}

// --- set-up ----------------------------------------------------------------------------------------

void TfrmNmIncap::FormCreate() {
    // The controls are bound and the program code is set before the master form's FormCreate runs,
    // so that the inherited set-up finds them in place. What depends on its outcome, such as the
    // user code for the notes and the tax number, follows after the termination test.
    QClientDataSet& q = master();
    dtsFrm->setDataSet(&q);
    DBQbe1->setDataset(&q);
    DBQbe1->setExcluirCampos({QStringLiteral("cod_diag"), QStringLiteral("CAS_CONT")});
    VNotas1->setDataSet(&q);
    VNotas2->setDataSet(&q);
    ::gStCodProg = QStringLiteral("VPtolvex");
    pStNomPrograma = ::gStCodProg;

    TfrmFormaMaestro::FormCreate();
    if (ModuleApplication::instance().terminateRequested())
        return; // the access check refused the window

    TDtmNmIncap& dtm = *dtm_;
    AbrirConsultaParametros(dtm.QryGnUsuar, {::gStCodUsua});
    // The application's tag serves as the company number here, narrowed to 16 bits for the
    // parameter. Later company changes take the number from ::gStCodEmpr instead.
    AbrirConsultaParametros(dtm.Qry_GnEmpre, {qint16(ModuleApplication::instance().tag())});
    // IsEmpty is asked first so that no field is read without a row. A company whose pai_empr is 2
    // gets ObservacionesEntidades; one with 1, or no row found, gets Observaciones.
    const bool country2 = !dtm.Qry_GnEmpre.IsEmpty() &&
                          dtm.Qry_GnEmpre.FieldByName(QStringLiteral("pai_empr")).AsInteger() == 2;
    const QString observations =
        text(country2 ? IncapacityWindowText::ObservacionesEntidades : IncapacityWindowText::Observaciones);
    Label4->setText(observations);
    // The field's display label follows the caption, so whatever names the field by that label
    // agrees with the window. The dataset may lack the field, hence the test.
    if (platform::Field* field = q.FindField(QStringLiteral("obs_erva")))
        field->setDisplayLabel(observations);
    VNotas1->setUsuario(::gStCodUsua);
    VNotas2->setUsuario(::gStCodUsua);
    DBEdtNro_Cont->setEnabled(false); // the contract comes from the employee

    try {
        dtm.QryTemporal.Close();
        // The company passes through toInt, so only a number can reach the statement; text that is
        // not a number becomes 0.
        dtm.QryTemporal.setCommandText(QStringLiteral("select nit_empr from gn_empre where cod_empr = ") +
                                       QString::number(::gStCodEmpr.toInt()));
        dtm.QryTemporal.Open();
        if (!dtm.QryTemporal.IsEmpty())
            dtm.gStNIT = dtm.QryTemporal.FieldByName(QStringLiteral("nit_empr")).AsString();
    } catch (...) {
        // the tax number is shown where known; its absence stops nothing
    }

    // From here userCode() answers with the window's own copy, provided it is not empty.
    gStCodUsua = ::gStCodUsua;
    // With a null receiver this drops every handler tied to the action's triggered signal so far.
    // Without it, one click would run the earlier handler as well as BtnLogBorRegistro.
    disconnect(LogRegistro1, &QAction::triggered, nullptr, nullptr);
    connect(LogRegistro1, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { BtnLogBorRegistro(); }));
    DCOMCnction().AppServer().setModNroInca(false);
    gBoUsuaCentral = dtm.ValidadarUsuaCentral();
}

// --- company change -----------------------------------------------------------------------------

void TfrmNmIncap::ReabrirConEmpresa(QClientDataSet& DataSet) {
    // Closing first makes the new value count at the next Open. The company goes into parameter 0
    // by position, so a query passed here must have its company as first parameter, or no
    // parameters at all, in which case it is simply reopened.
    DataSet.Close();
    if (DataSet.Params().Count() > 0)
        DataSet.Params().Items(0).setValue(::gStCodEmpr.toInt());
    DataSet.Open();
}

// The order matters: the inherited change runs first, then ::gStCodEmpr is copied, the country is
// read, and the catalogues, statements and links are rebuilt from them. LeerVariablesGlobales
// comes last and needs gSmPaiEmpr, which is set here.
void TfrmNmIncap::cmbEmpresaChange() {
    TDtmNmIncap& dtm = *dtm_;
    // Whatever step fails below, the modes of the previous company must not stay in force.
    dtm.gStValQorb = QStringLiteral("N");
    dtm.gInDiaCont = 0;

    TfrmFormaMaestro::cmbEmpresaChange();
    gStCodEmpr = ::gStCodEmpr;
    dtm.gSmPaiEmpr = dtm.ConsultaPaisEmpresa();

    // These are closed so that no rows of the previous company remain. QryNmPainc is opened again
    // further down with the new company.
    for (QClientDataSet* catalogue : {&dtm.QryBiEmple, &dtm.QryNmContr, &dtm.QryNmEntid, &dtm.QryConceptos,
                                      &dtm.QryNmEntidARP, &dtm.QryConce, &dtm.QryNmPainc})
        catalogue->Close();
    // An exception from one of these ends the company change at that point, unlike the diagnosis
    // catalogue below, whose failure is caught.
    for (QClientDataSet* catalogue :
         {&dtm.QryNmParco, &dtm.QryNmDiasn, &dtm.QryNmNoved, &dtm.QryNmAusen, &dtm.QryNmBenes,
          &dtm.QryNmGprot, &dtm.QryGnCalen, &dtm.QryNmEparc, &dtm.QryNmParss, &dtm.QryNmPocof})
        ReabrirConEmpresa(*catalogue);

    dtm.gBoFlujo = TDatosSesion::instance().gStCondicion.contains(QLatin1String("COD_FLUJ="));
    dtm.GenerarSQLConceptos(::gStCodUsua);
    ArmarSQLConceptos();
    // The diagnosis catalogue is optional: if it can't be opened, only its picker is disabled and
    // the change goes on.
    try {
        ReabrirConEmpresa(dtm.QrySoCodia);
    } catch (...) {
        VPFieldcod_diar->setEnabled(false);
    }
    const platform::Field* vacation = dtm.QryNmParco.FindField(QStringLiteral("cod_vact"));
    // 0 stands for no code, whether the field is absent or null.
    dtm.gSmCodVact = vacation == nullptr || vacation->IsNull() ? 0 : qint16(vacation->AsInteger());

    // sibling-program links: one target line per program
    QVariant programs = QVariantList{siblingPrograms()};
    // Company and user type are joined without a space: user ANA, auxiliary X1, company 5 and type
    // D give "ANA X1 5D".
    const QString credentials =
        ::gStCodUsua + QLatin1Char(' ') + ::gStUsuaAux + QLatin1Char(' ') + ::gStCodEmpr + ::gStTipUsua;
    // This variable goes in holding the tag, and its first item is read back after the call as the
    // answer.
    QVariant out = QVariantList{ModuleApplication::instance().tag()};
    DCOMCnction().AppServer().BuscarPathProgramaArreglo(programs, credentials, ::gStTipUsua, ::gStCodUsua,
                                                        out);
    const QString answer = out.toList().value(0).toString();
    // Cleared before the answer is looked at, so an empty one leaves no targets of the previous
    // company behind.
    linkTargets_.clear();
    if (!answer.isEmpty()) {
        // The pair \r\n is tried first, so it counts as one break. Tried singly, it would add an
        // empty line and shift the targets after it; blank lines are kept for the same reason.
        for (const QString& line : answer.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            linkTargets_ << line;
    }
    linkLabels();

    const qint16 company = qint16(::gStCodEmpr.toInt());
    AbrirConsultaParametros(dtm.QryNmPainc, {company});
    // The entity picker reads pai_empr from this query and reopens it only when closed, so it must
    // be refreshed here or that picker would go on using the previous company's country.
    AbrirConsultaParametros(dtm.Qry_GnEmpre, {company});
    DBChckBxdes_di31->setChecked(false);
    DBChckBxdes_di31->setEnabled(false);
    LeerVariablesGlobales();
}

void TfrmNmIncap::LeerVariablesGlobales() {
    // Both modes go back to N and 0 before reading, so a missing row, an unusable value or a
    // failed query leaves these defaults.
    TDtmNmIncap& dtm = *dtm_;
    dtm.gStValQorb = QStringLiteral("N");
    dtm.gInDiaCont = 0;
    // Uses the shared scratch query, so the value is copied out before the next read replaces the
    // statement. An invalid QVariant means that no row was found.
    const auto read = [&dtm](const QString& variable) -> QVariant {
        QClientDataSet& q = dtm.QryTemporal;
        q.Close();
        q.setCommandText(QString::fromLatin1(kGlobalVariable));
        q.Params().ParamByName(QStringLiteral("PCODVARI")).setDataType(platform::FieldType::String);
        q.Params().ParamByName(QStringLiteral("PCODVARI")).setValue(variable);
        q.Params().ParamByName(QStringLiteral("PPAIVARI")).setDataType(platform::FieldType::SmallInt);
        q.Params().ParamByName(QStringLiteral("PPAIVARI")).setValue(dtm.gSmPaiEmpr);
        q.Params().ParamByName(QStringLiteral("PCODEMPR")).setDataType(platform::FieldType::SmallInt);
        q.Params().ParamByName(QStringLiteral("PCODEMPR")).setValue(ModuleApplication::instance().tag());
        q.Open();
        if (q.IsEmpty())
            return {};
        // The first row wins. A row for the company's group and every country sorts as (0, 1),
        // ahead of one for every company and this country at (1, 0).
        q.First();
        return q.FieldByName(QStringLiteral("VAL_VARI")).Value();
    };
    const QVariant organisation = read(QStringLiteral("V0000017"));
    // Only a capital S counts, with blanks around it ignored; "s" leaves N.
    if (organisation.isValid() && organisation.toString().trimmed() == QLatin1String("S"))
        dtm.gStValQorb = QStringLiteral("S");
    const QVariant continuity = read(QStringLiteral("V0000019"));
    bool number = false;
    const int days = continuity.toString().trimmed().toInt(&number);
    // "30" gives 30, while "0", "-5", "abc" or a missing row keep 0.
    if (number && days > 0)
        dtm.gInDiaCont = days;
}

void TfrmNmIncap::ArmarSQLConceptos() {
    // Builds the list in the member itself, so it stays available after the call. User type D gets
    // every concept that has an nm_painc row; other users only those also assigned to them in
    // nm_uconc.
    QStringList& sql = conceptPickerSql_;
    sql.clear();
    sql << QStringLiteral("select a.cod_conc,a.nom_conc, b.tip_inca ");
    if (::gStTipUsua == QLatin1String("D")) {
        sql << QStringLiteral("from   nm_conce a, nm_painc b  ")
            << QStringLiteral("where  a.cod_empr = b.cod_empr ")
            << QStringLiteral("and    a.cod_conc = b.cod_conc ");
    } else {
        const QString user = platform::sqlQuoted(::gStCodUsua);
        sql << QStringLiteral("from   nm_conce a, nm_painc b, nm_uconc  c ")
            << QStringLiteral("where  a.cod_empr = b.cod_empr ")
            << QStringLiteral("and    a.cod_conc = b.cod_conc ")
            << QStringLiteral("and    a.cod_empr = c.cod_empr ")
            << QStringLiteral("and    a.cod_conc = c.cod_conc ")
            << QStringLiteral("and    c.cod_usua = %1 ").arg(user);
    }
    // Company 0 adds no filter, so concepts of every company are listed.
    if (::gStCodEmpr != QLatin1String("0"))
        sql << QStringLiteral("and a.cod_empr = ") + QString::number(::gStCodEmpr.toInt());
    VPFldCod_conc->setProperty("SQL", sql);
}
