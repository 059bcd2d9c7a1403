/*
 * Checks the user name, IPv4 addresses and computer name reported for the machine that runs the
 * tests, so the assertions state properties instead of fixed values, apart from the name forced
 * through COMPUTERNAME.
 */
#include "platform/sys/SystemInfo.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using platform::SystemInfo;

TEST(SystemInfoTest, ReportsTheUserAndIPv4AddressesWithoutLoopbackUnlessAlone) {
    EXPECT_FALSE(SystemInfo::userName().isEmpty());
    const QStringList addresses = SystemInfo::localIPv4Addresses();
    ASSERT_FALSE(addresses.isEmpty());
    for (const QString& a : addresses) {
        EXPECT_EQ(QHostAddress(a).protocol(), QAbstractSocket::IPv4Protocol) << a.toStdString();
        // Loopback is accepted as the sole entry, as on a machine with no network.
        if (addresses.size() > 1) {
            EXPECT_FALSE(QHostAddress(a).isLoopback()) << a.toStdString();
        }
    }
    EXPECT_EQ(SystemInfo::localIPv4Address(), addresses.first());
}

TEST(SystemInfoTest, ComputerNameComesFromTheEnvironmentWhenSet) {
    const QByteArray saved = qgetenv("COMPUTERNAME");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // records which it was.
    const bool wasSet = qEnvironmentVariableIsSet("COMPUTERNAME");
    qputenv("COMPUTERNAME", "PUESTO07");
    EXPECT_EQ(SystemInfo::computerName(), "PUESTO07");
    qunsetenv("COMPUTERNAME");
    // With the variable gone, another source must supply a name, and it must come without a domain
    // part.
    EXPECT_FALSE(SystemInfo::computerName().isEmpty());
    EXPECT_FALSE(SystemInfo::computerName().contains('.'));
    if (wasSet)
        qputenv("COMPUTERNAME", saved);
}
