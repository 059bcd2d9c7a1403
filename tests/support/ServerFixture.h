// An application server started in-process on a free port of 127.0.0.1 over a given database.
//
// Rules of use: construct with the database and, optionally, a set-up callback that adds the test's
// own methods and providers to the server before it serves; call start() (ASSERT on it); host()
// and port() are what a RemoteServer connects to. The server stops with the object. Logs are
// collected in logLines() instead of standard error, so tests can check what is (not) logged.
#pragma once

#include "appserver/AppServer.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

class ServerFixture {
public:
    using Setup = std::function<void(appserver::AppServer& server)>;

    //! A server over db, adjusted by setup before it serves.
    explicit ServerFixture(const appserver::DatabaseConfig& db, Setup setup = {},
                           appserver::AppServerOptions options = {});
    ~ServerFixture();

    //! Starts serving; false with error text.
    [[nodiscard]] bool start(QString* error = nullptr);
    //! 127.0.0.1
    QString host() const;
    //! The bound port.
    int port() const;
    //! The server itself.
    appserver::AppServer& server();
    //! Every log line so far.
    QStringList logLines() const;

private:
    mutable QMutex mutex_;
    QStringList log_;
    std::unique_ptr<appserver::AppServer> server_;
};

} // namespace testsupport
