/*
 * Answers print requests from preset fields and logs each call by name, opening no dialog. The
 * constructor and destructor swap the installed seam, so nested instances must be destroyed in
 * reverse order of creation.
 */
#include "platform/report/ScriptedPrintSeam.h"

#include <QPrinter>

namespace platform {

ScriptedPrintSeam::ScriptedPrintSeam() {
    previous_ = PrintSeam::install(this);
}

ScriptedPrintSeam::~ScriptedPrintSeam() {
    PrintSeam::install(previous_);
}

bool ScriptedPrintSeam::hasPrinter() {
    calls_ << QStringLiteral("hasPrinter");
    return printerPresent;
}

void ScriptedPrintSeam::preview(QPrinter& printer, const DrawFunction& draw, const SaveFunction& save,
                                QWidget*) {
    calls_ << QStringLiteral("preview");
    // Copied before the printer is touched, so it shows the layout the caller prepared.
    lastLayout_ = printer.pageLayout();
    if (!previewPdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewPdfPath);
        draw(printer);
    }
    // Saving follows drawing, so an exception from draw leaves before save runs.
    if (saveFromPreview && save)
        save();
}

bool ScriptedPrintSeam::choosePrinter(QPrinter& printer, QWidget*) {
    calls_ << QStringLiteral("choosePrinter");
    lastLayout_ = printer.pageLayout();
    if (!acceptPrinter)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printPdfPath);
    return true;
}

bool ScriptedPrintSeam::pageSetup(QPrinter& printer, QWidget*) {
    calls_ << QStringLiteral("pageSetup");
    lastLayout_ = printer.pageLayout();
    if (!acceptPageSetup)
        return false;
    // An invalid layout stands for a user who accepts without changing anything; the call still
    // answers true.
    if (pageSetupLayout.isValid())
        printer.setPageLayout(pageSetupLayout);
    return true;
}

} // namespace platform
