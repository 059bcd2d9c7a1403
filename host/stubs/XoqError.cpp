// Stand-in for the suite's error library: shows the error in a message box (or only logs it when
// XOQ_STUB_NO_DIALOG is set, or when there is no widget application).
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

#include <QApplication>
#include <QMessageBox>

extern "C" __attribute__((visibility("default"))) void PGnMostrarError(uint32_t formHandle,
                                                                       const char16_t* formTitle,
                                                                       const char16_t* kind, int32_t reserved,
                                                                       const XoqErrorInfo* error) {
    const QString message = error != nullptr ? stubs::text(error->message) : QString();
    const QString className = error != nullptr ? stubs::text(error->className) : QString();
    stubs::logCall("XoqError", "PGnMostrarError",
                   {QString::number(formHandle), stubs::text(formTitle), stubs::text(kind),
                    QString::number(reserved), className, message});
    if (!qEnvironmentVariableIsEmpty("XOQ_STUB_NO_DIALOG") ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox box(QMessageBox::Critical, stubs::text(formTitle), message, QMessageBox::Ok);
    box.setInformativeText(className);
    box.exec();
}
