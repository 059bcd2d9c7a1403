// The client's connection to the application server: sessions, providers and late-bound calls.
//
// Rules of use: one instance per maintenance window, used from the UI thread only (it is not
// thread-safe). connectTo() opens one keep-alive HTTP/1.1 connection (TCP_NODELAY on) and a session
// on the server; every later call carries the session's token. Failures of the transport itself
// (no server, connection lost, timeout, a reply that is not the contract's) throw platform::EOleError
// with a Spanish message. An error reply of the server throws its Spanish message as the user
// exception, keeping its code and detail: EDatabaseError for getRecords/applyUpdates, EOleError for
// callMethod/putProperty/connectTo. Per-record apply rejections come back in the ApplyResult.
// Calling anything but connectTo() while disconnected throws EOleError.
// Security (setSecurity(), before connectTo()): with tls the connection speaks TLS and accepts only a
// server whose certificate chains to caFile (or, when caFile is empty, to the system's authorities)
// and names the host; without tls, connectTo() refuses a host other than this computer (loopback),
// since passwords would cross the network in the clear, unless allowPlainRemote says so explicitly.
#pragma once

#include "platform/data/DataPacket.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace platform {

//! Timeouts of the transport, in milliseconds.
struct RemoteTimeouts {
    int connectMs = 5000; //!< TCP connect
    int readMs = 120000;  //!< waiting for a reply (a settlement or a large open may take a while)
    int writeMs = 30000;  //!< sending a request
};

//! How the connection protects what it sends.
struct RemoteSecurity {
    bool tls = false;              //!< speak TLS and verify the server's certificate
    QString caFile;                //!< PEM file of the authorities the server's certificate must chain to
    bool allowPlainRemote = false; //!< allow a connection without TLS to a host other than loopback
};

//! The error code and technical detail of the last server error reply (for logs and tests).
struct RemoteErrorInfo {
    QString code;
    QString message;
    QString detail;
};

class RemoteServer : public IProvider {
public:
    RemoteServer();
    ~RemoteServer() override;
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    //! Opens a session on the server at host:port serving the identity (program identifier,
    //! class identifier). Throws EOleError when the server cannot be reached or refuses the identity.
    void connectTo(const QString& host, int port, const QString& serverName, const QString& serverGuid);
    //! Closes the session (best effort: a server already gone is not an error) and the connection.
    void disconnect();
    //! True between a successful connectTo() and disconnect() (or a lost connection).
    bool isConnected() const;

    //! Calls a late-bound method of the server; by-reference arguments are replaced by the
    //! values the server sends back. Returns the method's result (unassigned when it has none).
    QVariant callMethod(const QString& name, QVariantList& args);
    //! Sets one of the server's per-session properties. With put elision on (the default) the put is
    //! held and sent just before the next request of this connection (or the close), so a server's
    //! refusal of it is thrown by that request; only the last value of a property held meanwhile is
    //! sent, and none when the session already holds it (the last value put on this session): the
    //! server changes properties only on a put and reads them only while it serves a request.
    void putProperty(const QString& name, const QVariant& value);
    //! Sends the held puts now (nothing when none is held).
    void sendHeldPuts();

    //! IProvider: opens a provider's records.
    DataPacket getRecords(const QString& providerName, const QString& commandText,
                          const ParamList& params) override;
    //! IProvider: applies a delta in one server transaction.
    ApplyResult applyUpdates(const QString& providerName, const QString& commandText, const Delta& delta,
                             int maxErrors) override;

    //! Whether puts are held until the next request and a put of the value the session holds is left
    //! unsent (on by default); off, every put is sent at once, for a test that follows the order of
    //! the puts a client makes (switching it off sends the held puts).
    void setPutElision(bool on);
    //! Moves whenever this client may have changed what the server answers: an apply, a method call
    //! (a method may write), a put of a new value, a new or closed session. An answer the client
    //! remembers instead of asking again is good only while this count stays where it was.
    quint64 changeCount() const;
    //! Changes the transport timeouts (takes effect on the next connectTo()).
    void setTimeouts(const RemoteTimeouts& timeouts);
    //! Changes TLS and the plain-text rule (takes effect on the next connectTo()).
    void setSecurity(const RemoteSecurity& security);
    //! The security of the next or current connection.
    const RemoteSecurity& security() const;
    //! True for a host only this computer reaches ("localhost", 127.0.0.0/8, ::1).
    static bool isLoopbackHost(const QString& host);
    //! The code, message and detail of the last error reply received (empty when none).
    const RemoteErrorInfo& lastError() const;
    //! Host and port of the current or last connection.
    QString host() const;
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
