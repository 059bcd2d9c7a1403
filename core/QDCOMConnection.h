// QDCOMConnection: the suite's connection to a module's application server (unit UQDCOMConnection):
// the platform's connection with a second server identity and a connect-failure message that names the
// server and the computer.
//
// Rules of use: each maintenance window holds one, `DCOMCnction`; every dataset of the window names it
// as its remote server. The second identity (`ServerGUIDNet`, `ServerNameNet`, `PublicKeyToken`) is only
// stored: connecting always uses the inherited identity (`ServerGUID`, `ServerName`), which the set-up
// fills from the second one when the protocol is not DCOM. Writing `ServerGUIDNet` or `ServerNameNet`
// disconnects first (not while loading) and keeps the pair consistent through the class registry
// (AppServerClassRegistry). A connect or disconnect failure throws platform::Exception with the
// message "QDCOM <name>. Non successful connection Server!..." (see connectionFailureMessage()).
#pragma once

#include "core/AppServerConnection.h"

#include <QString>
#include <QUuid>

class QDCOMConnection : public AppServerConnection {
    Q_OBJECT
public:
    //! A disconnected connection without identity.
    explicit QDCOMConnection(QObject* owner = nullptr);

    //! The second server's class identifier: empty when its first three groups are zero, otherwise
    //! the braced upper-case text.
    QString ServerGUIDNet() const;
    //! Sets the second class identifier: empty sets it to zero (the name stays); otherwise a braced
    //! GUID (platform::EConvertError when malformed), and the registered program identifier, if any,
    //! becomes ServerNameNet. Disconnects first unless loading.
    void setServerGUIDNet(const QString& value);
    //! The second server's program identifier.
    const QString& ServerNameNet() const { return serverNameNet_; }
    //! Sets the second program identifier; when it changes (and not loading) disconnects and takes the
    //! registered class identifier, or zero when the registry has none.
    void setServerNameNet(const QString& value);
    //! The second server's public-key token (16 hexadecimal digits in this module).
    const QString& PublicKeyToken() const { return publicKeyToken_; }
    //! Sets the public-key token (plain store).
    void setPublicKeyToken(const QString& value) { publicKeyToken_ = value; }

    //! The message that replaces a connect or disconnect failure with the caught text.
    static QString connectionFailureMessage(const QString& componentName, const QString& computerName,
                                            const QString& serverName, const QString& caughtMessage);

    //! The user's text for a database failure the server reported with its generic message: what was
    //! refused and why, the reason read from the technical detail (which never reaches the text).
    //! Any other message is answered unchanged. detail is the exception's "code: detail".
    static QString databaseFailureText(const QString& message, const QString& detail);

    //! The inherited read; a database failure raises databaseFailureText (the detail kept apart).
    platform::DataPacket getRecords(const QString& providerName, const QString& commandText,
                                    const platform::ParamList& params) override;
    //! The inherited apply; a database failure raises databaseFailureText (the detail kept apart).
    platform::ApplyResult applyUpdates(const QString& providerName, const QString& commandText,
                                       const platform::Delta& delta, int maxErrors) override;

protected:
    //! The inherited connect or disconnect; any failure is replaced by the message above.
    void SetConnected(bool value) override;

private:
    QUuid serverGuidNet_;
    QString serverNameNet_;
    QString publicKeyToken_;
};
