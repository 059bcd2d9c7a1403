// The one seam every message box, question and file dialog of the module passes through, so tests can
// script the answers (ScriptedDialogs) while the program shows real Qt dialogs (WidgetDialogs).
//
// Rules of use: never call QMessageBox or QFileDialog directly; use the helpers of Dialogs.h, which
// reach DialogSeam::current(). install() puts a seam in place (not owned) and returns the one it
// replaces; installing nullptr restores the widget dialogs. Subclasses fill the two protected hooks;
// the public calls fill the default caption and check that a message answer is one of its buttons.
#pragma once

#include "platform/ui/DialogRequest.h"

#include <optional>

namespace platform {

class DialogSeam {
public:
    virtual ~DialogSeam() = default;

    //! The seam in place (the widget dialogs unless one was installed).
    static DialogSeam& current();
    //! Puts seam in place (not owned; nullptr: the widget dialogs) and returns the previous one (nullptr
    //! when that was the default).
    static DialogSeam* install(DialogSeam* seam);

    //! Shows a message or question and returns the answer (one of the request's buttons; mrCancel,
    //! mrNo or mrOk, in that order of preference, when the dialog was closed without an answer).
    TModalResult showMessage(DialogRequest request);
    //! Shows an open or save dialog; the chosen path, or nullopt when cancelled.
    std::optional<QString> showFileDialog(DialogRequest request);

    //! The caption used when a request has none (the application's display name).
    static QString defaultCaption();

protected:
    //! Shows the message; request.caption is already filled.
    virtual TModalResult doShowMessage(const DialogRequest& request) = 0;
    //! Shows the file dialog; request.caption is already filled.
    virtual std::optional<QString> doShowFileDialog(const DialogRequest& request) = 0;
};

} // namespace platform
