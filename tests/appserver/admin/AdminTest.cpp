// The administrator's tools of the server on both engines: setting a password (directly and through
// the program's --set-password, reading standard input), and the log file.
#include "tests/appserver/schema/TestDatabases.h"

#include "appserver/Session.h"
#include "appserver/admin/LogFile.h"
#include "appserver/admin/PasswordAdmin.h"
#include "appserver/methods/LoginMethods.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace testdb;
using appserver::PasswordAdmin;

namespace {

// Checks password changes and the log file by their effects, not by return values alone. The
// fixture runs on each engine: logsIn goes through the server's log-in method on db(), and
// dbArgument describes that same database to a separately started program, so what the program
// stores can be checked by logging in here. The log file test needs no database and stands outside
// the fixture.
class PasswordAdminTest : public DemoDatabaseTest {
protected:
    //! Whether user logs in with password (the server's own log-in method).
    bool logsIn(const QString& user, const QString& password) {
        // Each attempt gets a new session, so an earlier log-in cannot influence the result.
        appserver::Session session;
        QVariantList args{QVariantList{QString(), user, password, QStringLiteral("C"), 1,
                                       QStringLiteral("VPtolvex"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("HTTP")},
                          QVariantList{}, QString()};
        // A result of 0 counts as logged in, any other number as refused.
        return appserver::LoginMethods::ProgramLogin(session, db(), args).toInt() == 0;
    }

    //! The --db text of this test's database (PostgreSQL without a password: the test cluster trusts).
    QString dbArgument() const {
        const appserver::DatabaseConfig& c = fresh_->config();
        if (c.dialect == appserver::Dialect::SQLite)
            return QStringLiteral("sqlite:") + c.path;
        return QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
    }
};

// Covers both ways of storing a password: over an existing row, and for a user whose row is gone.
TEST_P(PasswordAdminTest, ANewPasswordReplacesTheOldOneAndAUserWithoutOneGetsItsRow) {
    QString error;
    ASSERT_TRUE(
        PasswordAdmin::setPassword(db(), QStringLiteral("consulta"), QStringLiteral("otra-clave-9"), &error))
        << error.toStdString();
    EXPECT_TRUE(logsIn(QStringLiteral("consulta"), QStringLiteral("otra-clave-9")));
    // Shows that the new password took the place of the old one and was not added beside it.
    EXPECT_FALSE(logsIn(QStringLiteral("consulta"), demoPassword()));
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), demoPassword())) << "only that user changed";
    // The stored value is read directly, because a successful log-in cannot show whether plain
    // text was kept.
    const appserver::SqlOutcome stored =
        db().exec(QStringLiteral("select pas_usua from gn_clave where cod_usua = 'consulta'"));
    ASSERT_TRUE(stored.ok);
    EXPECT_FALSE(stored.scalar().toString().contains(QStringLiteral("otra-clave-9")))
        << "only the hash is kept";

    // Removing the row first means that setPassword cannot get by with an update; it has to create
    // the row.
    ASSERT_TRUE(db().exec(QStringLiteral("delete from gn_clave where cod_usua = 'auditor'")).ok);
    ASSERT_TRUE(
        PasswordAdmin::setPassword(db(), QStringLiteral("auditor"), QStringLiteral("clave-auditor"), &error))
        << error.toStdString();
    EXPECT_TRUE(logsIn(QStringLiteral("auditor"), QStringLiteral("clave-auditor")));
}

// Each refusal is also checked for side effects: no row may appear for the unknown user, and admin
// must still log in with the password it had.
TEST_P(PasswordAdminTest, AnUnknownUserOrAnEmptyPasswordChangesNothing) {
    QString error;
    EXPECT_FALSE(
        PasswordAdmin::setPassword(db(), QStringLiteral("nadie"), QStringLiteral("x-clave"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nadie"))) << error.toStdString();
    EXPECT_EQ(
        db().exec(QStringLiteral("select count(*) from gn_clave where cod_usua = 'nadie'")).scalar().toInt(),
        0);
    EXPECT_FALSE(PasswordAdmin::setPassword(db(), QStringLiteral("admin"), QString(), &error));
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), demoPassword()));
}

// Starts the real program with one --set-password per user. The password is given once, on
// standard input, and goes to every user named.
TEST_P(PasswordAdminTest, TheProgramReadsThePasswordFromStandardInputAndChecksEveryUserFirst) {
    const auto run = [&](const QStringList& users, const QByteArray& input, QString* output) {
        QStringList arguments{QStringLiteral("--db"), dbArgument()};
        for (const QString& user : users)
            arguments << QStringLiteral("--set-password") << user;
        QProcess process;
        // Error output is merged in, so the checks for the user's name and for an echoed password
        // cover both streams.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(PTOLVEX_APPSERVER_PATH), arguments);
        process.write(input);
        // Sends end of file. The run with empty input depends on it: a program waiting for a line
        // would otherwise hang until the 60 second limit.
        process.closeWriteChannel();
        process.waitForFinished(60000);
        *output = QString::fromUtf8(process.readAll());
        return process.exitCode();
    };
    QString output;
    // The valid user comes first on purpose: a program that stored passwords while going through
    // the list would have changed admin before it reached the unknown name.
    EXPECT_NE(run({QStringLiteral("admin"), QStringLiteral("nadie")}, "clave-nueva-3\n", &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("nadie"))) << output.toStdString();
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), demoPassword())) << "a mistyped user changes nothing";

    EXPECT_EQ(run({QStringLiteral("admin"), QStringLiteral("consulta")}, "clave-nueva-3\n", &output), 0)
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("clave-nueva-3"))) << "the password is never echoed";
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), QStringLiteral("clave-nueva-3")));
    EXPECT_TRUE(logsIn(QStringLiteral("consulta"), QStringLiteral("clave-nueva-3")));

    // Empty input must fail and leave the password of the preceding run in force.
    EXPECT_NE(run({QStringLiteral("admin")}, "", &output), 0) << "no password read";
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), QStringLiteral("clave-nueva-3")));
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordAdminTest, kBothEngines, engineLabel);

// Opens the same path twice to prove appending, then checks the permission bits and a path that
// cannot be opened.
TEST(LogFileTest, AppendsLinesToAFileOnlyTheOwnerWritesAndTheGroupReads) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("appserver.log"));
    QString error;
    {
        // The block ends this sink's life before the path is opened again, as stopping the server
        // would.
        const auto sink = appserver::LogFile::open(path, &error);
        ASSERT_TRUE(sink) << error.toStdString();
        sink(QStringLiteral("primera línea"));
    }
    {
        const auto sink = appserver::LogFile::open(path, &error); // a restart appends
        ASSERT_TRUE(sink);
        sink(QStringLiteral("segunda línea"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Only the end of each line is compared, so whatever the sink writes ahead of the text does
    // not matter.
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("primera línea")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("segunda línea")));
    struct stat info {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the file is expected to be 0640, with 077 it is 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0640u & ~mask) << "created 0640 (less the umask)";

    // The folder "no" was never created, so opening must give an empty sink and a reason in error.
    EXPECT_FALSE(appserver::LogFile::open(folder.filePath(QStringLiteral("no/existe.log")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
