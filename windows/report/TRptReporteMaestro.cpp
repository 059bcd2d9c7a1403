/*
 * Builds the page frame that the listings share and offers preview, print and page set-up for it.
 * The constructor first fixes paper, orientation and margins, because the build steps take their
 * positions from the printable width, and then adds the bands one after another. It keeps pointers
 * to the elements so that derived listings and callers can move or fill them later. No query is
 * opened here: the company query only receives its text, and the program, user and date format
 * labels start empty.
 */
#include "windows/report/TRptReporteMaestro.h"

#include "platform/report/ReportOutput.h"
#include "windows/report/ReportMessages.h"

#include <QApplication>

using platform::BandKind;
using platform::ReportFont;
using platform::SystemDataKind;

namespace {

constexpr double kAuditUserMm = 14;
constexpr double kAuditTimeMm = 24;
constexpr double kAuditStateMm = 7;
// 14 + 24 + 7 = 45 mm. The block's left edge is worked out from this sum, so a wider audit column
// pushes the block left, towards the listing's own columns.
constexpr double kAuditWidthMm = kAuditUserMm + kAuditTimeMm + kAuditStateMm;

// The three selected columns are the ones the page header elements name, so rename them in both
// places. CODEMPR must have a value before the query is opened.
const QString kEmpresaSql =
    QStringLiteral(" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ");

// Without a parent the dialog belongs to the active window; that may be null too, when no window
// of the application is active.
QWidget* dialogParent(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

TRptReporteMaestro::TRptReporteMaestro(QPageLayout::Orientation orientation, QObject* owner)
    : QObject(owner) {
    QryEmpresa.setName(QStringLiteral("QryEmpresa"));
    QryEmpresa.setCommandText(kEmpresaSql);
    QryTemp.setName(QStringLiteral("QryTemp"));
    // Paper, orientation and margins come before the build calls: letter paper gives a printable
    // width of about 196 mm in portrait and 259 mm in landscape, and elements placed earlier would
    // not follow a change.
    QCKReporte.setPageSize(QPageSize::Letter);
    QCKReporte.setOrientation(orientation);
    QCKReporte.setMarginsMm(QMarginsF(10, 10, 10, 10));
    QCKReporte.setFirstPageHeader(true);
    QCKReporte.setLastPageFooter(true);
    QCKReporte.setPrintIfEmpty(false);
    buildPageHeader();
    // The column header must be built before the detail, because buildDetail ends by placing the
    // audit headings as well as the audit values.
    buildColumnHeader();
    buildDetail();
    buildPageFooter();
    buildSummary();
}

TRptReporteMaestro::~TRptReporteMaestro() = default;

// The columns of the listings are sized in fixed millimetres, so a larger font here needs their
// widths checked again.
ReportFont TRptReporteMaestro::detailFont() {
    return ReportFont{QStringLiteral("Arial"), 6.5, false, false};
}

ReportFont TRptReporteMaestro::headingFont() {
    return ReportFont{QStringLiteral("Arial"), 5.5, true, false};
}

double TRptReporteMaestro::auditLeftMm() const {
    // About 214 mm in landscape and 151 mm in portrait.
    return pageWidthMm() - kAuditWidthMm;
}

void TRptReporteMaestro::buildPageHeader() {
    const double width = pageWidthMm();
    // Leaves 30 mm on the left for the logo and 52 mm on the right for the 50 mm page, date and
    // time block with a 2 mm gap. In portrait the texts run from 30 to about 144 mm and the block
    // starts at about 146 mm.
    const double textWidth = width - 30 - 52;
    PageHeaderBand1 = &QCKReporte.addBand(QStringLiteral("PageHeaderBand1"), BandKind::PageHeader, 26);
    QRDBImgBMP_REPO = &PageHeaderBand1->add(platform::ReportElement{.name = QStringLiteral("QRDBImgBMP_REPO"),
                                                                    .kind = platform::ElementKind::Image,
                                                                    .rectMm = {0, 0, 26, 20},
                                                                    .fieldName = QStringLiteral("BMP_REPO"),
                                                                    .dataSet = &QryEmpresa});
    QRDBTxtNOM_EMPR =
        &PageHeaderBand1->addField(QStringLiteral("QRDBTxtNOM_EMPR"), QStringLiteral("NOM_EMPR"),
                                   {30, 0, textWidth, 7}, ReportFont{.pointSize = 12, .bold = true});
    // The company elements read from QryEmpresa and not from the dataset of the listing, whose
    // rows need not have these columns.
    QRDBTxtNOM_EMPR->dataSet = &QryEmpresa;
    QRLblNIT = &PageHeaderBand1->addLabel(QStringLiteral("QRLblNIT"), QStringLiteral("NIT:"), {30, 7, 9, 5},
                                          ReportFont{.pointSize = 8});
    QRDBTxtNIT_EMPR =
        &PageHeaderBand1->addField(QStringLiteral("QRDBTxtNIT_EMPR"), QStringLiteral("NIT_EMPR"),
                                   {39, 7, 60, 5}, ReportFont{.pointSize = 8, .bold = true});
    QRDBTxtNIT_EMPR->dataSet = &QryEmpresa;
    QRSysDatReportTitle =
        &PageHeaderBand1->addSystemData(QStringLiteral("QRSysDatReportTitle"), SystemDataKind::ReportTitle,
                                        {30, 13, textWidth, 5}, ReportFont{.pointSize = 9, .bold = true});
    QRLblDescripcion =
        &PageHeaderBand1->addLabel(QStringLiteral("QRLblDescripcion"), reportmsg::descripcionInforme(),
                                   {30, 18, textWidth, 5}, ReportFont{.pointSize = 9, .bold = true});
    const double right = width - 50;
    QRSysDatPagina =
        &PageHeaderBand1->addSystemData(QStringLiteral("QRSysDatPagina"), SystemDataKind::PageNumber,
                                        {right, 0, 50, 5}, ReportFont{.pointSize = 8});
    // The text of a system element is the caption in front of its value, as in "Página: 3", hence
    // the space at the end.
    QRSysDatPagina->text = QStringLiteral("Página: ");
    QRSysDatFecha = &PageHeaderBand1->addSystemData(QStringLiteral("QRSysDatFecha"), SystemDataKind::Date,
                                                    {right, 5, 50, 5}, ReportFont{.pointSize = 8});
    QRSysDatFecha->text = QStringLiteral("Fecha: ");
    QRSysDatHora = &PageHeaderBand1->addSystemData(QStringLiteral("QRSysDatHora"), SystemDataKind::Time,
                                                   {right, 10, 50, 5}, ReportFont{.pointSize = 8});
    QRSysDatHora->text = QStringLiteral("Hora: ");
}

void TRptReporteMaestro::buildColumnHeader() {
    const double width = pageWidthMm();
    ColumnHeaderBand1 = &QCKReporte.addBand(QStringLiteral("ColumnHeaderBand1"), BandKind::ColumnHeader, 8);
    QRShpLineaSuperior = &ColumnHeaderBand1->addLine(QStringLiteral("QRShpLineaSuperior"), {0, 0, width, 1});
    // The audit headings get an empty rectangle here; placeAuditColumns sets the real one.
    QRLblACT_USUA = &ColumnHeaderBand1->addLabel(QStringLiteral("QRLblACT_USUA"), QStringLiteral("Usuario"),
                                                 {}, headingFont());
    QRLblACT_HORA = &ColumnHeaderBand1->addLabel(QStringLiteral("QRLblACT_HORA"), QStringLiteral("Hora"), {},
                                                 headingFont());
    QRLblACT_ESTA = &ColumnHeaderBand1->addLabel(QStringLiteral("QRLblACT_ESTA"), QStringLiteral("Op."), {},
                                                 headingFont(), Qt::AlignHCenter | Qt::AlignVCenter);
    QRShpLineaInferior = &ColumnHeaderBand1->addLine(QStringLiteral("QRShpLineaInferior"), {0, 7, width, 1});
}

void TRptReporteMaestro::buildDetail() {
    DetailBand1 = &QCKReporte.addBand(QStringLiteral("DetailBand1"), BandKind::Detail, 4.2);
    // The three audit values start with neither field name nor rectangle. The call at the end of
    // this method places them; the field names are left open.
    QRDBTxtACT_USUA = &DetailBand1->addField(QStringLiteral("QRDBTxtACT_USUA"), {}, {}, detailFont());
    QRDBTxtACT_HORA =
        &DetailBand1->addField(QStringLiteral("QRDBTxtACT_HORA"), {}, {}, detailFont(),
                               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dd/MM/yyyy HH:mm"));
    QRDBTxtACT_ESTA = &DetailBand1->addField(QStringLiteral("QRDBTxtACT_ESTA"), {}, {}, detailFont(),
                                             Qt::AlignHCenter | Qt::AlignVCenter);
    placeAuditColumns(1);
}

// Sets the rectangles of headings and values together, so the two stay in line. It can be called
// again: the master uses 1 for its low heading band, and the listings call it with 10.5 after
// making the band taller. With a left edge of 214.4 the columns start at 214.4, 228.4 and 252.4.
// Only the headings follow headingTopMm; the values stay at the top of the detail band.
void TRptReporteMaestro::placeAuditColumns(double headingTopMm) {
    const double left = auditLeftMm();
    QRLblACT_USUA->rectMm = {left, headingTopMm, kAuditUserMm, 5};
    QRLblACT_HORA->rectMm = {left + kAuditUserMm, headingTopMm, kAuditTimeMm, 5};
    QRLblACT_ESTA->rectMm = {left + kAuditUserMm + kAuditTimeMm, headingTopMm, kAuditStateMm, 5};
    QRDBTxtACT_USUA->rectMm = {left, 0, kAuditUserMm, 4.2};
    QRDBTxtACT_HORA->rectMm = {left + kAuditUserMm, 0, kAuditTimeMm, 4.2};
    QRDBTxtACT_ESTA->rectMm = {left + kAuditUserMm + kAuditTimeMm, 0, kAuditStateMm, 4.2};
}

void TRptReporteMaestro::buildPageFooter() {
    const double width = pageWidthMm();
    const ReportFont small{.pointSize = 7};
    PageFooterBand1 = &QCKReporte.addBand(QStringLiteral("PageFooterBand1"), BandKind::PageFooter, 7);
    PageFooterBand1->setFrame(platform::ReportFrame{.top = true});
    QRLblVelmor = &PageFooterBand1->addLabel(QStringLiteral("QRLblVelmor"), QStringLiteral("Velmor:"),
                                             {0, 1, 12, 5}, small);
    // Starts empty, as do QRLblNomUsua and QRLblForFecha; their texts change from print to print,
    // the captions beside them do not.
    QRLblNomProg = &PageFooterBand1->addLabel(QStringLiteral("QRLblNomProg"), {}, {12, 1, 35, 5}, small);
    QRLblUsuario = &PageFooterBand1->addLabel(QStringLiteral("QRLblUsuario"), QStringLiteral("Usuario:"),
                                              {50, 1, 13, 5}, small);
    QRLblNomUsua = &PageFooterBand1->addLabel(QStringLiteral("QRLblNomUsua"), {}, {63, 1, 35, 5}, small);
    QRLblFFecha = &PageFooterBand1->addLabel(QStringLiteral("QRLblFFecha"), QStringLiteral("Formato Fecha:"),
                                             {100, 1, 22, 5}, small);
    QRLblForFecha = &PageFooterBand1->addLabel(QStringLiteral("QRLblForFecha"), {}, {122, 1, 30, 5}, small);
    // Placed from the right edge, unlike the others: in portrait it starts at about 166 mm, clear
    // of the date format that ends at 152.
    QRBrannoc = &PageFooterBand1->addLabel(QStringLiteral("QRBrannoc"), QStringLiteral("Brannoc"),
                                           {width - 30, 1, 30, 5}, ReportFont{.pointSize = 7, .italic = true},
                                           Qt::AlignRight | Qt::AlignVCenter);
}

void TRptReporteMaestro::buildSummary() {
    SmmBndResumen = &QCKReporte.addBand(QStringLiteral("SmmBndResumen"), BandKind::Summary, 8);
    QRSysDatRegistros =
        &SmmBndResumen->addSystemData(QStringLiteral("QRSysDatRegistros"), SystemDataKind::DetailCount,
                                      {0, 2, 90, 5}, ReportFont{.pointSize = 8, .bold = true});
    // A caption again; the count of detail rows follows it.
    QRSysDatRegistros->text = QStringLiteral("Número de Registros de Detalle: ");
}

void TRptReporteMaestro::Preview(QWidget* parent) {
    platform::ReportOutput::preview(QCKReporte, dialogParent(parent));
}

// Returns nothing, so a caller does not learn here how the print dialog ended.
void TRptReporteMaestro::Print(QWidget* parent) {
    (void)platform::ReportOutput::print(QCKReporte, dialogParent(parent));
}

// Passes on the result of the page set-up; the dialog works on QCKReporte itself, so preview and
// print share its layout.
bool TRptReporteMaestro::PrinterSetupDialog1Execute(QWidget* parent) {
    return platform::ReportOutput::pageSetup(QCKReporte, dialogParent(parent));
}
