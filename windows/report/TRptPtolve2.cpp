/*
 * Builds the incapacity listing with employee totals on the shared page frame, then fills its
 * calculated texts while the report runs. The constructor lays out columns, group header and group
 * footer, and connects one handler to each of the three bands. For an employee the header handler
 * clears gExValEmpl, the detail handler adds the days of each row and the footer handler prints
 * the sum, so the total depends on the bands running in that order. The type and substitution
 * labels have no field behind them and are set row by row.
 */
#include "windows/report/TRptPtolve2.h"

#include "platform/report/ReportFormat.h"
#include "windows/report/ListingColumns.h"
#include "windows/report/ReportMessages.h"

using platform::ReportBand;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
const QString kDate = QStringLiteral("dd/MM/yyyy");
const QString kMoney = QStringLiteral("#,##0.00");

// The widths add up to 211 mm, while the audit block starts at about 214 mm on landscape letter
// paper with 10 mm margins, so a new or wider column has to take its room from another. The names
// QRLabel20, QRLbSusPatr and QRDBTxtNUM_IREC are searched for in the constructor and must stay the
// same in both places.
std::vector<ListingColumn> columns() {
    return {
        {QStringLiteral("QRDBTxtFEC_DESD"),
         QStringLiteral("fec_desd"),
         15,
         Qt::AlignLeft | Qt::AlignVCenter,
         kDate,
         QStringLiteral("FECHA  DESDE   "),
         {}},
        {QStringLiteral("QRDBTxtFEC_HAST"),
         QStringLiteral("fec_hast"),
         15,
         Qt::AlignLeft | Qt::AlignVCenter,
         kDate,
         QStringLiteral("FECHA HASTA   "),
         {}},
        {QStringLiteral("QRDBTxtFEC_INIC"),
         QStringLiteral("fec_inic"),
         15,
         Qt::AlignLeft | Qt::AlignVCenter,
         kDate,
         QStringLiteral("INICIO"),
         {}},
        {QStringLiteral("QRDBTxtNUM_DIAS"),
         QStringLiteral("num_dias"),
         9,
         kRight,
         {},
         QStringLiteral("DIAS"),
         {}},
        {QStringLiteral("QRDBTxtBAS_LIQU"), QStringLiteral("bas_liqu"), 21, kRight, kMoney,
         QStringLiteral("BASE  "), QStringLiteral("LIQUIDACION  ")},
        {QStringLiteral("QRDBTxtVAL_INCA"), QStringLiteral("val_inca"), 20, kRight, kMoney,
         QStringLiteral("VALOR "), QStringLiteral("INCAPACIDAD")},
        {QStringLiteral("QRLabel20"),
         {},
         19,
         Qt::AlignLeft | Qt::AlignVCenter,
         {},
         QStringLiteral("  TIPO"),
         QStringLiteral("  INCAPACIDAD")},
        {QStringLiteral("QRDBTxtIND_PAGO"),
         QStringLiteral("ind_pago"),
         10,
         kCentre,
         {},
         QStringLiteral("AFECTA "),
         QStringLiteral("PAGOS ")},
        {QStringLiteral("QRDBTxtNUM_RESO"),
         QStringLiteral("num_reso"),
         18,
         Qt::AlignLeft | Qt::AlignVCenter,
         {},
         QStringLiteral("NRO."),
         QStringLiteral("INCAPACIDAD")},
        {QStringLiteral("QRDBTxtNUM_RADI"),
         QStringLiteral("num_radi"),
         15,
         kRight,
         {},
         QStringLiteral("NRO"),
         QStringLiteral("RADICACION")},
        {QStringLiteral("QRDBTxtFEC_RADI"), QStringLiteral("fec_radi"), 16, kCentre, kDate,
         QStringLiteral("FECHA"), QStringLiteral("RADICACION")},
        {QStringLiteral("QRDBTxtCOD_DIAR"),
         QStringLiteral("COD_DIAR"),
         17,
         Qt::AlignLeft | Qt::AlignVCenter,
         {},
         QStringLiteral("CODIGO"),
         QStringLiteral("DIAGNOSTICO")},
        // the reclassification number sits where the substitution headings are
        {QStringLiteral("QRDBTxtNUM_IREC"),
         QStringLiteral("NUM_IREC"),
         14,
         kCentre,
         {},
         QStringLiteral("SUST."),
         QStringLiteral("PATR.")},
        {QStringLiteral("QRLbSusPatr"), {}, 7, kCentre, {}, {}, {}},
    };
}

} // namespace

