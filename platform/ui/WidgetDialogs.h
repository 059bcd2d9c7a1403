// The dialog seam of the running program: real Qt message boxes and file dialogs.
//
// Rules of use: the default seam; needs a QApplication. Modal, parented to the active window. A "\r"
// in a text becomes a line break.
#pragma once

#include "platform/ui/DialogSeam.h"

namespace platform {

class WidgetDialogs : public DialogSeam {
protected:
    TModalResult doShowMessage(const DialogRequest& request) override;
    std::optional<QString> doShowFileDialog(const DialogRequest& request) override;
};

} // namespace platform
