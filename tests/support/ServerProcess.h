// The ptolvex-appserver executable run as a child process (for tests that kill the server).
//
// Rules of use: start() with the server's arguments (without --listen: a free port is chosen) waits
// for the "listening on" line; waitForLine() waits for a line the server prints on its standard
// output; kill() ends it at once with SIGKILL, as a crash would. The process is killed with the object.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class ServerProcess {
public:
    ~ServerProcess();
    //! Starts program with arguments plus --listen 127.0.0.1:0; false with error text.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments, QString* error);
    //! Waits up to timeoutMs for a standard-output line that contains text.
    bool waitForLine(const QString& text, int timeoutMs);
    //! Kills the process (SIGKILL) and waits for it.
    void kill();
    //! The port it listens on.
    int port() const { return port_; }

private:
    QProcess process_;
    QString pending_;
    int port_ = 0;
};

} // namespace testsupport
