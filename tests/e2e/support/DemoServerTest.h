// The fixture of the end-to-end tests that need the application server as its own process on a fresh,
// small demo database: it skips without xvfb-run, starts the server with the demo password in its
// environment only while it starts, and reads the database directly (sql()) to check what the clerk
// did against the data itself.
//
// Rules of use: header-only test code for targets that define PTOLVEX_BUILD_DIR and
// PTOLVEX_APPSERVER_PATH; a test fixture derives from DemoServerTest, naming its password and the
// name of its direct database connection. A fixture with a set-up of its own (its own registry home,
// a mail key, a workflow service) starts the same server with startDemoServer().
#pragma once

#include "tests/support/ServerProcess.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace e2e {

//! Where screenshots and logs of a run go (PTOLVEX_ARTIFACTS, else the build's artifacts folder).
inline QString artifactsFolder() {
    const QString configured = qEnvironmentVariable("PTOLVEX_ARTIFACTS");
    return configured.isEmpty() ? QStringLiteral(PTOLVEX_BUILD_DIR "/artifacts") : configured;
}

//! Starts the application server on a new demo database at database (scale: the demo's size), with
//! the demo password in this process's environment only while the server starts.
inline bool startDemoServer(testsupport::ServerProcess& server, const QString& database,
                            const QString& password, QString* error,
                            const QString& scale = QStringLiteral("employees=3,incapacities=4")) {
    qputenv("PTOLVEX_DEMO_PASSWORD", password.toUtf8());
    const bool started = server.start(QStringLiteral(PTOLVEX_APPSERVER_PATH),
                                      {QStringLiteral("--db"), QStringLiteral("sqlite:") + database,
                                       QStringLiteral("--create-schema"), QStringLiteral("--demo-fill"),
                                       QStringLiteral("--demo-scale"), scale, QStringLiteral("--quiet")},
                                      error);
    qunsetenv("PTOLVEX_DEMO_PASSWORD");
    return started;
}

class DemoServerTest : public ::testing::Test {
protected:
    DemoServerTest(QString password, QString connectionName)
        : password_(std::move(password)), connectionName_(std::move(connectionName)) {}

    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
        ASSERT_TRUE(QDir().mkpath(folder_.filePath(QStringLiteral("velmor"))));
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        QString error;
        ASSERT_TRUE(startDemoServer(server_, database_, password_, &error)) << error.toStdString();
    }

    //! Runs statement on the demo database; the first column of its first row.
    QVariant sql(const QString& statement) {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    ADD_FAILURE() << statement.toStdString();
                else if (query.next())
                    value = query.value(0);
            }
        }
        QSqlDatabase::removeDatabase(connectionName_);
        return value;
    }

    const QString password_;
    const QString connectionName_;
    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    testsupport::ServerProcess server_;
};

} // namespace e2e
