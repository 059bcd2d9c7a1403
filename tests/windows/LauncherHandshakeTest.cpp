/*
 * Tests how a program finds out from its registry key whether a launcher started it, and how
 * messages travel back to that launcher. The tests point VELMOR_HOME at a temporary directory,
 * write HANDLE and ADMON under the program's key, and let readProgramKey compare HANDLE with a
 * number given as text. The ADMON value it returns is the address for LauncherChannel::send, and a
 * LauncherListener in the same process plays the launcher. Messages arrive through the Qt event
 * loop, so a test must pump events before it looks at what was received.
 */
#include "platform/launcher/LauncherHandshake.h"
#include "platform/launcher/LauncherChannel.h"
#include "platform/launcher/LauncherListener.h"

#include "platform/sys/RegistryValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

namespace {

// The defaulted comparison lets a test check a whole vector of messages with a single EXPECT_EQ,
// order included.
struct Received {
    int message;
    qint64 wParam;
    qint64 lParam;
    bool operator==(const Received&) const = default;
};

class LauncherHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VELMOR_HOME"); }

    static void writeWindowKey(const QString& program, int handle, qint64 admon) {
        platform::RegistryValues key(LauncherHandshake::programKey(program));
        ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), handle).ok());
        // ADMON is stored as an int, so a handle survives the round trip only if it fits in 32
        // bits.
        ASSERT_TRUE(key.WriteInteger(QStringLiteral("ADMON"), int(admon)).ok());
    }

    // Runs the event loop until n messages arrived (or a generous bound passed).
    static void waitFor(const QVector<Received>& got, int n) {
        // On a timeout this returns without failing, so the caller has to check got itself.
        QElapsedTimer clock;
        clock.start();
        while (got.size() < n && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir home_;
};

TEST_F(LauncherHandshakeTest, MatchingHandleReadsTheLauncherAndTheMessageArrives) {
    LauncherListener listener;
    ASSERT_TRUE(listener.listen());
    QVector<Received> got;
    QObject::connect(&listener, &LauncherListener::messageReceived, [&](int m, qint64 w, qint64 l) {
        got.push_back({m, w, l});
    });
    writeWindowKey(QStringLiteral("VPtolvex"), 42, LauncherListener::handle());

    // The text is compared as a number: the zero-padded form matches the stored integer 42.
    const LauncherHandshake::Check check =
        LauncherHandshake::readProgramKey(QStringLiteral("VPtolvex"), QStringLiteral("00000000000000000042"));
    EXPECT_TRUE(check.keyExists);
    EXPECT_TRUE(check.match);
    ASSERT_EQ(check.admonHandle, LauncherListener::handle());
    ASSERT_TRUE(
        LauncherChannel::send(check.admonHandle, LauncherChannel::MessageOpenedByLauncher, 77, 0).ok());
    waitFor(got, 1);
    EXPECT_EQ(got, (QVector<Received>{{1029, 77, 0}}));
}

TEST_F(LauncherHandshakeTest, DifferentHandleIsNoMatch) {
    writeWindowKey(QStringLiteral("VPtolvex"), 41, 9);
    const LauncherHandshake::Check check =
        LauncherHandshake::readProgramKey(QStringLiteral("VPtolvex"), QStringLiteral("00000000000000000042"));
    EXPECT_TRUE(check.keyExists);
    EXPECT_FALSE(check.match);
    // The launcher's handle is reported on a mismatch too: 41 against 42 gives no match, yet ADMON
    // still reads as 9.
    EXPECT_EQ(check.admonHandle, 9);
}

TEST_F(LauncherHandshakeTest, MissingOrNonIntegerValuesAreNoMatch) {
    EXPECT_FALSE(
        LauncherHandshake::readProgramKey(QStringLiteral("VPtolvex"), QStringLiteral("42")).keyExists);
    platform::RegistryValues key(LauncherHandshake::programKey(QStringLiteral("VPtolvex")));
    // HANDLE holds the right digits but as a string, which does not count as an integer. ADMON is
    // not written at all and so reads as 0.
    ASSERT_TRUE(key.WriteString(QStringLiteral("HANDLE"), QStringLiteral("42")).ok());
    const LauncherHandshake::Check check =
        LauncherHandshake::readProgramKey(QStringLiteral("VPtolvex"), QStringLiteral("42"));
    EXPECT_TRUE(check.keyExists);
    EXPECT_FALSE(check.match);
    EXPECT_EQ(check.admonHandle, 0);
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), 42).ok());
    // HANDLE is now a proper integer, so only the malformed text "4x" can prevent the match.
    EXPECT_FALSE(LauncherHandshake::readProgramKey(QStringLiteral("VPtolvex"), QStringLiteral("4x")).match);
}

TEST_F(LauncherHandshakeTest, TheProgramKeyIsDeletedButNeverTheSuiteKey) {
    LauncherHandshake::writeLink(QStringLiteral("Incapacidades"));
    writeWindowKey(QStringLiteral("VPtolvex"), 42, 1);
    // An empty program name must delete nothing, neither the suite key nor the program key below
    // it.
    LauncherHandshake::deleteProgramKey(QString());
    EXPECT_TRUE(
        platform::RegistryValues(LauncherHandshake::programKey(QStringLiteral("VPtolvex"))).KeyExists());
    LauncherHandshake::deleteProgramKey(QStringLiteral("VPtolvex"));
    EXPECT_FALSE(
        platform::RegistryValues(LauncherHandshake::programKey(QStringLiteral("VPtolvex"))).KeyExists());
    const platform::RegistryValues suite(LauncherHandshake::suiteKey());
    EXPECT_TRUE(suite.KeyExists());
    EXPECT_EQ(suite.ReadString(QStringLiteral("VINCULOS")).value_or(QString()),
              QStringLiteral("Incapacidades"));
}

TEST_F(LauncherHandshakeTest, AMessageToAnotherHandleOrToNoLauncherIsNotDelivered) {
    EXPECT_EQ(LauncherChannel::findLauncher(), 0);
    // No listener exists yet, so even the correct handle has no receiver and the send reports
    // failure.
    EXPECT_FALSE(LauncherChannel::send(LauncherListener::handle(), 1029, 1, 0).ok());
    LauncherListener listener;
    ASSERT_TRUE(listener.listen());
    EXPECT_EQ(LauncherChannel::findLauncher(), LauncherListener::handle());
    EXPECT_FALSE(LauncherChannel::send(0, 1029, 1, 0).ok());
    EXPECT_FALSE(LauncherChannel::send(LauncherListener::handle() + 1, 1029, 1, 0).ok());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
