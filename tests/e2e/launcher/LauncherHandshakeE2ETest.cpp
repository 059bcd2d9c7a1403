// End to end under Xvfb: the real host shell plays the suite's launcher for the real incapacity window,
// logged in on an application server process over a fresh demo database. Accepted: the window shows
// (its screenshot kept in $PTOLVEX_ARTIFACTS, or the build folder's artifacts) and the shell logs the
// window's message 1029. Refused: a wrong launcher handle receives no message; a wrong hand-shake number
// for a blocked program shows the server's message and ends the application before the window stays.
#include "tests/e2e/support/DemoServerTest.h"
#include "tests/support/ServerProcess.h"

#include "platform/launcher/LauncherHandshake.h"

#include "platform/sys/RegistryValues.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using e2e::artifactsFolder;

const QString kPassword = QStringLiteral("clave-e2e-lanzador");
const QString kProgram = QStringLiteral("VPtolvex");
const QString kBlockedText = QStringLiteral("Programa bloqueado para la prueba");

QString digits(int number) {
    return QStringLiteral("%1").arg(number, 20, 10, QLatin1Char('0'));
}

class LauncherHandshakeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
        ASSERT_TRUE(QDir().mkpath(home()));
        qputenv("VELMOR_HOME", home().toUtf8()); // this process reads and writes the same registry
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        QString error;
        ASSERT_TRUE(e2e::startDemoServer(server_, database_, kPassword, &error)) << error.toStdString();
    }

    void TearDown() override { qunsetenv("VELMOR_HOME"); }

    QString home() const { return folder_.filePath(QStringLiteral("velmor")); }

    //! Runs the host shell under xvfb-run for user with rights, saving its screenshot; its merged output.
    QString runHost(const QString& user, const QString& rights, const QString& screenshot, int& exitCode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the real X server of xvfb-run
        environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
        environment.insert(QStringLiteral("VELMOR_HOME"), home());
        environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), kPassword);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(xvfbRun_,
                      {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x900x24"),
                       QStringLiteral(PTOLVEX_HOST_PATH), QStringLiteral("--module"),
                       QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--protocol"),
                       QStringLiteral("DCOM"), QStringLiteral("--server"),
                       QStringLiteral("127.0.0.1:%1").arg(server_.port()), QStringLiteral("--user"), user,
                       QStringLiteral("--rights"), rights, QStringLiteral("--client-version"),
                       QStringLiteral("14.2;2026-12-27"), QStringLiteral("--screenshot"), screenshot});
        if (!process.waitForFinished(150000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the host shell did not finish";
        }
        exitCode = process.exitCode();
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_FALSE(output.contains(kPassword)) << "the password reached the log";
        return output;
    }

    //! Plays an outer launcher: the per-window key with the given values.
    static void writeProgramKey(int handle, int admon) {
        platform::RegistryValues key(LauncherHandshake::programKey(kProgram));
        ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), handle));
        ASSERT_TRUE(key.WriteInteger(QStringLiteral("ADMON"), admon));
    }

    static bool programKeyExists() {
        return platform::RegistryValues(LauncherHandshake::programKey(kProgram)).KeyExists();
    }

    //! Blocks the program for user on the server's database, with the server's message.
    void blockProgramFor(const QString& user) {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-block"));
            db.setDatabaseName(database_);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.prepare(QStringLiteral(
                "update gn_uprog set blo_acce = 'S', men_bloq = :men where cod_usua = :usua")));
            query.bindValue(QStringLiteral(":men"), kBlockedText);
            query.bindValue(QStringLiteral(":usua"), user);
            ASSERT_TRUE(query.exec());
            ASSERT_EQ(query.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-block"));
    }

    //! The window id of the "módulo cargado, ventana N" line, or empty.
    static QString loadedWindow(const QString& output) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("módulo cargado, ventana (\\d+)")).match(output);
        return match.hasMatch() ? match.captured(1) : QString();
    }

    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    testsupport::ServerProcess server_;
};

struct DemoUser {
    const char* user;
    const char* rights; //!< as the shell is started: the shell adds its hand-shake number
};

void PrintTo(const DemoUser& u, std::ostream* os) {
    *os << u.user << ' ' << u.rights;
}

class EachDemoUserType : public LauncherHandshakeEndToEnd, public ::testing::WithParamInterface<DemoUser> {};

TEST_P(EachDemoUserType, IsLetInByTheShellsHandshakeAndTellsTheShell) {
    const QString user = QString::fromUtf8(GetParam().user);
    const QString screenshot = artifactsFolder() + QStringLiteral("/launcher-%1.png").arg(user);
    QFile::remove(screenshot);
    int exitCode = -1;
    const QString output = runHost(user, QString::fromUtf8(GetParam().rights), screenshot, exitCode);

    EXPECT_EQ(exitCode, 0) << output.toStdString();
    const QString window = loadedWindow(output);
    ASSERT_FALSE(window.isEmpty()) << output.toStdString();
    EXPECT_TRUE(output.contains(
        QStringLiteral("mensaje 1029 de la ventana %1 (abierta por el lanzador), parámetro 0").arg(window)))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("aviso del módulo"))) << output.toStdString();
    EXPECT_FALSE(programKeyExists()) << "the hand-shake number is used once";
    const QImage image(screenshot);
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    EXPECT_GE(image.width(), 700);
    EXPECT_GE(image.height(), 500);
}

INSTANTIATE_TEST_SUITE_P(Demo, EachDemoUserType,
                         ::testing::Values(DemoUser{"admin", "1DSSSSSSSSS0"},
                                           DemoUser{"consulta", "1CSSNSSNNNN0"},
                                           DemoUser{"auditor", "1ANNNSSNNNN0"}),
                         [](const ::testing::TestParamInfo<DemoUser>& info) {
                             return std::string(info.param.user);
                         });

TEST_F(LauncherHandshakeEndToEnd, AWrongLauncherHandleReceivesNoMessage) {
    writeProgramKey(42, 1); // the right number, but a handle that is not the shell's
    const QString screenshot = artifactsFolder() + QStringLiteral("/launcher-wrong-admon.png");
    QFile::remove(screenshot);
    int exitCode = -1;
    const QString output =
        runHost(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS") + digits(42), screenshot, exitCode);

    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_FALSE(loadedWindow(output).isEmpty()) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("mensaje 10"))) << output.toStdString();
    EXPECT_FALSE(programKeyExists()) << "the hand-shake number is used once";
}

TEST_F(LauncherHandshakeEndToEnd, AWrongHandshakeNumberForABlockedProgramEndsTheApplication) {
    blockProgramFor(QStringLiteral("admin"));
    writeProgramKey(41, 0); // not the number the rights carry
    const QString screenshot = artifactsFolder() + QStringLiteral("/launcher-refused.png");
    QFile::remove(screenshot);
    int exitCode = -1;
    const QString output =
        runHost(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS") + digits(42), screenshot, exitCode);

    EXPECT_EQ(exitCode, 3) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("aviso del módulo")) &&
                output.contains(QStringLiteral("Velmor ") + kBlockedText))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("la aplicación terminó antes de la captura")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("mensaje 10"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(screenshot)) << "the refused window stayed up long enough to be shot";
    EXPECT_FALSE(programKeyExists()) << "the hand-shake number is used once";
}

} // namespace
