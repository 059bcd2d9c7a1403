/*
 * Plays back a script of expected dialogs in place of real ones and reports each departure from
 * it. The expect methods append steps to script_; an arriving request is recorded, takes the first
 * step and is compared with it, and that step's answer or path is returned. If the reporter
 * returns after a failure, the request is answered as cancelled. Nested instances must be
 * destroyed in reverse order of creation, because each puts back the seam it found.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QtGlobal>

namespace platform {

namespace {

QString kindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message:
        return QStringLiteral("message");
    case DialogKind::OpenFile:
        return QStringLiteral("open-file dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save-file dialog");
    }
    return {};
}

QString describe(const DialogRequest& r) {
    if (r.kind == DialogKind::Message)
        return QStringLiteral("message \"%1\" (caption \"%2\")").arg(r.text, r.caption);
    return QStringLiteral("%1 \"%2\"").arg(kindName(r.kind), r.caption);
}

} // namespace

ScriptedDialogs::ScriptedDialogs(FailureReporter reporter)
    : reporter_(std::move(reporter)), previous_(DialogSeam::install(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    // The previous seam is put back first, so it is current again while the leftover steps are
    // reported.
    DialogSeam::install(previous_);
    verify();
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text, TModalResult answer) {
    script_.append(Step{DialogKind::Message, text, false, answer, std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessageContaining(const QString& part, TModalResult answer) {
    script_.append(Step{DialogKind::Message, part, true, answer, std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(std::optional<QString> path) {
    script_.append(Step{DialogKind::OpenFile, {}, false, mrNone, std::move(path)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(std::optional<QString> path) {
    script_.append(Step{DialogKind::SaveFile, {}, false, mrNone, std::move(path)});
    return *this;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const DialogRequest& r : requests_) {
        if (r.kind == DialogKind::Message)
            texts.append(r.text);
    }
    return texts;
}

void ScriptedDialogs::verify() {
    // The script is emptied before reporting, so the destructor's call after an explicit verify()
    // does not report the same steps twice.
    const QList<Step> left = std::exchange(script_, {});
    for (const Step& s : left)
        fail(QStringLiteral("scripted %1 \"%2\" was never shown").arg(kindName(s.kind), s.text));
}

void ScriptedDialogs::fail(const QString& failure) {
    if (reporter_) {
        reporter_(failure);
        return;
    }
    qFatal("ScriptedDialogs: %s", qUtf8Printable(failure));
}

bool ScriptedDialogs::takeStep(const DialogRequest& request, Step* step) {
    requests_.append(request);
    if (script_.isEmpty()) {
        fail(QStringLiteral("unexpected %1").arg(describe(request)));
        return false;
    }
    // The step is used up even when it does not match, so the next request is compared with the
    // step after it.
    const Step next = script_.takeFirst();
    if (next.kind != request.kind) {
        fail(QStringLiteral("expected a %1 but got %2").arg(kindName(next.kind), describe(request)));
        return false;
    }
    // Only message texts are compared; for a file dialog the kind alone has to match.
    if (request.kind == DialogKind::Message && !next.text.isEmpty()) {
        const bool matches = next.partial ? request.text.contains(next.text) : request.text == next.text;
        if (!matches) {
            fail(QStringLiteral("expected message \"%1\" but got %2").arg(next.text, describe(request)));
            return false;
        }
    }
    *step = next;
    return true;
}

TModalResult ScriptedDialogs::doShowMessage(const DialogRequest& request) {
    Step step;
    if (!takeStep(request, &step))
        return mrCancel;
    if (!request.offers(step.answer)) {
        fail(QStringLiteral("scripted answer %1 is not a button of %2")
                 .arg(int(step.answer))
                 .arg(describe(request)));
        return mrCancel;
    }
    return step.answer;
}

std::optional<QString> ScriptedDialogs::doShowFileDialog(const DialogRequest& request) {
    Step step;
    if (!takeStep(request, &step))
        return std::nullopt;
    // A scripted nullopt looks to the caller just like a mismatch; only the reporter tells the two
    // apart.
    return step.path;
}

} // namespace platform
