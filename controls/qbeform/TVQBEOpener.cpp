/*
 * Connects the query-by-example button to its form: a static object installs the opener as default
 * at load time, and each call then runs a form of its own and hands back its answer.
 */
#include "controls/qbeform/TVQBEOpener.h"

#include "controls/qbeform/TVQBE.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace controls {

bool TVQBEOpener::FboGn_LlamarQBE(ExampleFormRequest& request) {
    QWidget* parent = qobject_cast<QWidget*>(request.owner);
    // The guarded pointer turns null if the parent window destroys the form first, so the delete
    // in Free cannot run twice on it.
    QPointer<TVQBE> form = new TVQBE(parent ? parent->window() : nullptr);
    struct Free {
        QPointer<TVQBE>& form;
        ~Free() { delete form.data(); }
    } free{form};
    return form->FboGn_LlamarQBE(request);
}

void TVQBEOpener::registerAsDefault() {
    ExampleFormOpener::setDefault(std::make_shared<TVQBEOpener>());
}

namespace {
// Makes the form the default of every query-by-example button of the process.
const struct Registration {
    Registration() { TVQBEOpener::registerAsDefault(); }
} registration;
} // namespace

} // namespace controls
