/*
 * Sends local posts and deletes to the server as soon as they are made, and keeps one statement in
 * two forms, the command text and its lines. Post and InternalDelete both end in AplicarCambios,
 * which runs ApplyUpdates; during that apply the reconcile handler notes a rejected record in
 * rejectedToEdit_. editRejectedRecord opens it for correction after the outermost call has
 * finished. The two depth counters tell when that is, since an apply started by a delete runs
 * inside it.
 */
#include "core/QClientDataSet.h"

#include "core/ReconcileErrorDialog.h"
#include "platform/data/Exceptions.h"

#include <exception>

QClientDataSet::QClientDataSet() {
    FAutoApply = true;
    OnReconcileError = [this](platform::ClientDataSet& dataSet, platform::EReconcileError& error,
                              platform::UpdateKind kind, platform::TReconcileAction& action) {
        QuenorReconcileError(dataSet, error, kind, action);
    };
    FSQL.OnChange = [this] { SQLChange(); };
}

QClientDataSet::~QClientDataSet() {
    // The callback holds this, so it is cut first: a late change of the lines must not reach a
    // dataset being destroyed.
    FSQL.OnChange = nullptr;
}

void QClientDataSet::setQMainTable(const QString& value) {
    FQMainTable = value;
    setUpdateTableName(value.trimmed());
}

void QClientDataSet::setSQL(const QStringList& lines) {
    if (lines.join(QLatin1Char('\n')) == FSQL.Text())
        return;
    Close();
    FSQL.BeginUpdate();
    // EndUpdate has to match BeginUpdate on both paths, so a failed assignment ends the update
    // before the exception goes on.
    try {
        FSQL.setLines(lines);
        if (CommandText() != FSQL.Text())
            setCommandText(FSQL.Text());
    } catch (...) {
        FSQL.EndUpdate();
        throw;
    }
    FSQL.EndUpdate();
}

void QClientDataSet::setSQLText(const QString& text) {
    SqlLines lines;
    lines.setText(text);
    setSQL(lines.lines());
}

void QClientDataSet::setCommandText(const QString& text) {
    platform::ClientDataSet::setCommandText(text);
    Close();
    // This test also ends the mutual calls with SQLChange: when the notification comes back with
    // the lines' text, both sides are equal and nothing more is written.
    if (FSQL.Text() != CommandText())
        FSQL.setText(CommandText()); // its notification sets CommandText to the lines' own text
}

void QClientDataSet::SQLChange() {
    setCommandText(FSQL.Text());
}

void QClientDataSet::Loaded() {
    platform::ClientDataSet::Loaded();
    // When both forms were loaded and differ, the command text wins; an empty one leaves the lines
    // as they are.
    if (!CommandText().isEmpty() && CommandText() != FSQL.Text())
        FSQL.setText(CommandText());
}

void QClientDataSet::Post() {
    platform::ClientDataSet::Post();
    AplicarCambios();
}

void QClientDataSet::InternalDelete() {
    platform::ClientDataSet::InternalDelete();
    AplicarCambios();
}

int QClientDataSet::ApplyUpdates(int maxErrors) {
    // The outermost apply forgets the previous bookmark; a nested one must keep what the outer one
    // has noted.
    if (applyDepth_ == 0)
        rejectedToEdit_ = 0;
    ++applyDepth_;
    int rejected = 0;
    try {
        rejected = platform::ClientDataSet::ApplyUpdates(maxErrors);
    } catch (...) {
        --applyDepth_;
        throw;
    }
    --applyDepth_;
    // Inside a delete deleteDepth_ is at least 1 here, so the edit is left to Delete, which makes
    // it after the inherited delete returns.
    if (applyDepth_ == 0 && deleteDepth_ == 0)
        editRejectedRecord();
    return rejected;
}

void QClientDataSet::Delete() {
    // The apply runs inside the local delete; a record to correct is edited once the delete is over.
    ++deleteDepth_;
    try {
        platform::ClientDataSet::Delete();
    } catch (...) {
        --deleteDepth_;
        rejectedToEdit_ = 0;
        throw;
    }
    --deleteDepth_;
    if (deleteDepth_ == 0)
        editRejectedRecord();
}

void QClientDataSet::AplicarCambios() {
    if (!FAutoApply || ChangeCount() <= 0)
        return;
    // The change log keeps every change an apply that throws did not send: the next apply sends it.
    QString message;
    QString detail;
    try {
        ApplyUpdates(-1);
        return;
    } catch (const platform::EAbort&) {
        // An abort goes out as it is, without the dataset's name and without becoming an
        // EDatabaseError.
        throw;
    } catch (const platform::Exception& e) {
        message = e.message();
        detail = e.detail();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    throw platform::EDatabaseError(Name() + QStringLiteral(": ") + message, detail);
}

void QClientDataSet::QuenorReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                                          platform::UpdateKind UpdateKind,
                                          platform::TReconcileAction& Action) {
    Action = ReconcileErrorDialog::ask(DataSet, E, UpdateKind);
    if (Action == platform::raCancel || &DataSet != this)
        return;
    // A rejected delete has no visible record to correct; the others are edited once the apply is over,
    // after the change log has taken the answer (a refresh or merge changes the record's values).
    if (UpdateKind == platform::UpdateKind::Delete || rejectedToEdit_ != 0)
        return;
    rejectedToEdit_ = GetBookmark();
}

void QClientDataSet::VelmorReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                                          platform::UpdateKind UpdateKind,
                                          platform::TReconcileAction& Action) {
    (void)DataSet;
    (void)UpdateKind;
    (void)Action;
    throw platform::EDatabaseError(E.message());
}

void QClientDataSet::editRejectedRecord() {
    const platform::TBookmark bookmark = rejectedToEdit_;
    // Cleared before anything below can return or throw, so the same record is not opened a second
    // time.
    rejectedToEdit_ = 0;
    if (bookmark == 0 || !Active() || !BookmarkValid(bookmark))
        return;
    if (GetBookmark() != bookmark)
        GotoBookmark(bookmark);
    if (State() == platform::dsBrowse)
        Edit();
}
