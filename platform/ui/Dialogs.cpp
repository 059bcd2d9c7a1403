/*
 * Turns plain calls into a DialogRequest and hands it to the current seam, looked up on each call
 * so that a newly installed one takes effect at once. The message functions share one builder and
 * the file functions another; the wrappers choose type, buttons and default answer, and some
 * reduce the answer to a bool.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/DialogSeam.h"

namespace platform {

namespace {

// An empty caption is left for the seam to fill, and mrNone as the default means the first button.
TModalResult message(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons,
                     TModalResult defaultButton = mrNone) {
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.type = type;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return DialogSeam::current().showMessage(r);
}

std::optional<QString> fileDialog(DialogKind kind, const QString& caption, const QString& initialPath,
                                  const QStringList& filters, const QString& defaultSuffix) {
    DialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.initialPath = initialPath;
    r.filters = filters;
    r.defaultSuffix = defaultSuffix;
    return DialogSeam::current().showFileDialog(r);
}

} // namespace

void ShowMessage(const QString& text) {
    message(text, {}, mtCustom, mbOK);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    (void)helpContext; // no help system behind the dialogs
    return message(text, {}, type, buttons);
}

// The low four bits of flags choose the buttons, the next four the icon, and 0x100 makes the
// second button the default. For example, 0x124 splits into 0x4 (yes/no), 0x20 (question) and
// 0x100, so the default answer is mrNo.
int MessageBox(const QString& text, const QString& caption, unsigned flags) {
    TMsgDlgButtons buttons = mbOK;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        buttons = mbOKCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = mbAbort | mbRetry | mbIgnore;
        break;
    case MB_YESNOCANCEL:
        buttons = mbYesNoCancel;
        break;
    case MB_YESNO:
        buttons = mbYesNo;
        break;
    case MB_RETRYCANCEL:
        buttons = mbRetry | mbCancel;
        break;
    default:
        buttons = mbOK;
        break;
    }
    TMsgDlgType type = mtCustom;
    // The icon is a number, not a set of bits: 0x30 is the warning alone although it contains the
    // bits of 0x10 and 0x20, so the whole masked value is compared.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        type = mtError;
        break;
    case MB_ICONQUESTION:
        type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        type = mtInformation;
        break;
    default:
        break;
    }
    TModalResult defaultButton = mrNone;
    if (flags & MB_DEFBUTTON2) {
        // Indexed by button code: entry 2 is mrRetry because retry is second in
        // abort/retry/ignore. Entry 0 is mrNone since a lone OK has no second button; codes above
        // 5, shown with OK only, use it too.
        static const TModalResult second[] = {mrNone, mrCancel, mrRetry, mrNo, mrNo, mrCancel};
        defaultButton = second[(flags & 0xF) <= 5 ? (flags & 0xF) : 0];
    }
    // The modal results have the values of the Windows answers (mrOk = IDOK, mrYes = IDYES, ...).
    return message(text, caption, type, buttons, defaultButton);
}

void informationMessage(const QString& text, const QString& caption) {
    message(text, caption, mtInformation, mbOK);
}
void warningMessage(const QString& text, const QString& caption) {
    message(text, caption, mtWarning, mbOK);
}
void errorMessage(const QString& text, const QString& caption) {
    message(text, caption, mtError, mbOK);
}

bool askYesNo(const QString& text, const QString& caption, TModalResult defaultAnswer) {
    // Closing the dialog without an answer counts as no, since the seam then returns mrNo.
    return message(text, caption, mtConfirmation, mbYesNo, defaultAnswer) == mrYes;
}

bool askOkCancel(const QString& text, const QString& caption, TModalResult defaultAnswer) {
    return message(text, caption, mtConfirmation, mbOKCancel, defaultAnswer) == mrOk;
}

TModalResult askYesNoCancel(const QString& text, const QString& caption, TModalResult defaultAnswer) {
    // Closing the dialog yields mrCancel, so callers can tell it from a plain no.
    return message(text, caption, mtConfirmation, mbYesNoCancel, defaultAnswer);
}

std::optional<QString> openFileDialog(const QString& caption, const QString& initialPath,
                                      const QStringList& filters) {
    return fileDialog(DialogKind::OpenFile, caption, initialPath, filters, {});
}

std::optional<QString> saveFileDialog(const QString& caption, const QString& initialPath,
                                      const QStringList& filters, const QString& defaultSuffix) {
    return fileDialog(DialogKind::SaveFile, caption, initialPath, filters, defaultSuffix);
}

} // namespace platform
