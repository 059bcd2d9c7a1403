#include "core/ModuleApplication.h"

#include "platform/ui/QtTranslations.h"

#include <QApplication>
#include <QMetaObject>

ModuleApplication& ModuleApplication::instance() {
    static ModuleApplication application;
    return application;
}

void ModuleApplication::terminate() {
    terminateRequested_ = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ModuleApplication::ensureQtApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // The arguments must outlive the application object, which lives until the process ends.
    static int argc = 1;
    static char name[] = "ptolvex";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt's own dialogs speak the session's language, as in the host shell's application.
    platform::installQtTranslations();
}

void ModuleApplication::reset() {
    *this = ModuleApplication();
}
