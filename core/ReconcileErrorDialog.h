// ReconcileErrorDialog: the question put to the user when the server rejects a changed record, offering
// the six answers of a reconcile (skip, abort, merge, correct, cancel, refresh).
//
// Rules of use: ask() goes through the dialog seam (platform/ui), so tests answer it with
// ScriptedDialogs. The six answers travel as six of the seam's buttons (see answerFor()): Omitir =
// mrIgnore, Abortar = mrCancel, Mezclar = mrYes, Corregir = mrRetry, Cancelar = mrNo, Refrescar = mrOk.
// With the program's widget dialogs in place, the question is shown as a message box whose six buttons
// carry the answers' own captions (the seam's requests have standard buttons only).
// Closing the dialog without an answer is Abortar: the change and every later one stay in the change log.
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/ui/DialogRequest.h"

class ReconcileErrorDialog {
public:
    ReconcileErrorDialog() = delete;

    //! Asks the user what to do with the rejected record; the chosen action.
    static platform::TReconcileAction ask(const platform::ClientDataSet& dataSet,
                                          const platform::EReconcileError& error, platform::UpdateKind kind);
    //! The request ask() shows (caption, text, the six buttons).
    static platform::DialogRequest request(const platform::ClientDataSet& dataSet,
                                           const platform::EReconcileError& error, platform::UpdateKind kind);
    //! The seam's answer that stands for an action.
    static platform::TModalResult answerFor(platform::TReconcileAction action);
    //! The action an answer stands for (raAbort for anything else).
    static platform::TReconcileAction actionFor(platform::TModalResult answer);
};
