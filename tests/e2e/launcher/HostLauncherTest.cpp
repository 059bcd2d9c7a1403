// The host shell's launcher part in one process: the rights string it passes, the hand-shake values it
// writes (read back the way the module's access check reads them), their single use, and the messages
// it receives over the module's channel.
#include "host/HostLauncher.h"

#include "platform/launcher/LauncherChannel.h"
#include "platform/launcher/LauncherHandshake.h"
#include "platform/rights/RightsString.h"

#include "platform/sys/RegistryValues.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

const QString kProgram = QStringLiteral("VPtolvex");
// Twenty digits, zero-padded: the form in which a hand-shake number ends the rights string. Tests
// append it as it stands, so its width matters as much as its value.
const QString kDigits42 = QStringLiteral("00000000000000000042");

// One row of the table: the rights as given, the rights expected back, and whether a key is to be
// written for them. The name becomes the test's suffix, so it must be unique and hold only letters
// and digits.
struct RightsCase {
    const char* name;
    const char* given;
    const char* passed;
    bool writesKey;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RightsCase. Failures then show the given string.
void PrintTo(const RightsCase& c, std::ostream* os) {
    *os << '"' << c.given << '"';
}

class HostLauncherRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(HostLauncherRights, CarriesTheNumberWhereTheModuleReadsIt) {
    const RightsCase& c = GetParam();
    const HostLauncher::Handshake handshake = HostLauncher::withNumber(QString::fromUtf8(c.given), 42);
    EXPECT_EQ(handshake.rights, QString::fromUtf8(c.passed));
    EXPECT_EQ(handshake.writeKey, c.writesKey);
    // Rows without a key end here: their string came back unchanged, and some have no user type
    // letter or too few flags to read back.
    if (!c.writesKey)
        return;
    EXPECT_EQ(handshake.number, 42);
    // The position is looked up because the company code varies in length: the digits start at
    // index 11 after "1DSSSSSSSSS" but at 12 after "12CSSNSSNNNN".
    const int position = RightsString::userTypePosition(handshake.rights);
    EXPECT_EQ(RightsString::handshakeNumber(handshake.rights, position), kDigits42);
    EXPECT_TRUE(RightsString::flags(handshake.rights).valid);
}

// Trailing zeros count as no number and are replaced, so "0", "000" and nothing at all each end in
// the same twenty digits. A number other than zero is kept even when short, as with the 7, and
// malformed strings pass through untouched.
INSTANTIATE_TEST_SUITE_P(
    Strings, HostLauncherRights,
    ::testing::Values(
        RightsCase{"ShellsUsualString", "1DSSSSSSSSS0", "1DSSSSSSSSS00000000000000000042", true},
        RightsCase{"NoNumberAtAll", "1DSSSSSSSSS", "1DSSSSSSSSS00000000000000000042", true},
        RightsCase{"LongerCompanyCodeAndZeros", "12CSSNSSNNNN000", "12CSSNSSNNNN00000000000000000042", true},
        RightsCase{"Auditor", "1ANNNSSNNNN0", "1ANNNSSNNNN00000000000000000042", true},
        RightsCase{"GivenNumber", "1DSSSSSSSSS00000000000000000007", "1DSSSSSSSSS00000000000000000007",
                   false},
        RightsCase{"GivenShortNumber", "1DSSSSSSSSS7", "1DSSSSSSSSS7", false},
        RightsCase{"FewerThanNineFlags", "1CSSNSS", "1CSSNSS", false},
        RightsCase{"NoDigitsAfterTheFlags", "1DSSSSSSSSS0x", "1DSSSSSSSSS0x", false},
        RightsCase{"NoUserTypeLetter", "1XSSSSSSSSS0", "1XSSSSSSSSS0", false},
        RightsCase{"Empty", "", "", false}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

class HostLauncherRegistry : public ::testing::Test {
protected:
    // Points the registry at a new temporary folder before a test touches it, so each test starts
    // without a program key.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VELMOR_HOME"); }

    static LauncherHandshake::Check moduleCheck(const QString& rights) {
        return LauncherHandshake::readProgramKey(
            kProgram, RightsString::handshakeNumber(rights, RightsString::userTypePosition(rights)));
    }

    QTemporaryDir home_;
};

TEST_F(HostLauncherRegistry, WritesTheValuesTheModulesAccessCheckAccepts) {
    HostLauncher launcher;
    const QString rights = launcher.prepareHandshake(kProgram, QStringLiteral("1DSSSSSSSSS0"));
    // Company code, user type letter and nine flags make 11; the given final 0 is replaced by the
    // twenty digits, otherwise the size would be 32.
    ASSERT_EQ(rights.size(), 11 + 20);
    const LauncherHandshake::Check check = moduleCheck(rights);
    EXPECT_TRUE(check.keyExists);
    EXPECT_TRUE(check.match);
    EXPECT_EQ(check.admonHandle, LauncherListener::handle());
}

TEST_F(HostLauncherRegistry, RemovesItsKeyWhenTheAccessCheckDidNot) {
    HostLauncher launcher;
    (void)launcher.prepareHandshake(kProgram, QStringLiteral("1DSSSSSSSSS0"));
    // Proves the key was there, since the check after finishHandshake would also pass if none had
    // been written.
    ASSERT_TRUE(platform::RegistryValues(LauncherHandshake::programKey(kProgram)).KeyExists());
    launcher.finishHandshake();
    EXPECT_FALSE(platform::RegistryValues(LauncherHandshake::programKey(kProgram)).KeyExists());
}

TEST_F(HostLauncherRegistry, LeavesAKeyThatCarriesAnotherNumber) {
    HostLauncher launcher;
    (void)launcher.prepareHandshake(kProgram, QStringLiteral("1DSSSSSSSSS0"));
    platform::RegistryValues key(LauncherHandshake::programKey(kProgram));
    const qint64 written = *key.ReadInteger(QStringLiteral("HANDLE"));
    // The written number is not known beforehand, so the replacement is picked to differ from it:
    // 2 if it was 1, otherwise 1.
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), int(written == 1 ? 2 : 1)));
    launcher.finishHandshake();
    EXPECT_TRUE(key.KeyExists());
}

