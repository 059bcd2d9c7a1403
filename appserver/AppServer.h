// The application server: the HTTP endpoint of the protocol over one database, in-process or as
// the ptolvex-appserver process.
//
// Rules of use: construct with options, adjust methods()/providers() if needed (tests add their
// own), then start(); the server serves until stop() or destruction. Sockets are read and written
// asynchronously (Boost.Beast on Asio, a few io threads), so an idle or slow connection costs a
// socket and a buffer, never a thread; a complete request runs on a bounded pool of worker threads
// (each with its own database connection, opened on first use), since handlers block on the
// database. Each request must send its header within headerTimeoutSeconds and its body within
// bodyTimeoutSeconds; a keep-alive connection may wait idleTimeoutSeconds for the next request; an
// address may hold maxConnectionsPerAddress connections at once (more are closed on accept). With
// tlsCertificateFile and tlsKeyFile the server speaks only TLS; without them it refuses to listen on
// an address other than loopback unless allowPlain is set. The port must be free: the server never
// shares it with another process. The registries are
// filled from every Registration at construction and must not change after start(). Requests are
// logged (call, provider or method, status, time, session number) without tokens, passwords or
// parameter values.
#pragma once

#include "appserver/DatabaseConfig.h"
#include "appserver/LoginThrottle.h"
#include "appserver/MethodRegistry.h"
#include "appserver/ProviderRegistry.h"
#include "appserver/Registration.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace appserver {

//! How a server is set up.
struct AppServerOptions {
    DatabaseConfig database;
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;     //!< 0: any free port (see AppServer::port())
    int threads = 48; //!< worker threads running the handlers (connections hold none)
    //! Threads reading and writing the sockets; 0: one for a plain listener (a request's read, its
    //! hand-over to a worker and the next read stay on one thread, with no hand-over between io
    //! threads), two with TLS (its hand-shakes take the io threads' CPU).
    int ioThreads = 0;
    int headerTimeoutSeconds =
        10; //!< from a request's first byte to the end of its header (also the TLS hand-shake)
    int bodyTimeoutSeconds = 60;       //!< from the end of the header to the end of the body
    int idleTimeoutSeconds = 60;       //!< a keep-alive connection waiting for its next request
    int writeTimeoutSeconds = 60;      //!< sending one reply
    int maxConnectionsPerAddress = 64; //!< open connections of one client address
    QString tlsCertificateFile;        //!< PEM certificate chain; with tlsKeyFile the server speaks TLS only
    QString tlsKeyFile;                //!< PEM private key of the certificate
    bool allowPlain = false; //!< serve without TLS on an address other than loopback (passwords in the clear)
    LoginThrottleOptions loginThrottle; //!< waits after failed log-ins
    int sessionIdleSeconds = 8 * 3600;
    //! Served identities (program identifier, class identifier); others are refused at `open`.
    QVector<QPair<QString, QString>> identities = defaultIdentities();
    //! Where log lines go (default: standard error).
    std::function<void(const QString& line)> log;
    //! No log at all: not a line is built (benchmarks, which measure the server's own work).
    bool quiet = false;
#ifdef PTOLVEX_TEST_SEAMS
    //! Test seam (test builds only): after this many records of an apply, the worker stops forever
    //! (the process is expected to be killed). -1 disables it.
    int stallApplyAfterRecords = -1;
#endif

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
    //! True when the server speaks TLS.
    bool usesTls() const;

    //! Serves one raw HTTP request on the calling thread (the same reading limits and handlers as a
    //! connection) and answers the raw reply; for fuzzing the request reading without sockets.
    std::string serveBytes(std::string_view request,
                           const QString& clientAddress = QStringLiteral("127.0.0.1"));

    //! The implementation (named here so that the connection classes of AppServer.cpp may use it).
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace appserver