TRptPtolve2::TRptPtolve2(platform::DataSet* dataSet, QObject* owner)
    : TRptReporteMaestro(QPageLayout::Landscape, owner) {
    setObjectName(QStringLiteral("RptPtolve2"));
    QCKReporte.setDataSet(dataSet);
    // Keeps the rows of an employee together; otherwise the group would break, and the total
    // restart, in the middle of an employee.
    QCKReporte.setRowOrderField(QStringLiteral("cod_empl"));
    const double width = pageWidthMm();

    // column headings: identification and names above the group line, then two lines per column
    ColumnHeaderBand1->setHeightMm(16);
    ColumnHeaderBand1->addLabel(QStringLiteral("QRLblIdentificacion"), QStringLiteral("IDENTIFICACION"),
                                {0, 1, 28, 4}, headingFont());
    ColumnHeaderBand1->addLabel(QStringLiteral("QRLblNombres"), QStringLiteral("NOMBRES Y APELLIDOS"),
                                {30, 1, 60, 4}, headingFont());
    ColumnHeaderBand1->addLine(QStringLiteral("QRShpGrupo"), {0, 5, auditLeftMm() - 2, 1}, 0.15);
    ListingColumn::layOut(columns(), *DetailBand1, *ColumnHeaderBand1, 6.5, detailFont(), headingFont());
    // Finds the left edge of the NUM_IREC column by adding the widths before it: 190 mm with the
    // present list. A change to an earlier column therefore moves the two labels below along with
    // it.
    double reclassLeft = 0;
    for (const ListingColumn& column : columns()) {
        if (column.element == QLatin1String("QRDBTxtNUM_IREC"))
            break;
        reclassLeft += column.widthMm;
    }
    // This label and the next start switched off. They have the same rectangles as the SUST. and
    // PATR. headings, so switching them on means switching those off. Their width of 14 repeats
    // the width of the NUM_IREC column.
    ColumnHeaderBand1
        ->addLabel(QStringLiteral("QRLblIncap"), QStringLiteral("INCAP."), {reclassLeft, 6.5, 14, 4},
                   headingFont(), Qt::AlignHCenter | Qt::AlignVCenter)
        .enabled = false;
    ColumnHeaderBand1
        ->addLabel(QStringLiteral("QRLblReclasif"), QStringLiteral("RECLASIF."), {reclassLeft, 10.5, 14, 4},
                   headingFont(), Qt::AlignHCenter | Qt::AlignVCenter)
        .enabled = false;
    QRShpLineaInferior->rectMm = {0, 15, width, 1};
    placeAuditColumns(10.5);

    // Both labels were created by layOut under these names, so the lookup has to follow it; the
    // detail handler uses the pointers without a check.
    QRLabel20 = DetailBand1->findElement(QStringLiteral("QRLabel20"));
    QRLbSusPatr = DetailBand1->findElement(QStringLiteral("QRLbSusPatr"));

    QRGroup1 = &ListingColumn::addEmployeeGroup(QCKReporte, width);
    QRBndFooter = &QCKReporte.addBand(QStringLiteral("QRBndFooter"), platform::BandKind::GroupFooter, 6);
    QRBndFooter->addLabel(QStringLiteral("QRLblTotalEmpleado"), QStringLiteral("Total Empleado:"),
                          {16, 0.5, 32, 5}, platform::ReportFont{.pointSize = 7, .bold = true}, kRight);
    QRLblTotEmpl = &QRBndFooter->addLabel(QStringLiteral("QRLblTotEmpl"), {}, {48, 0.5, 10, 5},
                                          platform::ReportFont{.pointSize = 7, .bold = true}, kRight);
    // Ties the total to the employee group, so that it closes the same rows whose header cleared
    // the sum.
    QRGroup1->setFooter(QRBndFooter);

    // The handlers capture this object, which also owns the report that calls them. None of them
    // changes the print flag, so they only prepare texts and the sum.
    QRGroup1->BeforePrint = [this](ReportBand& band, bool& print) { QRGroup1BeforePrint(band, print); };
    DetailBand1->BeforePrint = [this](ReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); };
    QRBndFooter->BeforePrint = [this](ReportBand& band, bool& print) { QRBndFooterBeforePrint(band, print); };
}

void TRptPtolve2::QRGroup1BeforePrint(ReportBand&, bool&) {
    // Clearing here, and not in the footer, also makes a second run start from zero, for example a
    // print after a preview.
    gExValEmpl = 0;
}

void TRptPtolve2::DetailBand1BeforePrint(ReportBand&, bool&) {
    const QVariant dias = QCKReporte.rowValue(QStringLiteral("num_dias"));
    // A null day count adds nothing: rows with 3, null and 5 days give 8.
    if (!dias.isNull())
        gExValEmpl += dias.toDouble();
    QRLabel20->text.clear();
    QRLabel20->text = reportmsg::tipoIncapacidad(QCKReporte.rowValue(QStringLiteral("tip_inca")).toString());
    const QVariant susPatr = QCKReporte.rowValue(QStringLiteral("SUS_PATR"));
    // A null flag goes in as an empty text and prints No, like any value other than S.
    QRLbSusPatr->text = reportmsg::sustitucionPatronal(susPatr.isNull() ? QString() : susPatr.toString());
}

void TRptPtolve2::QRBndFooterBeforePrint(ReportBand&, bool&) {
    // The footer comes after the employee's last detail row, so the sum is complete here.
    QRLblTotEmpl->text = platform::ReportFormat::formatGeneral(gExValEmpl);
}
