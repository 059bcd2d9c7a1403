// Runs the host shell under Xvfb with the module, waits until the module's window shows, and keeps the
// shell's own screenshot in $PTOLVEX_ARTIFACTS (or the build folder).
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString artifactsFolder() {
    // An unset variable and one set to empty text both read as empty here, so both fall back to
    // the build folder.
    const QString configured = qEnvironmentVariable("PTOLVEX_ARTIFACTS");
    return configured.isEmpty() ? QStringLiteral(PTOLVEX_BUILD_DIR "/artifacts") : configured;
}

TEST(HostShell, EmbedsTheModuleWindowUnderXvfbAndSavesItsScreenshot) {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // A machine without the tool reports the test as skipped, not failed.
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
    const QString screenshot = artifactsFolder() + QStringLiteral("/host-shell.png");
    // A picture left by an earlier run would satisfy the checks below even if this run saved none.
    QFile::remove(screenshot);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the real X server of xvfb-run
    environment.insert(QStringLiteral("VELMOR_HOME"), home.path());
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), QStringLiteral("demo"));
    environment.insert(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"),
                       QStringLiteral("1")); // no application server
    QProcess host;
    host.setProcessEnvironment(environment);
    // Joining standard error to standard output lets the single readAll below cover both,
    // including the search for the password.
    host.setProcessChannelMode(QProcess::MergedChannels);
    // The -a option takes a free display number, so parallel runs do not collide, and -s passes
    // the screen size and depth to Xvfb.
    host.start(xvfbRun,
               {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                QStringLiteral(PTOLVEX_HOST_PATH), QStringLiteral("--module"),
                QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                QStringLiteral("--user"), QStringLiteral("ADMIN"), QStringLiteral("--rights"),
                QStringLiteral("1ASSSSSSSSS0"), QStringLiteral("--client-version"),
                QStringLiteral("14.2;2020-05-01"), QStringLiteral("--screenshot"), screenshot});
    // The wait is 90 seconds in place of Qt's default 30. It also returns false when the process
    // cannot start.
    ASSERT_TRUE(host.waitForFinished(90000)) << "the host shell did not finish";
    const QString output = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("módulo cargado"))) << output.toStdString();
    // The password travels in the environment and not among the arguments. The search is for the
    // bare text, so any other "demo" in the output would fail it too.
    EXPECT_FALSE(output.contains(QStringLiteral("demo"))) << "the password reached the log";
    const QImage image(screenshot);
    // QImage is null when the file is missing or cannot be decoded, and the sizes below would then
    // be 0.
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
}

} // namespace
