/*
 * Takes a report to a preview, a printer or a file, and turns a failed rendering into an
 * exception. Printing, PDF saving and the preview's drawing meet in renderOn, which renders on a
 * prepared QPrinter; text, HTML and CSV go through ReportExport instead. The report's page layout
 * is applied to each new printer before a dialog or the rendering sees it. A cancelled dialog
 * gives a default RenderResult or false, not an error.
 */
#include "platform/report/ReportOutput.h"

#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/report/Messages.h"
#include "platform/report/PrintSeam.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace platform {

namespace {

// One process-wide value, handed out by reference so that the setter can assign through it. It has
// no locking.
int& threshold() {
    static int rows = 500;
    return rows;
}

// A progress box for the rendering of report, or none (short listings, offscreen runs).
class ProgressBox {
public:
    ProgressBox(const BandReport& report, QWidget* parent) {
        const DataSet* data = report.dataSet();
        const int rows = data && data->Active() ? data->rowCount() : 0;
        // The limit itself still counts as short: with 500, a listing of 500 rows shows no box and
        // one of 501 does. dialog_ then stays null, which callback() checks.
        if (rows <= threshold() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        dialog_ =
            std::make_unique<QProgressDialog>(reportmsg::preparing(), reportmsg::cancel(), 0, rows, parent);
        dialog_->setWindowTitle(reportmsg::preparing());
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(300);
    }

    BandReport::ProgressCallback callback() {
        if (!dialog_)
            return {};
        // The function captures this, so the box must outlive the rendering that calls it. For a
        // modal dialog setValue also processes pending events, which is how a click on Cancel gets
        // noticed; the answer false then reports the cancellation to the renderer.
        return [this](int done, int total) {
            dialog_->setMaximum(total);
            dialog_->setValue(done);
            dialog_->setLabelText(reportmsg::progress(done, total));
            return !dialog_->wasCanceled();
        };
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

RenderResult renderOn(BandReport& report, QPrinter& printer, QWidget* parent) {
    ProgressBox progress(report, parent);
    RenderResult result = report.render(printer, progress.callback());
    // The message names the output file, or the printer when no file name is set.
    if (!result.error.isEmpty())
        throw Exception(reportmsg::cannotWrite(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                                  : printer.outputFileName()),
                        result.error);
    return result;
}

bool hasRows(BandReport& report) {
    DataSet* data = report.dataSet();
    // A report that prints when empty passes even without a dataset; otherwise an open dataset
    // with at least one row is needed.
    return report.printIfEmpty() || (data && data->Active() && data->rowCount() > 0);
}

} // namespace

int ReportOutput::progressThreshold() {
    return threshold();
}

void ReportOutput::setProgressThreshold(int rows) {
    threshold() = rows;
}

void ReportOutput::preview(BandReport& report, QWidget* parent) {
    if (!hasRows(report))
        return;
    QPrinter printer(QPrinter::HighResolution);
    report.applyPageLayout(printer);
    // Both functions hold the report by reference, so the seam must not keep them beyond this
    // call. Their results are dropped, but a failure still gets out as the exception thrown
    // inside.
    PrintSeam::current().preview(
        printer, [&report, parent](QPrinter& target) { (void)renderOn(report, target, parent); },
        [&report, parent]() { (void)saveAsked(report, parent); }, parent);
}

RenderResult ReportOutput::print(BandReport& report, QWidget* parent) {
    if (!hasRows(report))
        return {};
    PrintSeam& seam = PrintSeam::current();
    // This check comes first because the fallback needs no printer choice: it asks for a file name
    // and ends in saveToPdf.
    if (!seam.hasPrinter()) {
        informationMessage(reportmsg::noPrinter());
        return saveToPdfAsked(report, parent);
    }
    QPrinter printer(QPrinter::HighResolution);
    report.applyPageLayout(printer);
    if (!seam.choosePrinter(printer, parent))
        return {};
    return renderOn(report, printer, parent);
}

RenderResult ReportOutput::saveToPdf(BandReport& report, const QString& path, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    report.applyPageLayout(printer);
    return renderOn(report, printer, parent);
}

RenderResult ReportOutput::saveToPdfAsked(BandReport& report, QWidget* parent) {
    const std::optional<QString> path =
        saveFileDialog(reportmsg::savePdfCaption(), {}, {reportmsg::pdfFilter()}, QStringLiteral("pdf"));
    if (!path)
        return {};
    return saveToPdf(report, *path, parent);
}

RenderResult ReportOutput::saveAsked(BandReport& report, QWidget* parent) {
    const std::optional<QString> path =
        saveFileDialog(reportmsg::saveReport(), {}, ReportExport::filters(), QStringLiteral("pdf"));
    if (!path)
        return {};
    // The extension of the returned path decides the format; the filter line picked in the dialog
    // is not passed on here.
    const ExportFormat format = ReportExport::formatOf(*path);
    if (format == ExportFormat::Pdf)
        return saveToPdf(report, *path, parent);
    ProgressBox progress(report, parent);
    RenderResult result = ReportExport::write(report, *path, format, progress.callback());
    // ReportExport reports failure in its result, so it is raised here just as renderOn does for
    // printers.
    if (!result.error.isEmpty())
        throw Exception(reportmsg::cannotWrite(*path), result.error);
    return result;
}

bool ReportOutput::pageSetup(BandReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    report.applyPageLayout(printer);
    if (!PrintSeam::current().pageSetup(printer, parent))
        return false;
    // The dialog worked on a temporary printer, so the report changes only at this point, after
    // acceptance.
    report.setPageLayout(printer.pageLayout());
    return true;
}

} // namespace platform
