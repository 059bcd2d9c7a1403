// The one seam the report engine's print dialogs pass through: the print preview, the printer
// choice and the page set-up, so tests can answer them while the program shows Qt's dialogs
// (WidgetPrintSeam).
//
// Rules of use: never open QPrintPreviewDialog, QPrintDialog or QPageSetupDialog directly; ReportOutput
// calls the seam in place. install() puts a seam in place (not owned) and returns the one it
// replaces (nullptr when that was the default); installing nullptr restores the widget dialogs.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace platform {

class PrintSeam {
public:
    //! draw(printer): draws the report on the printer the preview hands over.
    using DrawFunction = std::function<void(QPrinter& printer)>;
    //! save(): the preview's save command (asks for a file and a format, writes the report there).
    using SaveFunction = std::function<void()>;

    virtual ~PrintSeam() = default;

    //! The seam in place (the widget dialogs unless one was installed).
    static PrintSeam& current();
    //! Puts seam in place (not owned; nullptr: the widget dialogs); returns the previous one.
    static PrintSeam* install(PrintSeam* seam);

    //! True when the system has at least one printer.
    virtual bool hasPrinter() = 0;
    //! Shows the print preview of draw on printer (modal) until the user closes it; save (may be
    //! empty) is the preview's save command. An error raised by draw or save leaves preview().
    virtual void preview(QPrinter& printer, const DrawFunction& draw, const SaveFunction& save,
                         QWidget* parent) = 0;
    //! Lets the user choose printer and copies; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
    //! Lets the user change paper, orientation and margins; false when cancelled.
    virtual bool pageSetup(QPrinter& printer, QWidget* parent) = 0;
};

} // namespace platform
