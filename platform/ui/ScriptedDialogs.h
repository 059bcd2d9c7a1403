// The dialog seam of tests: every message, question and file dialog must have been scripted, in order,
// with its answer; anything else fails the test loudly.
//
// Rules of use: create it on the stack; it installs itself as DialogSeam::current() and restores the
// previous seam when destroyed. Script each expected dialog with expect...(); an empty expected text
// accepts any text. A dialog that was not scripted, one of another kind, a different text, or an answer
// the message does not offer calls the failure reporter (default: qFatal, which aborts the test binary;
// GoogleTest users pass [](const QString& m) { ADD_FAILURE() << m.toStdString(); }) and answers
// mrCancel/nullopt. Expectations left unanswered are reported when the object is destroyed (or by verify()).
#pragma once

#include "platform/ui/DialogSeam.h"

#include <QList>

#include <functional>

namespace platform {

class ScriptedDialogs : public DialogSeam {
public:
    //! Receives the description of a scripting failure.
    using FailureReporter = std::function<void(const QString& failure)>;

    //! Installs itself; reporter empty: qFatal.
    explicit ScriptedDialogs(FailureReporter reporter = {});
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    //! The next dialog is a message with exactly this text (empty: any) answered with answer.
    ScriptedDialogs& expectMessage(const QString& text, TModalResult answer = mrOk);
    //! The next dialog is a message whose text contains part, answered with answer.
    ScriptedDialogs& expectMessageContaining(const QString& part, TModalResult answer = mrOk);
    //! The next dialog is an open-file dialog answered with path (nullopt: cancelled).
    ScriptedDialogs& expectOpenFile(std::optional<QString> path);
    //! The next dialog is a save-file dialog answered with path (nullopt: cancelled).
    ScriptedDialogs& expectSaveFile(std::optional<QString> path);

    //! Every request received, in order (also the unexpected ones).
    const QList<DialogRequest>& requests() const { return requests_; }
    //! The texts of the messages received, in order.
    QStringList messageTexts() const;
    //! Number of scripted dialogs not yet shown.
    qsizetype pending() const { return script_.size(); }
    //! Reports every scripted dialog not yet shown, and forgets them.
    void verify();

protected:
    TModalResult doShowMessage(const DialogRequest& request) override;
    std::optional<QString> doShowFileDialog(const DialogRequest& request) override;

private:
    struct Step {
        DialogKind kind;
        QString text;
        bool partial = false;
        TModalResult answer = mrOk;
        std::optional<QString> path;
    };
    bool takeStep(const DialogRequest& request, Step* step);
    void fail(const QString& failure);

    FailureReporter reporter_;
    DialogSeam* previous_ = nullptr;
    QList<Step> script_;
    QList<DialogRequest> requests_;
};

} // namespace platform
