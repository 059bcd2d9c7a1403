// End to end under Xvfb: the application server as its own process on a fresh demo database and a
// scripted clerk embedding the real incapacity window, who narrows it to a selection with the
// audit-date filter and updates that selection in one statement from "Actualizacion en Grupo" / "Log
// General"; the database must show exactly the selected rows changed, the value with its comma and
// letter case intact, and the group's audit row.
#include "tests/support/ServerProcess.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("clave-e2e-grupo");

QString artifactsFolder() {
    const QString configured = qEnvironmentVariable("PTOLVEX_ARTIFACTS");
    return configured.isEmpty() ? QStringLiteral(PTOLVEX_BUILD_DIR "/artifacts") : configured;
}

class GroupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
        ASSERT_TRUE(QDir().mkpath(folder_.filePath(QStringLiteral("velmor"))));
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        qputenv("PTOLVEX_DEMO_PASSWORD", kPassword.toUtf8());
        QString error;
        const bool started = server_.start(
            QStringLiteral(PTOLVEX_APPSERVER_PATH),
            {QStringLiteral("--db"), QStringLiteral("sqlite:") + database_, QStringLiteral("--create-schema"),
             QStringLiteral("--demo-fill"), QStringLiteral("--demo-scale"),
             QStringLiteral("employees=3,incapacities=4"), QStringLiteral("--quiet")},
            &error);
        qunsetenv("PTOLVEX_DEMO_PASSWORD");
        ASSERT_TRUE(started) << error.toStdString();
    }

    //! Runs statement on the demo database; the first column of its first row.
    QVariant sql(const QString& statement) {
        QVariant value;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-group"));
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    ADD_FAILURE() << statement.toStdString();
                else if (query.next())
                    value = query.value(0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-group"));
        return value;
    }

    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    testsupport::ServerProcess server_;
};

TEST_F(GroupEndToEnd, TheGroupUpdateChangesExactlyTheFilteredSelectionAndLeavesItsAuditRow) {
    sql(QStringLiteral("update nm_incap set act_hora = '2023-01-01 08:00:00', obs_erva = 'sin cambio'"));
    sql(QStringLiteral(
        "update nm_incap set act_hora = '2024-03-15 10:00:00' where cod_empr = 1 and rmt_inca in "
        "(select rmt_inca from nm_incap where cod_empr = 1 order by rmt_inca limit 2)"));
    const int selected =
        sql(QStringLiteral("select count(*) from nm_incap where cod_empr = 1 and act_hora >= '2024-03-01'"))
            .toInt();
    const int all = sql(QStringLiteral("select count(*) from nm_incap")).toInt();
    ASSERT_EQ(selected, 2);
    ASSERT_GT(all, selected);
    const QString value = QStringLiteral("Revisado, Ana.Mixto");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
    environment.insert(QStringLiteral("VELMOR_HOME"), folder_.filePath(QStringLiteral("velmor")));
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), kPassword);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xvfbRun_, {QStringLiteral("-a"),
                             QStringLiteral("-s"),
                             QStringLiteral("-screen 0 1280x900x24"),
                             QStringLiteral(PTOLVEX_GROUP_USER_PATH),
                             QStringLiteral("--module"),
                             QStringLiteral(PTOLVEX_MODULE_PATH),
                             QStringLiteral("--server"),
                             QStringLiteral("127.0.0.1:%1").arg(server_.port()),
                             QStringLiteral("--user"),
                             QStringLiteral("admin"),
                             QStringLiteral("--from"),
                             QStringLiteral("01/03/2024"),
                             QStringLiteral("--to"),
                             QStringLiteral("31/03/2024"),
                             QStringLiteral("--field"),
                             QStringLiteral("obs_erva"),
                             QStringLiteral("--value"),
                             value,
                             QStringLiteral("--shots"),
                             artifactsFolder()});
    if (!process.waitForFinished(150000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the scripted clerk did not finish";
    }
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    for (const char* step :
         {"paso seleccion por fecha de auditoria: bien", "paso actualizacion en grupo: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("registros: %1").arg(selected))) << output.toStdString();
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'Revisado, Ana.Mixto'")).toInt(),
        selected);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'sin cambio'")).toInt(),
              all - selected);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'Revisado, Ana.Mixto' and "
                                 "act_usua = 'admin' and act_esta = 'A'"))
                  .toInt(),
              selected);
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from gn_logbo where ope_logb = 'E' and tab_logb = 'NM_INCAP' "
                           "and usu_logb = 'admin'"))
            .toInt(),
        1);
    EXPECT_FALSE(output.contains(kPassword));
}

} // namespace