TEST_F(HostLauncherRegistry, WritesNoKeyForRightsThatCarryTheirOwnNumber) {
    HostLauncher launcher;
    const QString given = QStringLiteral("1DSSSSSSSSS") + kDigits42;
    EXPECT_EQ(launcher.prepareHandshake(kProgram, given), given);
    EXPECT_FALSE(moduleCheck(given).keyExists);
}

TEST_F(HostLauncherRegistry, ReceivesTheModulesMessagesAddressedToItsOwnHandleOnly) {
    HostLauncher launcher;
    ASSERT_TRUE(launcher.listen());
    // The spy must be connected before the first send, so that a message wrongly delivered would
    // be recorded too.
    QSignalSpy received(&launcher, &HostLauncher::messageReceived);

    EXPECT_FALSE(LauncherChannel::send(1, LauncherChannel::MessageOpenedByLauncher, 77, 0).ok());
    EXPECT_EQ(LauncherChannel::findLauncher(), LauncherListener::handle());
    ASSERT_TRUE(
        LauncherChannel::send(LauncherListener::handle(), LauncherChannel::MessageOpenedByLauncher, 77, 0)
            .ok());
    ASSERT_TRUE(
        LauncherChannel::send(LauncherListener::handle(), LauncherChannel::MessageOpenedByLink, 78, 0).ok());
    // Delivery needs the event loop, which wait() runs for up to 100 ms a round. The loop stops
    // once both messages are in, or after 50 rounds, about five seconds, and the comparison below
    // then fails.
    for (int i = 0; i < 50 && received.size() < 2; ++i)
        received.wait(100);

    // Exactly these two, in sending order: the message sent to handle 1 would appear as an extra
    // first entry.
    const QList<QList<QVariant>> expected{{1029, qint64(77), qint64(0)}, {1030, qint64(78), qint64(0)}};
    EXPECT_EQ(QList<QList<QVariant>>(received.begin(), received.end()), expected);
    EXPECT_EQ(launcher.messageCount(), 2);
    // The end-to-end test searches the shell's output for this same wording, so the two must
    // change together.
    EXPECT_EQ(HostLauncher::messageLine(1029, 77, 0),
              QStringLiteral("mensaje 1029 de la ventana 77 (abierta por el lanzador), parámetro 0"));
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the tests run and outlive them, because QSignalSpy::wait() needs an
    // application object for its event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
