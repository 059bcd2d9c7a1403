/*
 * Builds the older incapacity listing on the shared page frame: the constructor binds the dataset,
 * makes the heading band taller, lays out the columns, moves the audit block level with their
 * headings and adds the employee group header. While the report runs, the detail handler fills the
 * one column that has no field, from the tip_inca code of the current row. It uses a pointer
 * looked up during construction, so the layout must come before the lookup.
 */
#include "windows/report/TRptNmIncap.h"

#include "windows/report/ListingColumns.h"
#include "windows/report/ReportMessages.h"

using platform::ReportBand;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
const QString kDate = QStringLiteral("dd/MM/yyyy");
const QString kMoney = QStringLiteral("#,##0.00");

// The widths add up to 202 mm. On landscape letter paper with 10 mm margins the audit block starts
// at about 214 mm, which leaves some 12 mm for wider or extra columns. QRLabel20 has no field name
// and so becomes a label.
std::vector<ListingColumn> columns() {
    return {
        {QStringLiteral("QRDBTxtNUM_RESO"),
         QStringLiteral("num_reso"),
         22,
         kLeft,
         {},
         QStringLiteral("RESOLUCION "),
         {}},
        {QStringLiteral("QRDBTxtFEC_DESD"),
         QStringLiteral("fec_desd"),
         17,
         kLeft,
         kDate,
         QStringLiteral("FECHA  DESDE   "),
         {}},
        {QStringLiteral("QRDBTxtFEC_HAST"),
         QStringLiteral("fec_hast"),
         17,
         kLeft,
         kDate,
         QStringLiteral("FECHA HASTA   "),
         {}},
        {QStringLiteral("QRDBTxtFEC_INIC"),
         QStringLiteral("fec_inic"),
         17,
         kLeft,
         kDate,
         QStringLiteral("INICIO"),
         {}},
        {QStringLiteral("QRDBTxtNUM_DIAS"),
         QStringLiteral("num_dias"),
         11,
         kRight,
         {},
         QStringLiteral("DIAS"),
         {}},
        {QStringLiteral("QRDBTxtBAS_LIQU"), QStringLiteral("bas_liqu"), 24, kRight, kMoney,
         QStringLiteral("BASE  "), QStringLiteral("LIQUIDACION  ")},
        {QStringLiteral("QRDBTxtVAL_INCA"), QStringLiteral("val_inca"), 22, kRight, kMoney,
         QStringLiteral("VALOR "), QStringLiteral("INCAPACIDAD")},
        {QStringLiteral("QRLabel20"),
         {},
         22,
         kLeft,
         {},
         QStringLiteral("  TIPO"),
         QStringLiteral("  INCAPACIDAD")},
        {QStringLiteral("QRDBTxtNUM_RADI"),
         QStringLiteral("num_radi"),
         20,
         kRight,
         {},
         QStringLiteral("No RADICACION"),
         {}},
        {QStringLiteral("QRDBTxtIND_PAGO"),
         QStringLiteral("ind_pago"),
         12,
         kCentre,
         {},
         QStringLiteral("AFECTA "),
         QStringLiteral("PAGOS ")},
        {QStringLiteral("QRDBTxtCOD_DIAR"),
         QStringLiteral("COD_DIAR"),
         18,
         kLeft,
         {},
         QStringLiteral("CODIGO"),
         QStringLiteral("DIAGNOSTICO")},
    };
}

} // namespace

TRptNmIncap::TRptNmIncap(platform::DataSet* dataSet, QObject* owner)
    : TRptReporteMaestro(QPageLayout::Landscape, owner) {
    setObjectName(QStringLiteral("RptNmIncap"));
    QCKReporte.setDataSet(dataSet);
    QCKReporte.setRowOrderField(QStringLiteral("cod_empl"));
    const double width = pageWidthMm();

    // Replaces the master's 8 mm: the employee headings take 1 to 5, the column headings 6.5 to
    // 14.5, and the lower line moves from 7 to 15.
    ColumnHeaderBand1->setHeightMm(16);
    ColumnHeaderBand1->addLabel(QStringLiteral("QRLblIdentificacion"), QStringLiteral("IDENTIFICACION"),
                                {0, 1, 28, 4}, headingFont());
    ColumnHeaderBand1->addLabel(QStringLiteral("QRLblNombres"), QStringLiteral("NOMBRES Y APELLIDOS"),
                                {30, 1, 60, 4}, headingFont());
    ColumnHeaderBand1->addLine(QStringLiteral("QRShpGrupo"), {0, 5, auditLeftMm() - 2, 1}, 0.15);
    ListingColumn::layOut(columns(), *DetailBand1, *ColumnHeaderBand1, 6.5, detailFont(), headingFont());
    QRShpLineaInferior->rectMm = {0, 15, width, 1};
    // 10.5 is 6.5 plus the 4 mm of a first heading line, so the audit headings start level with
    // the second lines.
    placeAuditColumns(10.5);

    QRLabel20 = DetailBand1->findElement(QStringLiteral("QRLabel20"));
    QRGroup1 = &ListingColumn::addEmployeeGroup(QCKReporte, width);
    DetailBand1->BeforePrint = [this](ReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); };
}

void TRptNmIncap::DetailBand1BeforePrint(ReportBand&, bool&) {
    QRLabel20->text.clear();
    // One label serves all rows, so it is set for each: ATR prints ACCIDENTE, an unlisted code
    // prints blank.
    QRLabel20->text = reportmsg::tipoIncapacidad(QCKReporte.rowValue(QStringLiteral("tip_inca")).toString());
}
