// The print seam of the running program: Qt's print preview, print and page set-up dialogs.
//
// Rules of use: the default seam (PrintSeam::current() when none is installed); modal, on the
// user-interface thread. The preview's toolbar gains a save action (the caller's save function,
// whose file dialog goes through the platform's dialog seam, Dialogs.h). An error raised while the preview
// draws closes it and leaves preview() once the dialog is gone (never through Qt's event loop).
#pragma once

#include "platform/report/PrintSeam.h"

namespace platform {

class WidgetPrintSeam : public PrintSeam {
public:
    //! True when Qt knows at least one printer.
    bool hasPrinter() override;
    //! QPrintPreviewDialog over draw, fitted to the window, with a save action running save.
    void preview(QPrinter& printer, const DrawFunction& draw, const SaveFunction& save,
                 QWidget* parent) override;
    //! QPrintDialog.
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    //! QPageSetupDialog.
    bool pageSetup(QPrinter& printer, QWidget* parent) override;
};

} // namespace platform
