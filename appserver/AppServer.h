// The application server: the HTTP endpoint of the protocol over one database, in-process or as
// the ptolvex-appserver process.
//
// Rules of use: construct with options, adjust methods()/providers() if needed (tests add their
// own), then start(); the server serves on its own threads (cpp-httplib's pool, one database
// connection per thread, opened on first use) until stop() or destruction. The registries are
// filled from every Registration at construction and must not change after start(). Requests are
// logged (call, provider or method, status, time, session number) without tokens, passwords or
// parameter values.
#pragma once

#include "appserver/DatabaseConfig.h"
#include "appserver/MethodRegistry.h"
#include "appserver/ProviderRegistry.h"
#include "appserver/Registration.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace appserver {

//! How a server is set up.
struct AppServerOptions {
    DatabaseConfig database;
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;                 //!< 0: any free port (see AppServer::port())
    int threads = 48;             //!< worker threads (each keep-alive connection holds one)
    int sessionIdleSeconds = 8 * 3600;
    //! Served identities (program identifier, class identifier); others are refused at `open`.
    QVector<QPair<QString, QString>> identities = defaultIdentities();
    //! Where log lines go (default: standard error); set to a no-op to silence the log.
    std::function<void(const QString& line)> log;
    //! Test seam: after this many records of an apply, the worker stops forever (the process is
    //! expected to be killed). -1 disables it.
    int stallApplyAfterRecords = -1;

    //! The module's two server identities.
    static QVector<QPair<QString, QString>> defaultIdentities();
};

class AppServer {
public:
    explicit AppServer(AppServerOptions options);
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    //! The methods served (filled from the registrations).
    MethodRegistry& methods();
    //! The providers served (filled from the registrations).
    ProviderRegistry& providers();
    //! The demo data filler of the registrations (empty when none registered).
    const DemoFiller& demoFiller() const;

    //! Binds host:port and starts serving on background threads; false with error text on failure.
    [[nodiscard]] bool start(QString* error);
    //! Stops serving and joins the threads (their database connections close with them).
    void stop();
    //! The bound port (after start()).
    int port() const;
    //! The host served.
    QString host() const;
    //! Number of open sessions.
    int sessionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace appserver
