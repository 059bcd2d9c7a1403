// End to end under Xvfb: the application server as its own process on a fresh demo database, the host
// shell embedding the real incapacity window (its screenshot kept in $PTOLVEX_ARTIFACTS, or the build
// folder's artifacts), and a scripted clerk who creates, saves, edits and deletes one incapacity through
// the window's controls, checked afterwards in the database itself.
#include "tests/controls/notes/SmtpTestServer.h"
#include "tests/e2e/support/DemoServerTest.h"
#include "tests/support/ServerProcess.h"

#include "appserver/methods/MailMethods.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using e2e::artifactsFolder;

// Used to start the server and passed to the programs as PTOLVEX_PASSWORD; the tests also search
// the output for it, so it must be a text that would not turn up there by chance.
const QString kPassword = QStringLiteral("clave-e2e-incapacidad");

// Each test gets a new fixture object, hence its own temporary folder, database and server. What
// one test writes to the database is not seen by the next, which is why exact counts can be
// expected below.
class IncapacityEndToEnd : public ::testing::Test {
protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the tests can take the
    // folders and the running server for granted.
    void SetUp() override {
        xvfbRun_ = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun_.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(folder_.isValid());
        // The artifacts folder lies outside the temporary one, so the screenshots remain after the
        // fixture is destroyed.
        ASSERT_TRUE(QDir().mkpath(artifactsFolder()));
        ASSERT_TRUE(QDir().mkpath(home()));
        database_ = folder_.filePath(QStringLiteral("demo.sqlite"));
        // This has to come before the server starts, because a child process receives its
        // environment at launch and later changes here do not reach it.
        qputenv("PTOLVEX_MAIL_KEY", mailKeyHex()); // the server seals and opens mailbox passwords with it
        QString error;
        ASSERT_TRUE(e2e::startDemoServer(server_, database_, kPassword, &error)) << error.toStdString();
    }

    // A fixed key of 64 hexadecimal digits, that is 32 bytes. It returns the same value on each
    // call, so a mailbox password sealed in a test can be opened by the server.
    static QByteArray mailKeyHex() { return QByteArray(64, 'e'); }
    QString home() const { return folder_.filePath(QStringLiteral("velmor")); }
    // The port is known once the server has started, so this is for use after SetUp.
    QString serverAddress() const { return QStringLiteral("127.0.0.1:%1").arg(server_.port()); }

    //! Runs program under xvfb-run with the module's real window (no placeholder); its merged output.
    QString runUnderXvfb(const QString& program, const QStringList& arguments, int& exitCode,
                         const QString& screen = QStringLiteral("1280x900")) {
        // Starts from this process's own environment, so a variable a test sets with qputenv
        // before the call reaches the program and whatever that program starts.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the real X server of xvfb-run
        environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
        environment.insert(QStringLiteral("VELMOR_HOME"), home());
        // Passing the password here keeps it off the command line.
        environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), kPassword);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The program comes after the options of xvfb-run and is followed by its own arguments. A
        // screen of 1280x900 becomes "-screen 0 1280x900x24".
        process.start(xvfbRun_, QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                            QStringLiteral("-screen 0 %1x24").arg(screen), program} +
                                    arguments);
        if (!process.waitForFinished(150000)) {
            // The second wait lets the killed process end before its exit code and output are
            // read; the failure is recorded without stopping the test.
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " did not finish";
        }
        exitCode = process.exitCode();
        return QString::fromUtf8(process.readAll());
    }

    //! Runs one statement on the demo database (the server has it open; SQLite lets both write).
    bool execute(const QString& statement) {
        bool ok = false;
        {
            // The inner block destroys the query and the database handle before removeDatabase
            // runs, since Qt warns about a connection still in use otherwise.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-change"));
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                // True means that the statement ran, not that it changed something: an update
                // matching no row also succeeds.
                ok = query.exec(statement);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-change"));
        return ok;
    }

    //! The first column of the first row of a query on the demo database.
    QVariant scalar(const QString& statement) {
        // Stays invalid when the open, the statement or the fetch fails, and toInt then gives 0. A
        // test that compares counts should therefore first assert one that must be above zero.
        QVariant value;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-check"));
            db.setDatabaseName(database_);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement) && query.next())
                    value = query.value(0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-check"));
        return value;
    }

    QString xvfbRun_;
    QTemporaryDir folder_;
    QString database_;
    // Declared after folder_ and therefore destroyed before it, while the folder holding the
    // database still exists.
    testsupport::ServerProcess server_;
};

