/*
 * Shows Qt's own print dialogs over the caller's printer. Preview is the involved one: its drawing
 * and saving run inside Qt slots, so their exceptions are held until the dialog's loop has ended
 * and then rethrown to the caller.
 */
#include "platform/report/WidgetPrintSeam.h"

#include "platform/report/Messages.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>

#include <exception>

namespace platform {

bool WidgetPrintSeam::hasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void WidgetPrintSeam::preview(QPrinter& printer, const DrawFunction& draw, const SaveFunction& save,
                              QWidget* parent) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(reportmsg::previewCaption());
    // Without a window manager to maximise it the dialog would keep its small default size.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 9 / 10);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (auto* pages = dialog.findChild<QPrintPreviewWidget*>())
        pages->setZoomMode(QPrintPreviewWidget::FitInView);
    // an error of the drawing or saving must not cross Qt's signals: it closes the preview and leaves
    // afterwards
    std::exception_ptr failure;
    // After the first failure further work is skipped, so a repeated paint request cannot replace
    // the stored exception. The close is queued, so it runs from the event loop once the current
    // slot has returned.
    const auto guarded = [&failure, &dialog](const std::function<void()>& work) {
        if (failure)
            return;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    };
    // Qt may ask for painting several times, for instance after a page set-up change, so draw must
    // be repeatable. The captured references are to locals of this frame, which exec() keeps alive
    // while it blocks.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&guarded, &draw](QPrinter* target) { guarded([&]() { draw(*target); }); });
    // The toolbar is looked up among the dialog's children; if none is found, or save is empty,
    // the preview opens without the action.
    if (auto* toolbar = dialog.findChild<QToolBar*>(); toolbar && save) {
        QAction* action = toolbar->addAction(reportmsg::saveReport());
        QObject::connect(action, &QAction::triggered, &dialog, [&guarded, &save]() { guarded(save); });
    }
    dialog.exec();
    // Here no slot is running any more, so the exception can travel up normally.
    if (failure)
        std::rethrow_exception(failure);
}

// The dialog writes the user's choices into the caller's printer, which is then ready to render on
// when this answers true.
bool WidgetPrintSeam::choosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetPrintSeam::pageSetup(QPrinter& printer, QWidget* parent) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace platform
