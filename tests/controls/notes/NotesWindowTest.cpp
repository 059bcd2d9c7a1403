// The notes button and window against the in-process application server over the demo data
// (SQLite), with the notes mail going to a real SMTP server on loopback: the glyph and the spared
// count queries, the rules of a note before it is saved, the server's number, and a note mailed with
// the files its author attached.

#include "controls/navigator/TVNavegador.h"
#include "controls/notes/NotesMail.h"
#include "controls/notes/NotesMessages.h"
#include "controls/notes/TFrmNotas.h"
#include "controls/notes/TVNotas.h"
#include "tests/controls/notes/SmtpTestServer.h"

#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "appserver/methods/MailMethods.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("clave-notas-1");

// The whole chain runs in one process: a new SQLite database, the server in front of it and a
// client connection logged in as admin. A failed ASSERT in SetUp skips the test body, so no test
// runs on half a chain.
class NotesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the server starts, since server and test share this process and the test
        // seals a mailbox password that the server side must be able to open.
        qputenv("PTOLVEX_MAIL_KEY", QByteArray(64, 'c'));
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
        QDir(home_.path()).mkpath(QStringLiteral("Version"));
        database_ = std::make_unique<testsupport::FreshDatabase>(testsupport::Backend::SQLite,
                                                                 QStringLiteral("notes"));
        ASSERT_TRUE(database_->available()) << database_->reason().toStdString();
        QString error;
        {
            // The setup connection lives in its own block and is closed before the server opens
            // the same database.
            auto db = appserver::Database::open(database_->config(), QStringLiteral("notes-setup"), &error);
            ASSERT_TRUE(db) << error.toStdString();
            ASSERT_TRUE(db->createSchema().ok);
            ASSERT_TRUE(appserver::DemoData::fill(*db,
                                                  {{QStringLiteral("password"), kPassword},
                                                   {QStringLiteral("employees"), 3},
                                                   {QStringLiteral("incapacities"), 4}},
                                                  &error))
                << error.toStdString();
        }
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config());
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
        connection_.setName(QStringLiteral("DCOMCnction"));
        connection_.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server_->port()));
        connection_.setServerGUID(QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
        connection_.setServerName(QStringLiteral("VPtolvex.VPtolvexDmr"));
        connection_.Open();
        // The login list is positional: place, not name, gives each value its meaning, so the
        // order must be kept. ProgramLogin reports success as 0.
        QVariantList in{QString(),
                        QStringLiteral("admin"),
                        kPassword,
                        QStringLiteral("D"),
                        1,
                        QStringLiteral("VPtolvex"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DCOM")};
        QVariantList out;
        ASSERT_EQ(connection_.AppServer().ProgramLogin(in, out, error), 0) << error.toStdString();
    }

    void TearDown() override { qunsetenv("PTOLVEX_MAIL_KEY"); }

    // Goes to the database on a connection of its own, past the server and its rules, so tests can
    // plant rows and count what is stored. A failed open comes back as an outcome carrying the
    // error text.
    appserver::SqlOutcome direct(const QString& sql, const QVariantMap& params = {}) {
        QString error;
        auto db = appserver::Database::open(database_->config(), QStringLiteral("notes-direct"), &error);
        if (!db) {
            appserver::SqlOutcome failed;
            failed.error = error;
            return failed;
        }
        return db->exec(sql, params);
    }

    // Counts the server's log lines that name the provider DtsPExiste, which tells how many
    // existence queries were sent. The test compares two counts, since earlier lines stay in the
    // log.
    int countCalls() const {
        int n = 0;
        for (const QString& line : server_->logLines())
            n += line.contains(QLatin1String("provider=DtsPExiste")) ? 1 : 0;
        return n;
    }

    // Destruction runs from the bottom up: the connection goes first, then the server, then the
    // database and the folder. Another order would pull the server or its data away from under its
    // user.
    QTemporaryDir home_;
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    QDCOMConnection connection_;
};

// Runs steps once the window's modal loop runs, then closes the window; a failure of a step is recorded.
void whileShown(controls::TFrmNotas& window, std::function<void()> steps) {
    // The timer is set before the modal loop exists and fires once that loop runs. steps is
    // captured by value because this function has returned by then, and the window as context
    // cancels the call if it is destroyed first.
    QTimer::singleShot(0, &window, [&window, steps] {
        // An exception must not travel through Qt's event loop, so it becomes a test failure here.
        // accept then still runs; without it the modal loop would not end and the test would hang.
        try {
            steps();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "step failed: " << e.what();
        }
        window.accept();
    });
}

// An empty result means that nothing was thrown, so a comparison with a message also fails when
// the action goes through.
QString exceptionText(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST_F(NotesWindowTest, AFieldButtonShowsWhetherNotesExistAndSparesTheCountForAnUnchangedValue) {
    QClientDataSet incap;
    incap.setName(QStringLiteral("QryNmIncap"));
    incap.setProviderName(QStringLiteral("DtsPTemporal"));
    incap.setProvider(&connection_);
    incap.setAutoApply(false);
    incap.setCommandText(QStringLiteral(
        "select rmt_inca, cod_empl, obs_erva from nm_incap where cod_empr = 1 order by rmt_inca"));
    QStringList seen;
    // Set before the dataset is given to the button, so the test can see whether the button's own
    // hooks replace them or pass the events on.
    incap.AfterScroll = [&seen](platform::DataSet&) { seen << QStringLiteral("scroll"); };
    incap.AfterPost = [&seen](platform::DataSet&) { seen << QStringLiteral("post"); };
    incap.Open();
    ASSERT_GE(incap.RecordCount(), 2);

    controls::TVNotas button;
    button.setServidor(&connection_);
    button.setUsuario(QStringLiteral("admin"));
    button.setForma(QStringLiteral("frmNmIncap"));
    button.setCampo(QStringLiteral("cod_empl"));
    button.setDataSet(&incap);
    incap.First();
    const QString first = button.TextoValorCampo();
    ASSERT_FALSE(first.isEmpty());
    // Plants a note tied to the value of the first record, which makes that value the one with
    // notes.
    ASSERT_TRUE(
        direct(
            QStringLiteral(
                "INSERT INTO gn_notas (for_nota, rmt_nota, cam_nota, con_camp, tip_aler, tem_nota, usu_nota) "
                "VALUES ('frmNmIncap', 1, 'cod_empl', :v, 'U', 'revisar', 'admin')"),
            {{QStringLiteral("v"), first}})
            .ok);

    const int before = countCalls();
    // Records may share a cod_empl, so the loop walks on until the value differs; the ASSERT_NE
    // after it catches data in which no later record does.
    incap.Next();
    while (!incap.Eof() && button.TextoValorCampo() == first)
        incap.Next();
    ASSERT_NE(button.TextoValorCampo(), first);
    EXPECT_EQ(button.glyphName(), QStringLiteral("NOTAS"));
    incap.First();
    EXPECT_EQ(button.glyphName(), QStringLiteral("NOTASB"));
    const int asked = countCalls();
    // Two changes of value, away from the first and back to it, cost at least one query each.
    EXPECT_GE(asked - before, 2);
    incap.Edit();
    // obs_erva is not the button's field, so the post leaves cod_empl as it was, and First stays
    // on the same value. The count must therefore equal asked exactly.
    incap.FieldByName(QStringLiteral("obs_erva")).setValue(QStringLiteral("otra observación"));
    incap.Post();
    incap.First();
    EXPECT_EQ(countCalls(), asked) << "a post or scroll that keeps the value asks nothing";
    EXPECT_EQ(seen.last(), QStringLiteral("scroll"));
    EXPECT_TRUE(seen.contains(QStringLiteral("post"))) << "the dataset's own handlers still run";

    controls::TVNotas unbound;
    unbound.setCampo(QStringLiteral("cod_empl"));
    unbound.setServidor(&connection_);
    EXPECT_EQ(exceptionText([&] { unbound.Click(); }), controls::notesmsg::dataSetNoAsignado());
}

TEST_F(NotesWindowTest, ANoteIsCheckedNumberedByTheServerAndMailedWithItsAuthorsFiles) {
    testsupport::SmtpTestServer smtp;
    QString error;
    ASSERT_TRUE(smtp.start(QStringLiteral("plain"), &error)) << error.toStdString();
    QFile ini(QDir(home_.path()).filePath(QStringLiteral("Version/Textos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The port belongs to the server just started, so the ini can be written no earlier.
    // PERMITIRSINTLS is needed because this server speaks plain SMTP.
    ini.write("[CORREO]\r\nSERVIDOR=127.0.0.1\r\nPERMITIRSINTLS=S\r\nPORT=" +
              QByteArray::number(smtp.port()) + "\r\n");
    ini.close();
    const auto key = appserver::MailMethods::mailKey();
    ASSERT_TRUE(key);
    // The mailbox password is stored sealed and has to be opened again with the same key before
    // the SMTP login.
    ASSERT_TRUE(
        direct(QStringLiteral("UPDATE gn_usuar SET usu_mbox = 'buzon@ptolvex.test', pas_mbox = :p WHERE "
                              "cod_usua = 'admin'"),
               {{QStringLiteral("p"), appserver::MailMethods::seal(*key, QStringLiteral("clave-buzon"))}})
            .ok);
    // The recipient is named as a user, not as an address: USU_ALTE says consulta below, and the
    // mail goes to the mailbox stored here.
    ASSERT_TRUE(direct(QStringLiteral(
                           "UPDATE gn_usuar SET usu_mbox = 'luis@ptolvex.test' WHERE cod_usua = 'consulta'"))
                    .ok);
    // a guess the server will not keep: another clerk already has note 1 of this form
    ASSERT_TRUE(
        direct(QStringLiteral("INSERT INTO gn_notas (for_nota, rmt_nota, tip_aler, tem_nota, usu_nota) "
                              "VALUES ('frmNmIncap', 1, 'U', 'ajena', 'consulta')"))
            .ok);
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a_informe.txt"));
    const QString b = files.filePath(QStringLiteral("b_datos.txt"));
    for (const QString& path : {a, b}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QFileInfo(path).fileName().toUtf8());
    }

    platform::ScriptedDialogs dialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    controls::TFrmNotas window;
    controls::TFrmNotas::FrmNotas = &window;
    // These steps are just queued here; they run inside PGenerarNotas further down, once the
    // window is showing the notes of the form.
    whileShown(window, [&] {
        platform::DataSet& n = window.QryNotas;
        EXPECT_TRUE(n.IsEmpty()) << "another user's private note is not listed";
        n.Insert();
        EXPECT_EQ(n.FieldByName(QStringLiteral("USU_NOTA")).AsString(), QStringLiteral("admin"));
        EXPECT_EQ(n.FieldByName(QStringLiteral("TIP_ALER")).AsString(), QStringLiteral("U"));
        EXPECT_EQ(n.FieldByName(QStringLiteral("MOS_NOTA")).AsString(), QStringLiteral("S"));
        // A refused Post leaves the new record open for editing, so the test can go on filling in
        // the same note.
        EXPECT_EQ(exceptionText([&] { n.Post(); }), controls::notesmsg::faltaTema());
        // Turning the alert on sets priority 1 at once. The subject is still missing at the next
        // Post, yet the message is about the alert date, so the date is checked before the
        // subject.
        n.FieldByName(QStringLiteral("ALE_NOTA")).setValue(QStringLiteral("S"));
        EXPECT_EQ(n.FieldByName(QStringLiteral("PRI_ALER")).AsString(), QStringLiteral("1"));
        EXPECT_EQ(exceptionText([&] { n.Post(); }), controls::notesmsg::faltaFechaAlerta());
        n.FieldByName(QStringLiteral("FEC_ALER")).setValue(QDateTime(QDate(2027, 1, 15), QTime(9, 30)));
        n.FieldByName(QStringLiteral("TEM_NOTA")).setValue(QStringLiteral("Soporte de la incapacidad"));
        n.FieldByName(QStringLiteral("DES_NOT1")).setValue(QStringLiteral("revisar el soporte"));
        n.FieldByName(QStringLiteral("DES_NOT3")).setValue(QStringLiteral("llamar a la EPS"));
        n.FieldByName(QStringLiteral("USU_ALTE")).setValue(QStringLiteral("consulta"));
        n.Post();
        // The list hides the other clerk's private note 1, so the window cannot know that the
        // number is taken; the server gives 2, and both the window and the record take it over.
        EXPECT_EQ(window.FRMT_NOTA, 2) << "the server's number, not the window's guess";
        EXPECT_EQ(n.FieldByName(QStringLiteral("RMT_NOTA")).AsInteger(), 2);
        EXPECT_TRUE(window.gBoModificado);
        EXPECT_EQ(smtp.connections(), 0) << "no mail without the mail flag";

        // The third path does not exist. It is still saved as a row, giving a count of 3, and must
        // be left out when the mail is put together.
        for (const QString& path : {a, b, files.filePath(QStringLiteral("no_existe.txt"))}) {
            window.QryNfile.Insert();
            window.QryNfile.FieldByName(QStringLiteral("RUT_FILE")).setValue(path);
            window.QryNfile.FieldByName(QStringLiteral("DES_FILE"))
                .setValue(QStringLiteral("Archivo ") + QFileInfo(path).fileName());
            window.QryNfile.Post();
        }
        EXPECT_EQ(window.QryNfile.RecordCount(), 3);
        EXPECT_EQ(exceptionText([&] { window.BorrarNotaClick(); }), controls::notesmsg::existenArchivos());

        // a mail detail: the employee's company and name come from the employee tables
        window.QryConot.Insert();
        // Setting the employee fills in the company while the row is still being edited; the name
        // and the note number are read after Post.
        window.QryConot.FieldByName(QStringLiteral("COD_EMPL")).setValue(1001000.0);
        EXPECT_EQ(window.QryConot.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 1);
        window.QryConot.Post();
        ASSERT_EQ(window.QryConot.RecordCount(), 1);
        EXPECT_EQ(window.QryConot.FieldByName(QStringLiteral("DtfNmbEmpleado")).AsString(),
                  QStringLiteral("Gómez Pérez Ana María"));
        EXPECT_EQ(window.QryConot.FieldByName(QStringLiteral("RMT_NOTA")).AsInteger(), 2);
        // Files and a mail detail are both present now, and the mail detail is the one reported,
        // so it is checked first.
        EXPECT_EQ(exceptionText([&] { window.BorrarNotaClick(); }),
                  controls::notesmsg::existenDetallesCorreo());

        n.Edit();
        // The mail flag is turned on last, when the files and the mail detail are already there,
        // so the mail can list them.
        n.FieldByName(QStringLiteral("COR_ALER")).setValue(QStringLiteral("S"));
        n.Post();
    });
    // Blocks until the queued steps have closed the window, so the checks below look at finished
    // work.
    window.PGenerarNotas(nullptr, &connection_, QStringLiteral("admin"), QStringLiteral("frmNmIncap"),
                         QStringLiteral("Incapacidades - QORB"), QString(), QString(), QString());

    const QJsonObject got = smtp.received(1);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got["rcpt_to"].toArray().first().toString(), QStringLiteral("luis@ptolvex.test"));
    EXPECT_EQ(got["subject"].toString(), QStringLiteral("Soporte de la incapacidad"));
    EXPECT_EQ(got["login"].toString(), QStringLiteral("buzon@ptolvex.test"));
    const QStringList body = got["body"].toString().split(QStringLiteral("\r\n"));
    ASSERT_GE(body.size(), 10);
    EXPECT_TRUE(body[1].startsWith(QLatin1String("Fecha: ")));
    // The priority 1 set by the alert reads Media. DES_NOT1 and DES_NOT3 keep the numbers 1 and 3
    // with DES_NOT2 left empty, and the last empty entry comes from splitting after the final line
    // break.
    EXPECT_EQ(body.mid(2), (QStringList{"Prioridad: Media", "", "1: revisar el soporte", "3: llamar a la EPS",
                                        "", "", "Archivo: a_informe.txt", "Archivo a_informe.txt",
                                        "Archivo: b_datos.txt", "Archivo b_datos.txt", ""}));
    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2) << "the missing file is not attached";
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), QStringLiteral("a_informe.txt"));
    EXPECT_EQ(attachments[1].toObject()["name"].toString(), QStringLiteral("b_datos.txt"));
    EXPECT_EQ(direct(QStringLiteral("SELECT COUNT(*) FROM gn_notas WHERE for_nota = 'frmNmIncap'"))
                  .scalar()
                  .toInt(),
              2);

    // a user without a mailbox is told that nothing was sent, and no connection is made
    ASSERT_TRUE(direct(QStringLiteral(
                           "UPDATE gn_usuar SET usu_mbox = NULL, pas_mbox = NULL WHERE cod_usua = 'admin'"))
                    .ok);
    const int connections = smtp.connections();
    dialogs.expectMessage(controls::notesmsg::sinBuzon(QStringLiteral("admin")));
    controls::TFrmNotas again;
    whileShown(again, [&] { again.PEnviarCorreo(); });
    again.PGenerarNotas(nullptr, &connection_, QStringLiteral("admin"), QStringLiteral("frmNmIncap"),
                        QStringLiteral("Incapacidades - QORB"), QString(), QString(), QString());
    EXPECT_EQ(smtp.connections(), connections);

    // No field is set, so the question is about the whole form: frmNmIncap has notes and frmOtra
    // has none.
    controls::TVNotas form;
    form.setServidor(&connection_);
    form.setUsuario(QStringLiteral("admin"));
    form.setForma(QStringLiteral("frmNmIncap"));
    EXPECT_TRUE(form.ExistenNotas());
    form.setForma(QStringLiteral("frmOtra"));
    EXPECT_FALSE(form.ExistenNotas());
}

