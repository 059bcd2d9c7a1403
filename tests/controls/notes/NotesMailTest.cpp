// The notes mail against a real SMTP server on loopback: the body a note makes, plain, STARTTLS and
// implicit TLS sendings with two attachments in order, refusals before any connection, an untrusted
// certificate, and a server that never answers ending within the timeout.

#include "controls/notes/NotesMail.h"
#include "tests/controls/notes/SmtpTestServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using controls::MailAttachment;
using controls::MailEnvelope;
using controls::MailNoteText;
using controls::MailSettings;
using controls::NotesMail;

namespace {

TEST(NotesMailBody, FollowsTheNoteWithItsFilesInTheSystemsLayout) {
    MailNoteText note;
    note.alertDate = QStringLiteral("15/01/2027 9:30:00 a. m.");
    note.priority = QStringLiteral("Media");
    // Numbers belong to positions, not to the lines that remain: the empty second line is skipped
    // and the third still reads 3.
    note.lines = {QStringLiteral("uno"), QString(), QStringLiteral("tres"), QString(), QString()};
    note.hasText = true;
    note.text = QStringLiteral("línea a\r\nlínea b");
    // The two paths use different separators, and in both cases the body shows just the last part,
    // informe.pdf and foto.png.
    const QList<MailAttachment> files{{QStringLiteral("/tmp/a/informe.pdf"), QStringLiteral("El informe")},
                                      {QStringLiteral("C:\\docs\\foto.png"), QStringLiteral("La foto")}};
    // The text gets a heading and is split into lines; two empty lines then set off the files,
    // each of which gives a name line and a description line.
    EXPECT_EQ(NotesMail::bodyLines(note, files),
              (QStringList{"", "Fecha: 15/01/2027 9:30:00 a. m.", "Prioridad: Media", "", "1: uno", "3: tres",
                           "Texto: ", "línea a", "línea b", "", "", "Archivo: informe.pdf", "El informe",
                           "Archivo: foto.png", "La foto"}));

    MailNoteText bare;
    // There is no date, priority or text here: their lines vanish, while the two empty lines
    // around them stay.
    bare.lines = {QStringLiteral("sólo"), QString(), QString(), QString(), QString()};
    EXPECT_EQ(NotesMail::bodyLines(bare, {}), (QStringList{"", "", "1: sólo", ""}))
        << "without files one empty line ends it";
    // A lone CR, a lone LF and a CR LF pair each end one line, and the last break adds no empty
    // line.
    EXPECT_EQ(NotesMail::splitLines(QStringLiteral("a\rb\nc\r\n")), (QStringList{"a", "b", "c"}));
    // Both ; and , separate addresses, a display name is stripped, and the empty entry after the
    // last comma is dropped.
    EXPECT_EQ(NotesMail::addressList(QStringLiteral("a@x.test; Luis <b@x.test>,")),
              (QStringList{"a@x.test", "b@x.test"}));
}

// Each test builds its settings through a real ini file and starts from the same envelope, so
// expectDelivered can compare what arrived with a fresh copy of it.
class NotesMailSmtp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files_.isValid());
        // The length 10 has to be given, 3 control bytes and 7 letters: the data starts with a
        // zero byte, at which a C string would end, leaving an empty attachment.
        for (const auto& [name, content] : {std::pair{"informe.txt", QByteArray("primer archivo\n")},
                                            std::pair{"datos.bin", QByteArray("\x00\x01\x02segundo", 10)}}) {
            QFile f(files_.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }

    // Rewrites the same file on each call, so keys from an earlier call cannot remain. EXPECT_TRUE
    // is used because ASSERT_TRUE needs a function that returns void.
    MailSettings settings(const char* ini) {
        QFile f(files_.filePath(QStringLiteral("Textos.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[CORREO]\r\n") + ini);
        f.close();
        return MailSettings::readFile(f.fileName());
    }

    MailEnvelope envelope() {
        MailEnvelope e;
        e.user = QStringLiteral("buzon@ptolvex.test");
        e.password = QStringLiteral("clave-buzon");
        e.fromAddress = QStringLiteral("buzon@ptolvex.test");
        e.fromName = QStringLiteral("Ana Pérez");
        e.to = {QStringLiteral("luis@ptolvex.test")};
        e.subject = QStringLiteral("Incapacidad 1001: revisión");
        // The body is written out in full and already names the two files, in the same order as
        // the attachment list below.
        e.bodyLines = {"", "Prioridad: Alta",      "",        "1: revisar soporte", "",
                       "", "Archivo: informe.txt", "Informe", "Archivo: datos.bin", "Datos"};
        e.attachments = {{files_.filePath(QStringLiteral("informe.txt")), QStringLiteral("Informe")},
                         {files_.filePath(QStringLiteral("datos.bin")), QStringLiteral("Datos")}};
        return e;
    }

    void expectDelivered(const testsupport::SmtpTestServer& smtp) {
        const QJsonObject got = smtp.received(1);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got["mail_from"].toString(), QStringLiteral("buzon@ptolvex.test"));
        EXPECT_EQ(got["rcpt_to"].toArray().first().toString(), QStringLiteral("luis@ptolvex.test"));
        EXPECT_EQ(got["subject"].toString(), QStringLiteral("Incapacidad 1001: revisión"));
        EXPECT_EQ(got["from"].toString(), QStringLiteral("Ana Pérez <buzon@ptolvex.test>"));
        EXPECT_EQ(got["login"].toString(), QStringLiteral("buzon@ptolvex.test"));
        EXPECT_EQ(got["body"].toString(),
                  envelope().bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        const QJsonArray attachments = got["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 2);
        EXPECT_EQ(attachments[0].toObject()["name"].toString(), QStringLiteral("informe.txt"));
        // The server's report carries contents as base64, so zero bytes survive the JSON string
        // and the comparison is byte for byte.
        EXPECT_EQ(QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()),
                  QByteArray("primer archivo\n"));
        EXPECT_EQ(attachments[1].toObject()["name"].toString(), QStringLiteral("datos.bin"));
        EXPECT_EQ(QByteArray::fromBase64(attachments[1].toObject()["data"].toString().toLatin1()),
                  QByteArray("\x00\x01\x02segundo", 10));
    }

    QTemporaryDir files_;
};

TEST_F(NotesMailSmtp, SendsOverEachTransportWithTwoAttachmentsInOrder) {
    struct Case {
        const char* mode;
        const char* host;
        const char* keys;
    };
    // The plain case needs PERMITIRSINTLS, since without it a login over an open line is refused,
    // as the next test shows. The two TLS cases use the name localhost because the certificate is
    // checked against the host name.
    const Case cases[] = {
        {"plain", "127.0.0.1", "PERMITIRSINTLS=S\r\n"},
        {"starttls", "localhost", "USETLS=S\r\n"},
        {"ssl", "localhost", "USEASSL=S\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new server for each transport, so the port and received(1) belong to this case alone.
        testsupport::SmtpTestServer smtp;
        QString error;
        ASSERT_TRUE(smtp.start(QString::fromLatin1(c.mode), &error)) << error.toStdString();
        const QByteArray ini = QByteArray("SERVIDOR=") + c.host +
                               "\r\nPORT=" + QByteArray::number(smtp.port()) + "\r\n" + c.keys +
                               "CAFILE=" + smtp.certFile().toUtf8() + "\r\n";
        const NotesMail::Outcome out = NotesMail::send(settings(ini.constData()), envelope());
        ASSERT_EQ(out.result, NotesMail::Result::Sent) << out.reason.toStdString();
        expectDelivered(smtp);
    }
}

TEST_F(NotesMailSmtp, RefusesOrFailsBeforeTheMessageWhenTheSessionCannotBeSafe) {
    testsupport::SmtpTestServer smtp;
    QString error;
    ASSERT_TRUE(smtp.start(QStringLiteral("starttls"), &error)) << error.toStdString();
    const QByteArray port = QByteArray::number(smtp.port());

    // a password never goes out unencrypted unless the settings allow it
    NotesMail::Outcome out =
        NotesMail::send(settings(QByteArray("SERVIDOR=127.0.0.1\r\nPORT=" + port).constData()), envelope());
    EXPECT_EQ(out.result, NotesMail::Result::Refused);
    // No connection was counted, so the refusal came from the settings alone, before the network
    // was touched.
    EXPECT_EQ(smtp.connections(), 0);

    // the machine's roots do not know the test certificate
    out = NotesMail::send(settings(QByteArray("SERVIDOR=localhost\r\nUSETLS=S\r\nPORT=" + port).constData()),
                          envelope());
    EXPECT_EQ(out.result, NotesMail::Result::ConnectFailed);
    // a certificate for another name
    out = NotesMail::send(settings(QByteArray("SERVIDOR=127.0.0.2\r\nUSETLS=S\r\nPORT=" + port +
                                              "\r\nCAFILE=" + smtp.certFile().toUtf8())
                                       .constData()),
                          envelope());
    // CAFILE is set this time, so the issuer is known and it is the host name that fails.
    EXPECT_EQ(out.result, NotesMail::Result::ConnectFailed);
    // a wrong password
    MailEnvelope wrong = envelope();
    wrong.password = QStringLiteral("otra");
    out = NotesMail::send(settings(QByteArray("SERVIDOR=localhost\r\nUSETLS=S\r\nPORT=" + port +
                                              "\r\nCAFILE=" + smtp.certFile().toUtf8())
                                       .constData()),
                          wrong);
    // Encryption works here, with localhost and CAFILE; the login is what fails, and it too is
    // reported as ConnectFailed.
    EXPECT_EQ(out.result, NotesMail::Result::ConnectFailed);
    EXPECT_TRUE(smtp.received(1).isEmpty()) << "nothing was delivered";
    EXPECT_FALSE(out.reason.contains(QLatin1String("otra")));

    // no [CORREO] section: empty host, port 0
    out = NotesMail::send(settings(""), envelope());
    EXPECT_EQ(out.result, NotesMail::Result::Refused) << "default authentication without TLS is refused";
    // Allowing plain sending gets past the refusal, and the attempt then fails at the connection,
    // as no server is named.
    out = NotesMail::send(settings("PERMITIRSINTLS=S\r\n"), envelope());
    EXPECT_EQ(out.result, NotesMail::Result::ConnectFailed);
}

TEST_F(NotesMailSmtp, AServerThatNeverAnswersEndsWithinTheTimeout) {
    testsupport::SmtpTestServer smtp;
    QString error;
    ASSERT_TRUE(smtp.start(QStringLiteral("silent"), &error)) << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    // The two limits are set to 1 and 2, and the bound of 8000 ms leaves room for a slow machine
    // while still catching a send that hangs.
    const NotesMail::Outcome out = NotesMail::send(
        settings(QByteArray(
                     "SERVIDOR=127.0.0.1\r\nPERMITIRSINTLS=S\r\nTIEMPOCONEXION=1\r\nTIEMPOENVIO=2\r\nPORT=" +
                     QByteArray::number(smtp.port()))
                     .constData()),
        envelope());
    EXPECT_EQ(out.result, NotesMail::Result::ConnectFailed);
    EXPECT_LT(clock.elapsed(), 8000);
    // The one connection shows that the server was reached and that the wait for its answer
    // failed, not the connect itself, although the result is ConnectFailed.
    EXPECT_EQ(smtp.connections(), 1);
}

} // namespace
