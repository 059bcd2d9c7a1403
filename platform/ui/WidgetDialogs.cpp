/*
 * Shows a request as a modal Qt dialog and translates the user's choice back into the seam's own
 * values. For messages kButtons serves both directions: the requested bits select Qt buttons, and
 * the clicked Qt button is looked up to find the modal result. Both methods block in exec() until
 * the dialog closes.
 */
#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// QMessageBox places buttons by their role, so the row order does not fix their position on
// screen. A requested bit without a row here gets no button.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QString shownText(const QString& text) {
    QString t = text;
    // Pairs go first; otherwise the single replacement below would turn one "\r\n" into two line
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

TModalResult WidgetDialogs::doShowMessage(const DialogRequest& request) {
    QMessageBox box(iconOf(request.type), request.caption, shownText(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const ButtonMap& b : kButtons) {
        if (request.buttons & b.button)
            box.addButton(b.standard);
    }
    for (const ButtonMap& b : kButtons) {
        // The default is given as a modal result, not as a button bit, so it is matched through
        // the table. One that the message does not offer is ignored.
        if (b.result == request.defaultButton && (request.buttons & b.button))
            box.setDefaultButton(b.standard);
    }
    const auto clicked = box.exec();
    for (const ButtonMap& b : kButtons) {
        if (clicked == b.standard)
            return b.result;
    }
    return mrNone;
}

std::optional<QString> WidgetDialogs::doShowFileDialog(const DialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.initialPath);
    dialog.setNameFilters(request.filters.isEmpty() ? QStringList{QStringLiteral("*")} : request.filters);
    // Saving must accept a name that does not exist yet, while opening insists on one existing
    // file.
    if (request.kind == DialogKind::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace platform
