/*
 * Prepares a master report and, depending on Modo, previews or prints it. ConfigurarReporte()
 * connects the report's two queries to the provider, fills the header labels, lets setAudit()
 * choose the dataset and audit columns, and opens the company data for the number from
 * companyToPrint(). The providers must be set first, because companyToPrint() may open QryTemp.
 */
#include "windows/report/ConfigurarReporte.h"

#include "core/ModuleApplication.h"
#include "platform/data/Field.h"
#include "windows/report/ReportMessages.h"
#include "windows/report/TRptReporteMaestro.h"

namespace {

const QString kProviderTemporal = QStringLiteral("DtsPTemporal");
const QString kEmpresaDefecto = QStringLiteral(" SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ");
const QString kEmpresaSql =
    QStringLiteral(" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ");

void setAudit(TRptReporteMaestro& Reporte, platform::DataSet* DataSet, bool Auditoria) {
    // Without audit the labels are emptied and the fields disabled, so the three columns print
    // nothing.
    if (!Auditoria) {
        Reporte.QRLblACT_USUA->text.clear();
        Reporte.QRLblACT_HORA->text.clear();
        Reporte.QRLblACT_ESTA->text.clear();
        Reporte.QRDBTxtACT_USUA->enabled = false;
        Reporte.QRDBTxtACT_HORA->enabled = false;
        Reporte.QRDBTxtACT_ESTA->enabled = false;
        // the report keeps the dataset it was built with; one without any takes the caller's
        if (!Reporte.QCKReporte.dataSet())
            Reporte.QCKReporte.setDataSet(DataSet);
        return;
    }
    // With audit the caller's dataset replaces whatever the report had, since the ACT_ fields are
    // read from it.
    Reporte.QCKReporte.setDataSet(DataSet);
    Reporte.QRLblACT_USUA->text = QStringLiteral("Usuario");
    Reporte.QRLblACT_HORA->text = QStringLiteral("Hora");
    Reporte.QRLblACT_ESTA->text = QStringLiteral("Op.");
    Reporte.QRDBTxtACT_ESTA->fieldName = QStringLiteral("ACT_ESTA");
    Reporte.QRDBTxtACT_HORA->fieldName = QStringLiteral("ACT_HORA");
    Reporte.QRDBTxtACT_USUA->fieldName = QStringLiteral("ACT_USUA");
    Reporte.QRDBTxtACT_USUA->enabled = true;
    Reporte.QRDBTxtACT_HORA->enabled = true;
    Reporte.QRDBTxtACT_ESTA->enabled = true;
}

int companyToPrint(TRptReporteMaestro& Reporte) {
    // A nonzero application tag is taken as the company and saves the query. Otherwise the first
    // row marked EMP_DEFA = 'S' decides; no row or a null code gives 0.
    const int tag = ModuleApplication::instance().tag();
    if (tag != 0)
        return tag;
    QClientDataSet& query = Reporte.QryTemp;
    query.Close();
    query.setCommandText(kEmpresaDefecto);
    query.Open();
    int company = 0;
    if (!query.IsEmpty()) {
        platform::Field& code = query.FieldByName(QStringLiteral("COD_EMPR"));
        if (!code.IsNull())
            company = code.AsInteger();
    }
    query.Close();
    return company;
}

} // namespace

void ConfigurarReporte(platform::IProvider* RemoteServer, TRptReporteMaestro& Reporte,
                       platform::DataSet* DataSet, const QString& Usuario, const QString& Programa,
                       bool Auditoria, const QString& Modo) {
    Reporte.QryEmpresa.setProvider(RemoteServer);
    Reporte.QryEmpresa.setProviderName(kProviderTemporal);
    Reporte.QryTemp.setProvider(RemoteServer);
    Reporte.QryTemp.setProviderName(kProviderTemporal);

    Reporte.QRLblForFecha->text = reportmsg::formatoFechaCorta();
    Reporte.QRLblNomUsua->text = Usuario;
    Reporte.QRLblNomProg->text = Programa;

    setAudit(Reporte, DataSet, Auditoria);

    const int company = companyToPrint(Reporte);
    Reporte.QryEmpresa.Close();
    Reporte.QryEmpresa.setCommandText(kEmpresaSql);
    // The parameter is looked up by the name used in kEmpresaSql, so the command text is set
    // before it and the query opened after it.
    Reporte.QryEmpresa.Params().ParamByName(QStringLiteral("CODEMPR")).setAsInteger(company);
    Reporte.QryEmpresa.Open();

    // P previews, R and B both print, and any other value, lower case included, leaves the report
    // configured without output.
    if (Modo == QLatin1String("P"))
        Reporte.Preview();
    else if (Modo == QLatin1String("R") || Modo == QLatin1String("B"))
        Reporte.Print();
}
