/*
 * Forwards each event to QApplication and turns an escaping exception into a handled event,
 * because Qt does not support exceptions unwinding through its event loop.
 */
#include "platform/ui/GuardedApplication.h"

#include "platform/ui/ExceptionGuard.h"

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionGuard::handleCurrentException();
        return true;
    }
}

} // namespace platform
