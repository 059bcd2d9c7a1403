// The host shell's main window: loads the module with the login values, embeds the window whose
// handle the load returns, forwards its size through CambiarTamano and unloads the module on close.
//
// The window also plays the suite's launcher (HostLauncher): it listens for the module's messages and
// writes the hand-shake values of the module's window before the load.
//
// Rules of use: construct, then loadModule(); on false the error text says why (shown by main). The
// module window is found with QWidget::find in this process and re-parented into the frame.
#pragma once

#include "host/HostLauncher.h"
#include "host/HostOptions.h"
#include "host/ModuleLibrary.h"

#include <QMainWindow>
#include <QPointer>

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    //! An empty shell for the given module.
    explicit HostWindow(ModuleLibrary& module, QWidget* parent = nullptr);
    //! Calls XoqLoadDllW with the values and embeds the returned window; false with `error` set.
    bool loadModule(const HostOptions& options, QString& error);
    //! The embedded module window (null before a load).
    QWidget* moduleWindow() const { return moduleWindow_; }
    //! Saves a screenshot of the shell (its own grab) once the module window shows, then closes.
    void screenshotWhenShown(const QString& path);

signals:
    //! The screenshot was written (true) or could not be (false).
    void screenshotDone(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void forwardSize();
    void unloadModule();

    ModuleLibrary& module_;
    HostLauncher launcher_;
    QWidget* frame_;
    QPointer<QWidget> moduleWindow_;
    bool loaded_ = false;
};
