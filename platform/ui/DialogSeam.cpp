/*
 * Completes each dialog request and passes it to the seam in place, or to the widget dialogs while
 * none is installed. The public calls fill in missing parts, run the subclass hook and, for
 * messages, replace an answer the request never offered.
 */
#include "platform/ui/DialogSeam.h"

#include "platform/ui/WidgetDialogs.h"

#include <QGuiApplication>

namespace platform {

namespace {

DialogSeam*& installed() {
    static DialogSeam* seam = nullptr;
    return seam;
}

DialogSeam& widgetDialogs() {
    static WidgetDialogs dialogs;
    return dialogs;
}

// The first offered button in the list's order wins: a yes/no question gives mrNo,
// abort/retry/ignore gives mrAbort.
TModalResult closedAnswer(const DialogRequest& request) {
    for (TModalResult r : {mrCancel, mrNo, mrOk, mrAbort, mrIgnore, mrYes, mrRetry}) {
        if (request.offers(r))
            return r;
    }
    return mrOk;
}

} // namespace

DialogSeam& DialogSeam::current() {
    return installed() ? *installed() : widgetDialogs();
}

DialogSeam* DialogSeam::install(DialogSeam* seam) {
    DialogSeam* previous = installed();
    installed() = seam;
    return previous;
}

QString DialogSeam::defaultCaption() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

TModalResult DialogSeam::showMessage(DialogRequest request) {
    request.kind = DialogKind::Message;
    // With no button at all, no answer could pass the offers check below.
    if (request.buttons == 0)
        request.buttons = mbOK;
    if (request.caption.isEmpty())
        request.caption = defaultCaption();
    const TModalResult answer = doShowMessage(request);
    return request.offers(answer) ? answer : closedAnswer(request);
}

std::optional<QString> DialogSeam::showFileDialog(DialogRequest request) {
    // A request left at the default kind, Message, becomes an open dialog.
    if (request.kind == DialogKind::Message)
        request.kind = DialogKind::OpenFile;
    if (request.caption.isEmpty())
        request.caption = defaultCaption();
    return doShowFileDialog(request);
}

} // namespace platform