TEST_F(IncapacityEndToEnd, TheHostShellEmbedsTheIncapacityWindowAndSavesItsScreenshot) {
    const QString screenshot = artifactsFolder() + QStringLiteral("/incapacity-host-shell.png");
    // The artifacts folder outlives a run, so an image left by an earlier one must go first or it
    // would satisfy the checks below.
    QFile::remove(screenshot);
    int exitCode = -1;
    const QString output = runUnderXvfb(
        QStringLiteral(PTOLVEX_HOST_PATH),
        {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
         serverAddress(), QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--rights"),
         QStringLiteral("1DSSSSSSSSS0"), QStringLiteral("--client-version"),
         QStringLiteral("14.2;2026-12-27"), QStringLiteral("--screenshot"), screenshot},
        exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("módulo cargado"))) << output.toStdString();
    EXPECT_FALSE(output.contains(kPassword)) << "the password reached the log";
    const QImage image(screenshot);
    // An absent or unreadable file gives a null image. The assertion stops here, as the size
    // checks would add nothing.
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    // Lower bounds rather than an exact size, so that the layout may change while an empty or
    // collapsed window still fails.
    EXPECT_GE(image.width(), 700);
    EXPECT_GE(image.height(), 500);
}

TEST_F(IncapacityEndToEnd, AScriptedClerkCreatesSavesEditsAndDeletesOneIncapacity) {
    // The clerk deletes what was created, so the count must return to this value. The assertion
    // also rules out the 0 that a failed query would give.
    const int before = scalar(QStringLiteral("select count(*) from nm_incap")).toInt();
    ASSERT_GT(before, 0);
    int exitCode = -1;
    const QString output =
        runUnderXvfb(QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
                     {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH),
                      QStringLiteral("--server"), serverAddress(), QStringLiteral("--user"),
                      QStringLiteral("admin"), QStringLiteral("--shots"), artifactsFolder()},
                     exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step : {"paso pantalla inicial: bien", "paso nueva incapacidad: bien",
                             "paso guardar: bien", "paso editar y guardar: bien", "paso borrar: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    EXPECT_FALSE(output.contains(kPassword)) << "the password reached the log";

    // what the server kept: the incapacity is gone again, its edit and its delete are audited
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nm_incap")).toInt(), before);
    // An equal total could also come from deleting another row; looking for the number of the
    // created incapacity settles that it was the one removed.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nm_incap where num_reso = 'E2E-0001'")).toInt(), 0);
    // Saving may leave more than one edit row, so at least one is enough, while the one delete
    // must leave exactly one row in the fresh database.
    EXPECT_GE(scalar(QStringLiteral("select count(*) from gn_logbo where ope_logb = 'E'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gn_logbo where ope_logb = 'D'")).toInt(), 1);
    EXPECT_FALSE(QImage(artifactsFolder() + QStringLiteral("/incapacity-record.png")).isNull());
}

TEST_F(IncapacityEndToEnd, AnIncapacityEnteredFromTheListsIsSavedWithTheServersBaseAndValue) {
    const QString before = artifactsFolder() + QStringLiteral("/lists-before-save.png");
    // Removed first so that the last check sees an image taken in this run and not one left by an
    // earlier run.
    QFile::remove(before);
    int exitCode = -1;
    const QString output = runUnderXvfb(
        QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
        {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
         serverAddress(), QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--shots"),
         artifactsFolder(), QStringLiteral("--scenario"), QStringLiteral("lists")},
        exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step : {"paso pantalla inicial: bien", "paso nueva incapacidad desde las listas: bien",
                             "paso base y valor: bien", "paso guardar desde las listas: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    EXPECT_FALSE(output.contains(kPassword)) << "the password reached the log";

    // Contract C00002 earns 2,000,000 (above the minimum); five days of general illness at the demo
    // concept's 66.67 % of the daily salary: 5 x 2,000,000 / 30 x 0.6667 = 222,233.3, whole pesos.
    const QString row = QStringLiteral(" from nm_incap where cod_empr = 1 and num_reso = 'LISTAS-E2E'");
    // The queries below share this condition and read the first row they find, so exactly one
    // match is required before comparing values.
    ASSERT_EQ(scalar(QStringLiteral("select count(*)") + row).toInt(), 1) << output.toStdString();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select bas_liqu") + row).toDouble(), 2000000);
    // The comparison tolerates only the last bits of a double, so an unrounded 222,233.3 would
    // fail: the stored amount must already be in whole pesos.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select val_inca") + row).toDouble(), 222233);
    EXPECT_EQ(scalar(QStringLiteral("select cod_empl") + row).toDouble(), 1001001.0);
    EXPECT_EQ(scalar(QStringLiteral("select cod_conc") + row).toInt(), 1050);
    EXPECT_FALSE(QImage(before).isNull()) << "no screenshot before the save";
}

// Covers the menus scenario, which changes no data the test looks at: the evidence is the step
// lines and one readable image for each of the three popups.
TEST_F(IncapacityEndToEnd, TheToolsMenuTheColumnPopupAndTheAboutBoxAreShotAsTheScreenShowsThem) {
    int exitCode = -1;
    const QString output = runUnderXvfb(
        QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
        {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
         serverAddress(), QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--shots"),
         artifactsFolder(), QStringLiteral("--scenario"), QStringLiteral("menus")},
        exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step :
         {"paso menú herramientas: bien", "paso menú de columnas: bien", "paso acerca de: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    for (const char* shot : {"/menu-herramientas.png", "/menu-columnas.png", "/acerca-de.png"})
        EXPECT_FALSE(QImage(artifactsFolder() + QLatin1String(shot)).isNull()) << shot;
}

TEST_F(IncapacityEndToEnd, TheEmployeeLabelStartsItsProgramWithTheRecordsConditionAsOneArgument) {
    // the employee program of the suite is, here, a probe that writes down its arguments
    const QString out = folder_.filePath(QStringLiteral("link-args.txt"));
    // The program's route becomes the probe's path followed by the two words VBiEmple and
    // Consulta. It has to be changed before the clerk opens the window and follows the link.
    ASSERT_TRUE(execute(
        QStringLiteral("update gn_progr set rut_prog = '%1 VBiEmple Consulta' where cod_prog = 'VBiEmple'")
            .arg(QStringLiteral(PTOLVEX_ARGS_PROBE))));
    // The variable passes from here to the clerk and on to the probe it starts, which is how the
    // probe learns where to write.
    qputenv("PTOLVEX_ARGS_PROBE_OUT", out.toLocal8Bit());
    int exitCode = -1;
    const QString output = runUnderXvfb(
        QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
        {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
         serverAddress(), QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--shots"),
         artifactsFolder(), QStringLiteral("--scenario"), QStringLiteral("links")},
        exitCode);
    // Cleared so that programs started by later tests in this process do not inherit it.
    qunsetenv("PTOLVEX_ARGS_PROBE_OUT");
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step :
         {"paso nueva incapacidad: bien", "paso guardar: bien", "paso vínculo del empleado: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    QFile args(out);
    // Nothing in the test creates this file, so being able to open it already shows that the link
    // started the probe.
    ASSERT_TRUE(args.open(QIODevice::ReadOnly)) << output.toStdString();
    const QStringList lines = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line is the number of arguments, the rest are the arguments themselves. The
    // condition contains spaces yet must arrive whole: split at its blanks it would give four
    // pieces and a count of 6 instead of 3.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("3"), QStringLiteral("VBiEmple"), QStringLiteral("Consulta"),
                                  QStringLiteral("AND cod_empl = 1001000")}));
    EXPECT_FALSE(QImage(artifactsFolder() + QStringLiteral("/grid-colours.png")).isNull());
}

// What the clerk sees at the smallest screens the window is made for: the whole toolbar beside the
// company box, Spanish buttons in a question, in the file dialog and in the preview, Colombian amounts.
class IncapacityWindowAtScreenSize : public IncapacityEndToEnd,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(IncapacityWindowAtScreenSize, ShowsSpanishDialogsColombianAmountsAndNoOverlap) {
    // One text serves three uses: the size of the X screen, the clerk's --size and part of the
    // image names. With 1366x768 the first image is fit-1366x768-window.png.
    const QString size = QString::fromLatin1(GetParam());
    int exitCode = -1;
    const QString output =
        runUnderXvfb(QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
                     {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH),
                      QStringLiteral("--server"), serverAddress(), QStringLiteral("--user"),
                      QStringLiteral("admin"), QStringLiteral("--shots"), artifactsFolder(),
                      QStringLiteral("--scenario"), QStringLiteral("vista"), QStringLiteral("--size"), size},
                     exitCode, size);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step : {"paso barra de herramientas sin solapes: bien", "paso pregunta en español: bien",
                             "paso importes en formato colombiano: bien",
                             "paso vista preliminar y diálogo de archivo en español: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    // The images carry the size in their names, so the runs for different screens do not overwrite
    // each other in the shared artifacts folder.
    for (const char* shot : {"window", "question", "record", "preview", "file"})
        EXPECT_FALSE(
            QImage(artifactsFolder() + QStringLiteral("/fit-%1-%2.png").arg(size, QLatin1String(shot)))
                .isNull())
            << shot;
}

// Each size runs as a separate test with its own server and database. A new value must have the
// form WIDTHxHEIGHT, since it is pasted into the Xvfb screen option.
INSTANTIATE_TEST_SUITE_P(Screens, IncapacityWindowAtScreenSize, ::testing::Values("1366x768", "1280x720"));

// Follows one note through both of its results: the message that reaches a local SMTP server and
// the rows kept in the database. The mail settings and the sealed mailbox password must be in
// place before the clerk starts.
TEST_F(IncapacityEndToEnd, AClerkWritesANoteOnTheEmployeeAndMailsItWithTwoFiles) {
    testsupport::SmtpTestServer smtp;
    QString error;
    // The mail server starts first because its port is written into the settings file below.
    ASSERT_TRUE(smtp.start(QStringLiteral("plain"), &error)) << error.toStdString();
    // SetUp created just the home folder, and opening a file for writing does not create missing
    // folders.
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/Version")));
    QFile ini(home() + QStringLiteral("/Version/Textos.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CORREO]\r\nSERVIDOR=127.0.0.1\r\nPERMITIRSINTLS=S\r\nTIEMPOENVIO=20\r\nPORT=" +
              QByteArray::number(smtp.port()) + "\r\n");
    // Closing flushes the buffered text, so the clerk's process finds the complete file when it
    // reads it.
    ini.close();
    // The key used for sealing here must be the one given to the server in SetUp, or the server
    // could not open the mailbox password.
    qputenv("PTOLVEX_MAIL_KEY", mailKeyHex());
    const auto key = appserver::MailMethods::mailKey();
    // Asserted before the key is dereferenced in the update below.
    ASSERT_TRUE(key);
    // The column receives the sealed form of the password; the plain text is kept for the check
    // that it does not reach the output.
    ASSERT_TRUE(execute(
        QStringLiteral(
            "update gn_usuar set usu_mbox = 'buzon@ptolvex.test', pas_mbox = '%1' where cod_usua = 'admin'")
            .arg(appserver::MailMethods::seal(*key, QStringLiteral("clave-buzon")))));
    QStringList files;
    for (const char* name : {"a_soporte.txt", "b_historia.txt"}) {
        const QString path = folder_.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds its own name as content, so text quoted in the message can be traced to
        // the file it came from.
        f.write(name);
        files << path;
    }
    int exitCode = -1;
    const QString output = runUnderXvfb(
        QStringLiteral(PTOLVEX_SCRIPTED_USER_PATH),
        {QStringLiteral("--module"), QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
         serverAddress(), QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--shots"),
         artifactsFolder(), QStringLiteral("--scenario"), QStringLiteral("notes"), QStringLiteral("--files"),
         files.join(QLatin1Char(','))},
        exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* step :
         {"paso nueva incapacidad: bien", "paso guardar: bien", "paso nota del empleado: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("clave-buzon"))) << "the mailbox password reached the log";

    const QJsonObject got = smtp.received(1);
    // Missing members of a JSON object read as empty values, so without this stop an undelivered
    // message would produce a row of misleading failures.
    ASSERT_FALSE(got.isEmpty()) << output.toStdString();
    EXPECT_EQ(got["subject"].toString(), QStringLiteral("Soporte pendiente"));
    EXPECT_EQ(got["rcpt_to"].toArray().first().toString(), QStringLiteral("buzon@ptolvex.test"));
    EXPECT_TRUE(got["body"].toString().contains(QStringLiteral("1: llamar al empleado\r\n")));
    EXPECT_TRUE(got["body"].toString().contains(
        QStringLiteral("Archivo: a_soporte.txt\r\nSoporte a_soporte.txt\r\n")));
    const QJsonArray attachments = got["attachments"].toArray();
    // The size is asserted before indexing, and the names are then compared in the order in which
    // the files were passed.
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), QStringLiteral("a_soporte.txt"));
    EXPECT_EQ(attachments[1].toObject()["name"].toString(), QStringLiteral("b_historia.txt"));
    // The note must be filed once under the form, the field and the employee's code, which
    // together tie it to this employee.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "select count(*) from gn_notas where for_nota = 'frmNmIncap' and cam_nota = 'cod_empl' "
                   "and con_camp = '1001000'"))
            .toInt(),
        1);
    // One row is expected for each of the two files, so the attachments are recorded with the note
    // as well as mailed.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gn_nfile where for_nota = 'frmNmIncap'")).toInt(),
              2);
}

} // namespace
