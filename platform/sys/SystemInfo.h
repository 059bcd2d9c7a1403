// The machine's and the user's identity, the stand-in for the Windows computer-name, user-name and
// socket calls: computer name, login name and local IPv4 addresses.
//
// Rules of use: plain reads with no side effects; nothing here is a secret. The computer name is
// $COMPUTERNAME when set (as on Windows), else the host name without its domain. The user name comes
// from the account database (getpwuid) and only falls back to $USER / $LOGNAME when that has no entry.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class SystemInfo {
public:
    SystemInfo() = delete;

    //! The computer's name ($COMPUTERNAME, else the host name without the domain).
    static QString computerName();
    //! The login name of the user running the process.
    static QString userName();
    //! The machine's non-loopback IPv4 addresses in dotted form; just "127.0.0.1" when it has none.
    static QStringList localIPv4Addresses();
    //! The first non-loopback IPv4 address, or "127.0.0.1" when the machine has none.
    static QString localIPv4Address();
};

} // namespace platform
