// ptolvex-host: the shell that stands in for the suite's shell and launcher. It takes the login values
// from its command line (the password from PTOLVEX_PASSWORD) or a dialog, loads libptolvex.so, embeds
// the module's window, forwards its size and unloads the module on close. It plays the suite's launcher
// in the hand-shake (HostLauncher). A screenshot run is unattended: the module's message boxes are
// logged and closed (UnattendedDialogs), and a run that ends before its screenshot fails. A refused
// log-in asks again, up to three tries in all, when a person is there to answer.
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/LoginDialog.h"
#include "host/ModuleLibrary.h"
#include "host/UnattendedDialogs.h"

#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Log-in attempts a person gets before the shell gives up.
constexpr int kLoginTries = 3;
} // namespace

int main(int argc, char** argv) {
    // With TZ unset the C library stats /etc/localtime on every local-time conversion, and the module
    // converts a local date-time for every date it reads. Naming the same file reads the zone once
    // (a change of the machine's zone then takes a restart). Before any thread: setenv is not safe
    // while another thread reads the environment.
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
    // No exception of the module's handlers may cross Qt's event loop: the guard reports it instead.
    platform::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ptolvex-host"));
    platform::installQtTranslations();
    HostOptions options;
    QString error;
    if (!options.parse(QApplication::arguments(), error)) {
        std::fprintf(options.helpRequested ? stdout : stderr, "%s\n", error.toUtf8().constData());
        return options.helpRequested ? 0 : 1;
    }
    if (options.needsDialog()) {
        LoginDialog dialog(options);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        options = dialog.values();
    }
    const bool interactive = options.screenshotPath.isEmpty() && !options.noDialog;
    ModuleLibrary module;
    if (!module.open(options.resolvedModulePath(), error)) {
        std::fprintf(stderr, "ptolvex-host: %s\n", error.toUtf8().constData());
        if (interactive)
            QMessageBox::critical(nullptr, QStringLiteral("Incapacidades"), error);
        return 2;
    }
    UnattendedDialogs unattended;
    if (!options.screenshotPath.isEmpty())
        unattended.start();
    std::unique_ptr<HostWindow> shell;
    for (int attempt = 1;; ++attempt) {
        shell = std::make_unique<HostWindow>(module);
        // The suite's shell fills the screen; the module's window follows its size.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            shell->resize(screen->availableGeometry().size());
        shell->showMaximized();
        if (shell->loadModule(options, error))
            break;
        std::fprintf(stderr, "ptolvex-host: %s\n", error.toUtf8().constData());
        shell->close(); // frees what the failed load created
        shell.reset();
        if (!interactive || attempt >= kLoginTries) {
            if (interactive)
                QMessageBox::critical(nullptr, QStringLiteral("Incapacidades"), error);
            return 2;
        }
        LoginDialog dialog(options);
        dialog.setMessage(
            QStringLiteral("%1\nIntento %2 de %3.").arg(error).arg(attempt + 1).arg(kLoginTries));
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        options = dialog.values();
    }
    HostWindow& window = *shell;
    int status = 0;
    bool screenshotTaken = false;
    if (!options.screenshotPath.isEmpty()) {
        QObject::connect(&window, &HostWindow::screenshotDone, [&status, &screenshotTaken](bool ok) {
            status = ok ? 0 : 3;
            screenshotTaken = true;
        });
        window.screenshotWhenShown(options.screenshotPath);
    }
    const int loopStatus = app.exec();
    if (!options.screenshotPath.isEmpty() && !screenshotTaken) {
        // the module ended the application (a refused access check) before its window could be shot
        std::fprintf(stderr, "ptolvex-host: la aplicación terminó antes de la captura\n");
        return 3;
    }
    return status != 0 ? status : loopStatus;
}
