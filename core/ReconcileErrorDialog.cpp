/*
 * Turns a rejected record into a question and the reply back into a reconcile action. ask() has
 * the request built, then either draws its own message box, when the current seam is the widget
 * one, or hands the request to the seam; both ways yield a modal result that actionFor()
 * translates. One table ties action, result and caption together, and the box as well as both
 * lookups read it. No state is kept between calls.
 */
#include "core/ReconcileErrorDialog.h"

#include "core/ClientMessages.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct Answer {
    platform::TReconcileAction action;
    platform::TModalResult result;
    const char* caption;
};

// An action and a result each occur in one row, so both lookups are unambiguous. The row order is
// also the order in which the buttons are added to the box. A further row needs its button flag in
// request() too.
constexpr Answer kAnswers[] = {
    {platform::raSkip, platform::mrIgnore, ClientText::ReconcileOmitir},
    {platform::raAbort, platform::mrCancel, ClientText::ReconcileAbortar},
    {platform::raMerge, platform::mrYes, ClientText::ReconcileMezclar},
    {platform::raCorrect, platform::mrRetry, ClientText::ReconcileCorregir},
    {platform::raCancel, platform::mrNo, ClientText::ReconcileCancelar},
    {platform::raRefresh, platform::mrOk, ClientText::ReconcileRefrescar},
};

const char* kindText(platform::UpdateKind kind) {
    switch (kind) {
    case platform::UpdateKind::Modify:
        return ClientText::ReconcileModificacion;
    case platform::UpdateKind::Insert:
        return ClientText::ReconcileInsercion;
    case platform::UpdateKind::Delete:
        return ClientText::ReconcileEliminacion;
    }
    // Reached only by a value outside the three enumerators, which is then worded as a
    // modification.
    return ClientText::ReconcileModificacion;
}

// The widget dialogs show standard buttons only; on screen the six answers need their own captions.
platform::TModalResult showWithCaptions(const platform::DialogRequest& request) {
    QString text = request.text;
    // request() separates its paragraphs with "\r"; the box gets line feeds instead, and the
    // request itself stays as it was.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Critical, request.caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPair<QAbstractButton*, platform::TModalResult>> buttons;
    for (const Answer& answer : kAnswers) {
        QPushButton* button = box.addButton(QString::fromUtf8(answer.caption), QMessageBox::ActionRole);
        buttons.append({button, answer.result});
        if (answer.result == request.defaultButton)
            box.setDefaultButton(button);
        // Escape or closing the window counts as a click on this button, so the result is mrCancel
        // and the action raAbort.
        if (answer.action == platform::raAbort)
            box.setEscapeButton(button);
    }
    box.exec();
    for (const auto& [button, result] : buttons) {
        if (box.clickedButton() == button)
            return result;
    }
    // mrNone stands in no row of the table, so actionFor() falls back to raAbort.
    return platform::mrNone;
}

} // namespace

platform::DialogRequest ReconcileErrorDialog::request(const platform::ClientDataSet& dataSet,
                                                      const platform::EReconcileError& error,
                                                      platform::UpdateKind kind) {
    platform::DialogRequest request;
    request.kind = platform::DialogKind::Message;
    request.type = platform::mtError;
    request.caption = QString::fromUtf8(ClientText::ReconcileTitulo);
    // Both values go in with one arg() call, so a "%1" inside the dataset's name is not taken for
    // a placeholder. The server's message is appended afterwards and keeps its percent signs for
    // the same reason.
    request.text = QString::fromUtf8(ClientText::ReconcileCabecera)
                       .arg(QString::fromUtf8(kindText(kind)), dataSet.Name()) +
                   QLatin1Char('\r') + error.message() + QStringLiteral("\r\r") +
                   QString::fromUtf8(ClientText::ReconcilePregunta);
    request.buttons = platform::mbIgnore | platform::mbCancel | platform::mbYes | platform::mbRetry |
                      platform::mbNo | platform::mbOK;
    request.defaultButton = platform::mrIgnore;
    return request;
}

platform::TReconcileAction ReconcileErrorDialog::ask(const platform::ClientDataSet& dataSet,
                                                     const platform::EReconcileError& error,
                                                     platform::UpdateKind kind) {
    platform::DialogSeam& seam = platform::DialogSeam::current();
    const platform::DialogRequest question = request(dataSet, error, kind);
    // Any other seam, such as a scripted one, receives the request itself and supplies the modal
    // result.
    if (dynamic_cast<platform::WidgetDialogs*>(&seam))
        return actionFor(showWithCaptions(question));
    return actionFor(seam.showMessage(question));
}

platform::TModalResult ReconcileErrorDialog::answerFor(platform::TReconcileAction action) {
    for (const Answer& answer : kAnswers) {
        if (answer.action == action)
            return answer.result;
    }
    return platform::mrCancel;
}

platform::TReconcileAction ReconcileErrorDialog::actionFor(platform::TModalResult result) {
    for (const Answer& answer : kAnswers) {
        if (answer.result == result)
            return answer.action;
    }
    return platform::raAbort;
}
