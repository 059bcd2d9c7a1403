// What every scripted clerk of the end-to-end tests does as a host: load libptolvex.so, call its
// wide load export with the command line's server and user (password from PTOLVEX_PASSWORD, removed
// from the environment at once), embed the window it returns in a frame, run the scenario, unload.
//
// The helpers beside it drive the module's modal windows from a timer (a click that opens one blocks
// in its own event loop).
//
// Rules of use: header-only test code; call runEmbedded() from main() after the QApplication exists.
// A load that fails answers 2, a scenario that fails 1, one that holds 0.
#pragma once

#include <QApplication>
#include <QLibrary>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace e2e {

//! One line of the clerk's report on standard output.
inline void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

//! The value after name on the command line (empty when missing).
inline QString option(const QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

//! The visible top-level widget of that name (the module's modal forms).
inline QWidget* shown(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

//! Runs body once the modal widget named name is shown (polling, so that the click that opens it may
//! block in its own event loop); gives up after ten seconds.
inline void whenShown(const QString& name, std::function<void(QWidget&)> body, bool* ran) {
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = shown(name);
        if (w == nullptr && ++*waited < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (w == nullptr) {
            say(QStringLiteral("no se mostró: ") + name);
            return;
        }
        *ran = true;
        body(*w);
    });
    timer->start(50);
}

//! Dismisses any message box the module shows, noting its text in seen.
inline void watchMessageBoxes(QStringList& seen) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen << box->text();
        say(QStringLiteral("diálogo: ") + box->text());
        box->done(QMessageBox::Ok);
    });
    timer->start(100);
}

//! Loads the module named by --module, embeds its window in a frame of size and runs scenario on them.
inline int runEmbedded(const QStringList& args, const QSize& size,
                       const std::function<bool(QMainWindow& frame, QWidget& window)>& scenario) {
    using LoadFn = uint32_t (*)(uint32_t, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                const char16_t*, const char16_t*, const char16_t*, const char16_t*);
    using UnloadFn = void (*)();
    const QString password = qEnvironmentVariable("PTOLVEX_PASSWORD");
    qunsetenv("PTOLVEX_PASSWORD");
    QLibrary module(option(args, QStringLiteral("--module")));
    if (!module.load()) {
        say(QStringLiteral("no carga el módulo: ") + module.errorString());
        return 2;
    }
    auto load = reinterpret_cast<LoadFn>(module.resolve("XoqLoadDllW"));
    auto unload = reinterpret_cast<UnloadFn>(module.resolve("XoqUnLoadDll"));
    if (load == nullptr || unload == nullptr)
        return 2;

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Velmor - Incapacidades"));
    auto* holder = new QWidget(&frame);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    frame.setCentralWidget(holder);
    frame.resize(size);
    frame.show();

    const std::u16string protocol = u"DCOM";
    const std::u16string empty;
    const std::u16string server = option(args, QStringLiteral("--server")).toStdU16String();
    const std::u16string user = option(args, QStringLiteral("--user")).toStdU16String();
    const std::u16string secret = password.toStdU16String();
    const std::u16string rights = u"1DSSSSSSSSS0";
    const std::u16string version = u"14.2;2026-12-27";
    uint32_t handle = 0;
    try {
        handle = load(0, protocol.c_str(), empty.c_str(), server.c_str(), user.c_str(), secret.c_str(),
                      rights.c_str(), empty.c_str(), version.c_str());
    } catch (const std::exception& failure) {
        say(QStringLiteral("la carga falló: ") + QString::fromUtf8(failure.what()));
        unload();
        return 2;
    }
    QWidget* window = QWidget::find(static_cast<WId>(handle));
    if (window == nullptr) {
        unload();
        return 2;
    }
    window->setParent(holder, Qt::Widget);
    layout->addWidget(window);
    window->show();
    say(QStringLiteral("ventana incrustada: ") + window->objectName());
    if (!QTest::qWaitForWindowExposed(&frame, 10000)) {
        unload();
        return 2;
    }
    const bool ok = scenario(frame, *window);
    unload();
    return ok ? 0 : 1;
}

} // namespace e2e
