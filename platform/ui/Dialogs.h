// The message and file-dialog calls of the module (the framework's ShowMessage, MessageDlg,
// Application.MessageBox, and open/save dialogs), all routed through DialogSeam::current().
//
// Rules of use: call these instead of any Qt dialog. "\r" in a text (the framework's line break) is
// shown as a line break by the widget dialogs and kept as is in the request scripted tests see.
#pragma once

#include "platform/ui/DialogRequest.h"

#include <optional>

namespace platform {

//! Windows MessageBox flags understood by MessageBox().
enum MessageBoxFlag : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
//! Windows MessageBox answers returned by MessageBox().
enum MessageBoxResult { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

//! A plain message with an OK button (the framework's ShowMessage).
void ShowMessage(const QString& text);
//! A message of a type with buttons (the framework's MessageDlg); returns the answer.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
//! A message box with caption and Windows flags (Application.MessageBox); returns IDOK, IDYES, ...
int MessageBox(const QString& text, const QString& caption, unsigned flags);

//! An information message (OK).
void informationMessage(const QString& text, const QString& caption = {});
//! A warning message (OK).
void warningMessage(const QString& text, const QString& caption = {});
//! An error message (OK).
void errorMessage(const QString& text, const QString& caption = {});
//! A yes/no question; true for yes.
bool askYesNo(const QString& text, const QString& caption = {}, TModalResult defaultAnswer = mrYes);
//! An OK/cancel question; true for OK.
bool askOkCancel(const QString& text, const QString& caption = {}, TModalResult defaultAnswer = mrOk);
//! A yes/no/cancel question; mrYes, mrNo or mrCancel.
TModalResult askYesNoCancel(const QString& text, const QString& caption = {},
                            TModalResult defaultAnswer = mrYes);
//! An open-file dialog; the chosen path or nullopt.
std::optional<QString> openFileDialog(const QString& caption, const QString& initialPath = {},
                                      const QStringList& filters = {});
//! A save-file dialog; the chosen path or nullopt.
std::optional<QString> saveFileDialog(const QString& caption, const QString& initialPath = {},
                                      const QStringList& filters = {}, const QString& defaultSuffix = {});

} // namespace platform
