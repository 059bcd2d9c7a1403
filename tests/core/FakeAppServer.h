// A scripted stand-in for the application server's session and method calls, for tests of the
// connection and of the remote functions: it serves one identity, opens sessions, and answers
// `call` with a handler the test gives (by-reference arguments as the handler leaves them).
//
// Rules of use: construct, then connect a client to 127.0.0.1:port(). The handler runs on the server's
// thread while the test thread waits for the reply; a handler that throws std::runtime_error answers an
// error reply with its text (code "ejecucion"). stop() closes the listening socket (a "lost" server).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>

class FakeAppServer {
public:
    using CallHandler = std::function<QVariant(const QString& method, QVariantList& args)>;

    //! Serves the identity (program identifier, class identifier); an empty class identifier accepts any.
    FakeAppServer(QString program, QString classId);
    ~FakeAppServer();

    //! The port it listens on (127.0.0.1).
    int port() const { return port_; }
    //! Sets the method handler (default: unknown method error).
    void setCallHandler(CallHandler handler);
    //! Stops listening and drops every connection.
    void stop();

    //! Number of sessions opened and closed so far.
    int opens() const;
    int closes() const;
    //! Methods called, in order.
    QStringList calls() const;
    //! Property puts, in order, as "name=value".
    QStringList puts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int port_ = 0;
};
