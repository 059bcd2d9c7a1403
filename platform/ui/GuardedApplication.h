// The application object of the module's programs: a QApplication whose event delivery catches every
// exception an event handler lets out and hands it to the application exception handler.
//
// Rules of use: create it instead of QApplication (one per process). It is the last line of defence:
// slots and handlers still run inside guarded() (ExceptionGuard.h), so an exception is handled where
// Qt is not in the middle of something. The event whose handler threw counts as handled.
#pragma once

#include <QApplication>

namespace platform {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    //! As QApplication.
    GuardedApplication(int& argc, char** argv);
    //! Delivers the event; an exception from the receiver goes to ExceptionGuard.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
