/*
 * Routes an exception to the installed handler, or to the default display when none is set. What a
 * handler throws is caught and displayed instead, and a failure of that display ends as a logged
 * warning, so nothing propagates out of the noexcept entry points.
 */
#include "platform/ui/ExceptionGuard.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

ExceptionGuard::Handler& installed() {
    static ExceptionGuard::Handler handler;
    return handler;
}

void showDefault(const std::exception* e) noexcept {
    try {
        ExceptionGuard::showException(e);
    } catch (const std::exception& inner) {
        qWarning("exception while showing an exception: %s", inner.what());
    } catch (...) {
        qWarning("exception while showing an exception");
    }
}

} // namespace

ExceptionGuard::Handler ExceptionGuard::setHandler(Handler handler) {
    return std::exchange(installed(), std::move(handler));
}

const ExceptionGuard::Handler& ExceptionGuard::handler() {
    return installed();
}

void ExceptionGuard::handleCurrentException() noexcept {
    try {
        // Rethrowing recovers the exception's type; with no exception being handled, this
        // statement would terminate the program.
        throw;
    } catch (const std::exception& e) {
        handleException(&e);
    } catch (...) {
        handleException(nullptr);
    }
}

void ExceptionGuard::handleException(const std::exception* e) noexcept {
    if (!installed()) {
        showDefault(e);
        return;
    }
    // A copy: the handler may replace itself while it runs.
    const Handler handler = installed();
    try {
        handler(e);
    } catch (const std::exception& inner) {
        // Goes to the default display and not back to the handler, so a handler that always throws
        // cannot loop.
        showDefault(&inner);
    } catch (...) {
        showDefault(nullptr);
    }
}

void ExceptionGuard::showException(const std::exception* e) {
    if (dynamic_cast<const EAbort*>(e))
        return;
    QString text;
    if (const auto* pe = dynamic_cast<const Exception*>(e))
        text = pe->message();
    else if (e)
        text = QString::fromUtf8(e->what());
    // The text is still empty here for a null e or an exception without a message.
    if (text.isEmpty())
        text = uimsg::unknownError();
    errorMessage(text);
}

} // namespace platform
