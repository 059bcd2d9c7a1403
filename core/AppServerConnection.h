// The connection to a module's application server: the server's computer, its identity, connect and
// disconnect, the server object for late-bound calls, and the provider that client datasets name.
//
// Rules of use: one instance per maintenance window, used on the UI thread only. `ComputerName` is
// the server's host with an optional ":port" ("srv01", "10.0.0.5:8450", "[::1]:8450"); an empty or
// blank name means this computer (127.0.0.1). Without a port the deployment's port is used: key
// Puerto of group [Servidor] in <suite folder>/Version/ptolvex.ini, default kDefaultPort. A name
// starting with "https://" (or TLS=S in [Servidor], or PTOLVEX_TLS=1) connects with TLS, verifying
// the server's certificate against the authority file PTOLVEX_CA_FILE or CertificadoCA of
// [Servidor] (the system's authorities when neither is set). Without TLS only this computer may be
// reached, unless PermitirSinCifrar=S of [Servidor] or PTOLVEX_ALLOW_PLAIN=1 allows it explicitly.
// `ServerName` (program identifier) and `ServerGUID` (class identifier) name the server object the
// session opens; the server refuses an identity it does not serve. Changing the computer or the
// identity disconnects first (except while the owner is being loaded from its resource). Client
// datasets name the connection as their provider (it is a platform::IProvider); the connection does not
// connect by itself: calls made while disconnected throw platform::EOleError.
// `Connected` writes go through the protected virtual SetConnected, which derived connections override.
#pragma once

#include "core/AppServerObject.h"
#include "platform/data/DataPacket.h"
#include "platform/remote/RemoteServer.h"

#include <QObject>
#include <QString>

class AppServerConnection : public QObject, public platform::IProvider {
    Q_OBJECT
public:
    //! Port of the application server when neither the computer name nor the settings give one.
    static constexpr int kDefaultPort = 8450;

    //! A disconnected connection, owned by owner (may be null).
    explicit AppServerConnection(QObject* owner = nullptr);
    //! Disconnects (best effort).
    ~AppServerConnection() override;

    //! The component's name (used in its messages).
    QString Name() const { return objectName(); }
    //! Sets the component's name.
    void setName(const QString& name) { setObjectName(name); }

    //! The server's computer name, as set (host with an optional ":port").
    const QString& ComputerName() const { return computerName_; }
    //! Sets the computer name; disconnects first when it changes.
    void setComputerName(const QString& value);
    //! The server's class identifier, as set (braced text).
    const QString& ServerGUID() const { return serverGuid_; }
    //! Sets the class identifier; disconnects first when it changes.
    void setServerGUID(const QString& value);
    //! The server's program identifier.
    const QString& ServerName() const { return serverName_; }
    //! Sets the program identifier; disconnects first when it changes.
    void setServerName(const QString& value);

    //! True while a session with the server is open.
    bool Connected() const;
    //! Connects (true) or disconnects (false) through SetConnected; nothing when already so.
    void setConnected(bool value) { SetConnected(value); }
    //! setConnected(true).
    void Open() { setConnected(true); }
    //! setConnected(false).
    void Close() { setConnected(false); }

    //! The server object: late-bound calls and property puts on the open session.
    AppServerObject AppServer() { return AppServerObject(remote_); }
    //! The transport (timeouts, last error reply).
    platform::RemoteServer& remote() { return remote_; }

    //! Marks the component as being loaded from its resource (identity writes only store).
    void setLoading(bool loading) { loading_ = loading; }
    //! True while being loaded from the resource.
    bool isLoading() const { return loading_; }

    //! The host and port a computer name stands for (empty name: 127.0.0.1 and the default port).
    struct [[nodiscard]] Endpoint {
        bool ok = false;
        QString host;
        int port = 0;
        bool tls = false; //!< the name asked for https://
    };
    //! Parses a computer name into host and port; !ok for a bad port or a malformed bracket form.
    static Endpoint endpointOf(const QString& computerName);
    //! The deployment's default port (setting Puerto of [Servidor] in Version/ptolvex.ini).
    static int defaultPort();
    //! TLS, authority file and plain-text rule of a connection to the endpoint (settings and environment).
    static platform::RemoteSecurity securityOf(const Endpoint& endpoint);

    //! IProvider: the provider's records, through the open session.
    platform::DataPacket getRecords(const QString& providerName, const QString& commandText,
                                    const platform::ParamList& params) override;
    //! IProvider: applies a delta through the open session.
    platform::ApplyResult applyUpdates(const QString& providerName, const QString& commandText,
                                       const platform::Delta& delta, int maxErrors) override;

protected:
    //! The write accessor of Connected: connects or disconnects when the state differs.
    //! A failure throws platform::EOleError.
    virtual void SetConnected(bool value);

private:
    void connectNow();
    static Endpoint parseHostPort(const QString& name);

    platform::RemoteServer remote_;
    QString computerName_;
    QString serverGuid_;
    QString serverName_;
    bool loading_ = false;
};
