// The state of one client session on the server: who logged in and the per-session editing flags.
//
// Rules of use: the server creates a Session at `open` and hands it to providers and methods for
// the duration of one request; requests of one session run one at a time (the server holds the
// session's lock), so handlers read and write the fields directly. Nothing here is process-wide:
// two sessions never share flags. `authenticated` becomes true only through a successful log-in
// method (ProgramLogin); providers other than the log-in's own refuse an unauthenticated session.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

namespace appserver {

class LoginThrottle;

class Session {
public:
    //! The names of the Boolean editing properties a client may put, in their usual order.
    static const QStringList& propertyNames();

    QString token;      //!< random session token (never logged)
    quint64 serial = 0; //!< number of the session in this server's log (the token never is)
    QString serverName; //!< the identity (program identifier) the session opened
    QString serverGuid; //!< the identity (class identifier) the session opened
    bool authenticated = false;
    QString userCode;       //!< GN_USUAR code of the logged-in user (act_usua of applies)
    QString userType;       //!< user type ("A", "C", "D", ...)
    QList<int> companies;   //!< companies the user may see (GN_UEMPR)
    int currentCompany = 0; //!< company chosen by AsignaEmpresa (0 none)
    QString rights;         //!< the rights string built at log-in for the program
    QString programCode;    //!< program of the log-in ("VPtolvex")
    QString protocol;       //!< Set_Appserver: protocol text the client announced
    QString clientHost;     //!< Set_Appserver: host text the client announced
    QDateTime openedAt;     //!< server time of `open` (UTC)
    QDateTime lastUsedAt;   //!< server time of the last request (UTC)
    QString clientAddress;  //!< network address the current request came from (set by the server)
    LoginThrottle* loginThrottle =
        nullptr; //!< the server's guard against password guessing (set by the server)
    QByteArray
        passwordDigest; //!< keyed digest of the password checked at log-in (PasswordHash::sessionDigest)

    //! True when the company is one of the user's companies.
    bool mayUseCompany(int company) const { return companies.contains(company); }

    //! Sets one of the eight editing properties; false when name is not one of them.
    [[nodiscard]] bool setProperty(const QString& name, bool value);
    //! The value of an editing property (false when never put or unknown).
    bool property(const QString& name) const;
    //! Every property put so far.
    const QMap<QString, bool>& properties() const { return properties_; }

    //! Held by the server while a request of this session runs.
    std::mutex& requestLock() { return requestLock_; }

private:
    QMap<QString, bool> properties_;
    std::mutex requestLock_;
};

} // namespace appserver
