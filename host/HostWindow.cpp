/*
 * Hosts the module's window inside the shell and ties the module's lifetime to it. loadModule()
 * brackets the module's load call with the launcher's hand-shake, re-parents the returned window
 * into frame_ and sends it the first size; later resizes go the same way. loaded_ decides whether
 * sizes are forwarded and whether an unload is due. Closing the window and the application's
 * aboutToQuit both lead to unloadModule(), which acts only once per load.
 */
#include "host/HostWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace {
// The program code of the module's maintenance window: the name of its registry key in the hand-shake.
const QString kProgramCode = QStringLiteral("VPtolvex");

// The pointer refers to the string's own buffer, so text must outlive the call and stay
// unmodified; never pass a temporary whose pointer is kept.
const char16_t* wide(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}
} // namespace

// The module is held by reference, not owned, and must outlive this window, whose closing still
// calls into it.
HostWindow::HostWindow(ModuleLibrary& module, QWidget* parent)
    : QMainWindow(parent), module_(module), frame_(new QWidget(this)) {
    setObjectName(QStringLiteral("ptolvexHost"));
    setWindowTitle(QStringLiteral("Velmor - Incapacidades"));
    frame_->setObjectName(QStringLiteral("moduleFrame"));
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(frame_);
    resize(1024, 700);
    (void)launcher_.listen(); // a launcher that cannot listen only loses the module's messages
    // The module may end the application itself (a refused access check): unload it then as well.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { unloadModule(); });
}

bool HostWindow::loadModule(const HostOptions& options, QString& error) {
    quint32 handle = 0;
    // Kept in a local variable because wide() hands the module a pointer into it during the load.
    const QString rights = launcher_.prepareHandshake(kProgramCode, options.rights);
    try {
        handle = module_.XoqLoadDllW(0, wide(options.protocol), wide(options.loginValue0),
                                     wide(options.server), wide(options.user), wide(options.password),
                                     wide(rights), wide(options.condition), wide(options.clientVersion));
    } catch (const std::exception& failure) {
        launcher_.finishHandshake();
        loaded_ = true; // the objects created before the failure are freed at close
        error = QString::fromUtf8(failure.what());
        return false;
    }
    launcher_.finishHandshake();
    // Set before the handle is checked, so a load that returned no usable window is still unloaded
    // at close.
    loaded_ = true;
    QWidget* window = QWidget::find(static_cast<WId>(handle));
    if (handle == 0 || window == nullptr) {
        error = QStringLiteral("El módulo no devolvió una ventana (%1)").arg(handle);
        return false;
    }
    // Changing the parent hides a widget, hence the explicit show() below.
    window->setParent(frame_, Qt::Widget);
    frame_->layout()->addWidget(window);
    window->show();
    moduleWindow_ = window;
    std::fprintf(stderr, "ptolvex-host: módulo cargado, ventana %u\n", handle);
    // Resizes that came before the load were dropped by forwardSize(), so the module gets the
    // current size now.
    forwardSize();
    return true;
}

// Polls every 100 ms. The counter grows only while the window is not shown, so at the 200th such
// tick, after about 20 seconds, it gives up, reports failure and closes just the same.
void HostWindow::screenshotWhenShown(const QString& path) {
    auto* poll = new QTimer(this);
    auto waited = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, path, waited] {
        const bool shown =
            moduleWindow_ && moduleWindow_->isVisible() && windowHandle() && windowHandle()->isExposed();
        if (!shown && ++*waited < 200)
            return;
        poll->stop();
        bool ok = false;
        if (shown) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ok = grab().save(path, "PNG");
        }
        std::fprintf(stderr, "ptolvex-host: captura %s: %s\n", ok ? "guardada" : "fallida",
                     path.toUtf8().constData());
        // Emitted before close(), which unloads the module.
        emit screenshotDone(ok);
        close();
    });
    poll->start(100);
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    forwardSize();
}

void HostWindow::forwardSize() {
    if (!loaded_ || moduleWindow_.isNull())
        return;
    // The height goes first, then the width.
    module_.CambiarTamano(frame_->height(), frame_->width());
}

void HostWindow::closeEvent(QCloseEvent* event) {
    unloadModule();
    QMainWindow::closeEvent(event);
}

// loaded_ is cleared before the call, so the aboutToQuit that follows a close finds nothing to do,
// and an unload that throws is not tried again. The exception is caught here because it must not
// travel through Qt's event handling.
void HostWindow::unloadModule() {
    if (!loaded_)
        return;
    loaded_ = false;
    try {
        module_.XoqUnLoadDll();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "ptolvex-host: %s\n", failure.what());
    }
}
