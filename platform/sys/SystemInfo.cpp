/*
 * Answers who and where the process is by asking the environment, the account database and the
 * network interfaces on each call, keeping no state.
 */
#include "platform/sys/SystemInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {

QString SystemInfo::computerName() {
    const QString fromEnvironment = qEnvironmentVariable("COMPUTERNAME").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString name = QSysInfo::machineHostName();
    const auto dot = name.indexOf(QLatin1Char('.'));
    // A name without a dot gives -1 and stays whole, as does one that starts with a dot;
    // pc1.example.org becomes pc1.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString SystemInfo::userName() {
    // getpwuid() returns storage that a later call may overwrite, so the name is copied at once.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QStringList SystemInfo::localIPv4Addresses() {
    QStringList external;
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() &&
            !external.contains(a.toString()))
            external.append(a.toString());
    }
    // The list is never empty, which localIPv4Address() relies on when it takes the first entry.
    if (external.isEmpty())
        external.append(QStringLiteral("127.0.0.1"));
    return external;
}

QString SystemInfo::localIPv4Address() {
    return localIPv4Addresses().first();
}

} // namespace platform
