// End to end under Xvfb: the application server as its own process on a fresh demo database, the
// stand-in workflow service on loopback, and the real host shell opening the incapacity window from a
// workflow task (a host condition with COD_FLUJ=): the window places the workflow panel with the flow's
// initial transition and the service's destinations, and the host's screenshot of it is kept in
// $PTOLVEX_ARTIFACTS (or the build folder's artifacts).
#include "tests/e2e/support/DemoServerTest.h"
#include "tests/support/ServerProcess.h"
#include "tests/workflow-service/WorkflowServiceStandIn.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using e2e::artifactsFolder;

const QString kPassword = QStringLiteral("clave-e2e-flujo");

class WorkflowWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
        ASSERT_TRUE(QDir().mkpath(folder_.filePath(QStringLiteral("velmor"))));
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        QString error;
        ASSERT_TRUE(e2e::startDemoServer(server_, database_, kPassword, &error)) << error.toStdString();
        ASSERT_TRUE(service_.start());
        service_.setDatabase(database_);
        // the demo's workflow address names the default port; this run's service has its own
        ASSERT_TRUE(exec(QStringLiteral("UPDATE gn_webse SET wes_urlu = '%1' WHERE tip_serv = 'W'")
                             .arg(service_.endpoint())));
    }

    bool exec(const QString& statement) {
        bool ok = false;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-workflow"));
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                ok = query.exec(QStringLiteral("PRAGMA busy_timeout = 5000")) && query.exec(statement);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-workflow"));
        return ok;
    }

    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    testsupport::ServerProcess server_;
    testsupport::WorkflowServiceStandIn service_;
};

TEST_F(WorkflowWindowEndToEnd, AWindowOpenedFromAWorkflowTaskShowsTheWorkflowPanel) {
    const QString screenshot = artifactsFolder() + QStringLiteral("/workflow-panel.png");
    QFile::remove(screenshot);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
    environment.insert(QStringLiteral("VELMOR_HOME"), folder_.filePath(QStringLiteral("velmor")));
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), kPassword);
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(xvfbRun_, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x900x24"),
                          QStringLiteral(PTOLVEX_HOST_PATH), QStringLiteral("--module"),
                          QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
                          QStringLiteral("127.0.0.1:%1").arg(server_.port()), QStringLiteral("--user"),
                          QStringLiteral("admin"), QStringLiteral("--rights"), QStringLiteral("1DSSSSSSSSS0"),
                          QStringLiteral("--client-version"), QStringLiteral("14.2;2026-12-27"),
                          QStringLiteral("--condition"),
                          QStringLiteral("AND|CAS_CONT=0|AND|COD_FLUJ=1|AND|COD_EMPL=1001001"),
                          QStringLiteral("--screenshot"), screenshot});
    if (!host.waitForFinished(150000)) {
        host.kill();
        host.waitForFinished();
        ADD_FAILURE() << "the host did not finish";
    }
    const QString output = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(kPassword)) << "the password reached the log";

    // the panel asked the service for the destinations of the flow's initial process, as the
    // logged-in user (admin has no employee: the task's employee goes instead)
    const QList<testsupport::WorkflowCall> destinations =
        service_.calls(QStringLiteral("getSiguientesProcesosTarea"));
    ASSERT_FALSE(destinations.isEmpty()) << output.toStdString();
    EXPECT_EQ(destinations.last().values.value(QStringLiteral("CodFluj")), QStringLiteral("1"));
    EXPECT_EQ(destinations.last().values.value(QStringLiteral("CodEmplUsuario")), QStringLiteral("1001001"));

    const QImage image(screenshot);
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    EXPECT_GE(image.width(), 700);
    EXPECT_GE(image.height(), 500);
}

} // namespace
