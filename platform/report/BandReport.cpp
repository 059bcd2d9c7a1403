/*
 * Keeps the page layout, title, dataset and bands of a report and leaves the drawing to a
 * renderer. Layout and bands are set first, then a render method builds a BandRenderer for that
 * one call, on a paged device or a text sink. The PDF route prepares a printer and then joins the
 * device route.
 */
#include "platform/report/BandReport.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/BandRenderer.h"

#include <QPrinter>

namespace platform {

BandReport::BandReport()
    : pageLayout_(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                  QPageLayout::Millimeter) {}

BandReport::~BandReport() = default;

void BandReport::setPageSize(QPageSize::PageSizeId size) {
    pageLayout_.setPageSize(QPageSize(size));
}

void BandReport::setOrientation(QPageLayout::Orientation orientation) {
    pageLayout_.setOrientation(orientation);
}

void BandReport::setMarginsMm(const QMarginsF& margins) {
    // Units go first so the four numbers are taken as millimetres even after setPageLayout brought
    // in a layout in inches.
    pageLayout_.setUnits(QPageLayout::Millimeter);
    pageLayout_.setMargins(margins);
}

double BandReport::printableWidthMm() const {
    // Letter portrait with the default margins gives 215.9 - 20 = 195.9.
    return pageLayout_.paintRect(QPageLayout::Millimeter).width();
}

void BandReport::applyPageLayout(QPrinter& printer) const {
    printer.setPageLayout(pageLayout_);
    printer.setDocName(title_);
}

ReportBand& BandReport::addBand(const QString& name, BandKind kind, double heightMm) {
    // Each band has its own heap block, so returned references and footer pointers stay valid
    // while the vector grows.
    bands_.push_back(std::make_unique<ReportBand>(name, kind, heightMm));
    return *bands_.back();
}

ReportBand* BandReport::findBand(const QString& name) const {
    for (const auto& band : bands_) {
        if (band->name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
    }
    return nullptr;
}

ReportElement* BandReport::findElement(const QString& name) const {
    for (const auto& band : bands_) {
        if (ReportElement* element = band->findElement(name))
            return element;
    }
    return nullptr;
}

QVariant BandReport::rowValue(const QString& fieldName) const {
    // Row -1 means no detail is printing: the answer is a null value and the field name is not
    // looked up.
    if (!dataSet_ || printedRow_ < 0)
        return QVariant::fromValue(nullptr);
    return dataSet_->valueAtRow(printedRow_, dataSet_->FieldByName(fieldName));
}

RenderResult BandReport::render(QPagedPaintDevice& device, const ProgressCallback& progress) {
    BandRenderer renderer(*this, device);
    return renderer.run(progress);
}

RenderResult BandReport::renderText(ReportTextSink& sink, const ProgressCallback& progress) {
    BandRenderer renderer(*this, sink);
    return renderer.run(progress);
}

RenderResult BandReport::renderToPdf(const QString& path, const ProgressCallback& progress) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("Velmor"));
    applyPageLayout(printer);
    return render(printer, progress);
}

} // namespace platform
