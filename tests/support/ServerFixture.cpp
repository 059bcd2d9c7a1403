/*
 * Wraps an in-process application server whose log lines go into a list. The constructor builds
 * the server and runs the setup callback, and start() then begins serving. The mutex guards the
 * list between the log callback and logLines().
 */
#include "tests/support/ServerFixture.h"

#include <QMutexLocker>

namespace testsupport {

ServerFixture::ServerFixture(const appserver::DatabaseConfig& db, Setup setup,
                             appserver::AppServerOptions options) {
    options.database = db;
    options.host = QStringLiteral("127.0.0.1");
    // Port 0 asks for any free port; port() reports the server's.
    options.port = 0;
    options.log = [this](const QString& line) {
        QMutexLocker lock(&mutex_);
        log_.push_back(line);
    };
    server_ = std::make_unique<appserver::AppServer>(options);
    if (setup)
        setup(*server_);
}

ServerFixture::~ServerFixture() {
    server_.reset();
}

bool ServerFixture::start(QString* error) {
    return server_->start(error);
}

QString ServerFixture::host() const {
    return server_->host();
}
int ServerFixture::port() const {
    return server_->port();
}
appserver::AppServer& ServerFixture::server() {
    return *server_;
}

QStringList ServerFixture::logLines() const {
    QMutexLocker lock(&mutex_);
    return log_;
}

} // namespace testsupport