TEST_F(NotesWindowTest, DeletingANoteWithFilesAsksTwiceAndANoKeepsNoteAndFiles) {
    // The note, the file and the mail detail share for_nota and rmt_nota 1, which is how the other
    // two belong to the note.
    ASSERT_TRUE(
        direct(QStringLiteral(
                   "INSERT INTO gn_notas (for_nota, rmt_nota, tip_aler, tem_nota, usu_nota, ale_nota) "
                   "VALUES ('frmNmIncap', 1, 'U', 'con archivos', 'admin', 'N')"))
            .ok);
    ASSERT_TRUE(direct(QStringLiteral("INSERT INTO gn_nfile (for_nota, rmt_nota, rut_file, act_usua) VALUES "
                                      "('frmNmIncap', 1, '/tmp/x.txt', 'admin')"))
                    .ok);
    ASSERT_TRUE(direct(QStringLiteral("INSERT INTO gn_conot (for_nota, rmt_nota, cod_empr, cod_empl) VALUES "
                                      "('frmNmIncap', 1, 1, 1001000)"))
                    .ok);
    platform::ScriptedDialogs dialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    controls::TFrmNotas window;
    whileShown(window, [&] {
        ASSERT_EQ(window.QryNotas.RecordCount(), 1);
        // BorrarNotaClick refuses outright while a mail detail exists; the navigator's delete
        // button below asks instead and can go through.
        EXPECT_EQ(exceptionText([&] { window.BorrarNotaClick(); }),
                  controls::notesmsg::existenDetallesCorreo());
        // Answers are queued in the order of the questions. The no to the second one cancels the
        // whole deletion although the first was answered yes.
        dialogs.expectMessage(controls::notesmsg::deseaEliminar(), platform::mrYes)
            .expectMessage(controls::notesmsg::notaConArchivos(), platform::mrNo);
        window.NvgNotas->BtnClick(platform::nbDelete);
        EXPECT_EQ(window.QryNotas.RecordCount(), 1);
        EXPECT_EQ(window.QryNfile.RecordCount(), 1);
        dialogs.expectMessage(controls::notesmsg::deseaEliminar(), platform::mrYes)
            .expectMessage(controls::notesmsg::notaConArchivos(), platform::mrYes);
        window.NvgNotas->BtnClick(platform::nbDelete);
        EXPECT_TRUE(window.QryNotas.IsEmpty());
    });
    window.PGenerarNotas(nullptr, &connection_, QStringLiteral("admin"), QStringLiteral("frmNmIncap"),
                         QStringLiteral("Incapacidades - QORB"), QString(), QString(), QString());
    // Counted directly in the database and after the window has closed, so it shows that the
    // deletion was stored and not just dropped from the window's lists.
    EXPECT_EQ(direct(QStringLiteral("SELECT COUNT(*) FROM gn_notas")).scalar().toInt(), 0);
    EXPECT_EQ(direct(QStringLiteral("SELECT COUNT(*) FROM gn_nfile")).scalar().toInt(), 0);
    EXPECT_EQ(direct(QStringLiteral("SELECT COUNT(*) FROM gn_conot")).scalar().toInt(), 0)
        << "the mail details went with the note";
    EXPECT_TRUE(window.gBoModificado);
}

} // namespace
