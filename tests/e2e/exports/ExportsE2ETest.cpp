// End to end under Xvfb: the application server as its own process on a fresh demo database, and a
// scripted clerk who exports the demo incapacities from the real window embedded in a host (text and
// Excel); the files are read back here and compared with the database.
#include "tests/e2e/support/DemoServerTest.h"
#include "tests/support/ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same constant goes to startDemoServer and, through PTOLVEX_PASSWORD, to the clerk, so both
// ends of the login agree.
const QString kPassword = QStringLiteral("clave-e2e-exportar");

class ExportsEndToEnd : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the body can rely on
    // the folders existing and the server having started.
    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        ASSERT_TRUE(QDir().mkpath(out()));
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        QString error;
        // The seed is kept small, and the test does not depend on the 6: it counts the rows in the
        // database and compares the exported files with that.
        ASSERT_TRUE(e2e::startDemoServer(server_, database_, kPassword, &error,
                                         QStringLiteral("employees=3,incapacities=6")))
            << error.toStdString();
    }

    QString home() const { return folder_.filePath(QStringLiteral("velmor")); }
    QString out() const { return folder_.filePath(QStringLiteral("salida")); }

    // Runs a single-number query on the server's database file through a connection of its own.
    // The result stays -1 when the open, the statement or the fetch fails, so a caller's check for
    // more than zero also catches a broken query.
    int count(const QString& statement) {
        int value = -1;
        {
            // The inner block destroys the query and the database handle before removeDatabase
            // runs; Qt warns that the connection is still in use if a handle outlives it.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-exports"));
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement) && query.next())
                    value = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-exports"));
        return value;
    }

    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    // Declared after folder_ and therefore destroyed before it, while the folder holding the
    // database still exists.
    testsupport::ServerProcess server_;
};

TEST_F(ExportsEndToEnd, AClerkExportsTheDemoIncapacitiesToTextAndExcelFromTheRealWindow) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the real X server of xvfb-run
    environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
    environment.insert(QStringLiteral("VELMOR_HOME"), home());
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), kPassword);
    QProcess process;
    process.setProcessEnvironment(environment);
    // With both channels merged, the one readAll below also carries the clerk's error text into
    // the failure messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The -a option makes xvfb-run look for a free display number, so parallel runs do not
    // collide, and -s hands the screen geometry to Xvfb.
    process.start(xvfbRun_,
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x900x24"),
                   QStringLiteral(PTOLVEX_EXPORT_USER_PATH), QStringLiteral("--module"),
                   QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
                   QStringLiteral("127.0.0.1:%1").arg(server_.port()), QStringLiteral("--user"),
                   QStringLiteral("admin"), QStringLiteral("--out"), out()});
    if (!process.waitForFinished(150000)) {
        // The second wait lets the killed process end before its output is read and the QProcess
        // is destroyed.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the scripted clerk did not finish";
    }
    const QString output = QString::fromUtf8(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << output.toStdString();

    const int records = count(QStringLiteral("select count(*) from nm_incap where cod_empr = 1"));
    ASSERT_GT(records, 0);
    EXPECT_TRUE(output.contains(QStringLiteral("registros: %1").arg(records))) << output.toStdString();

    QFile text(QDir(out()).filePath(QStringLiteral("incapacidades.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    // The text file has no header line while the sheet has one: with 6 incapacities in company 1,
    // this expects 6 line ends and the workbook check below expects 7 rows.
    EXPECT_EQ(bytes.count("\r\n"), records) << "one CR LF line per incapacity";

    QProcess python;
    // The workbook is opened with openpyxl, a reader independent of the code that wrote it. If the
    // script fails, its error goes to the other channel and standard output stays empty, so the
    // comparison below fails.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(ws.title, ws.max_row)"),
                  QDir(out()).filePath(QStringLiteral("incapacidades.xlsx"))});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("Velmor - QryNmIncap %1").arg(records + 1))
        << "a header row and one row per incapacity";
}

} // namespace
