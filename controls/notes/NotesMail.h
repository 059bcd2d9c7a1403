// The notes mail: the [CORREO] settings of Textos.ini, the body text a note makes, and one SMTP
// sending over libcurl (MIME body with the note's files attached).
//
// Rules of use: read the settings at every sending (MailSettings::read). USEASSL=S connects with
// implicit TLS (smtps://), USETLS=S asks for STARTTLS and fails when the server cannot; either way the
// server's certificate and host name are verified (against the machine's roots, or CAFILE) and TLS
// 1.2 or later is required. USEAEXCHANGE=S sends without authentication; otherwise the mailbox and
// its password authenticate, and only over TLS unless PERMITIRSINTLS=S. TIEMPOCONEXION and
// TIEMPOENVIO (seconds) bound the connection and the whole sending. send() blocks; it never throws;
// its outcome says whether the failure came before the server accepted the session (connect,
// TLS, log-in) or during the sending.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace controls {

//! The [CORREO] settings.
struct MailSettings {
    QString servidor;              //!< SERVIDOR: SMTP host
    int port = 0;                  //!< PORT
    bool useSsl = false;           //!< USEASSL: implicit TLS
    bool exchange = false;         //!< USEAEXCHANGE: no authentication
    bool useTls = false;           //!< USETLS: STARTTLS
    bool plainAuthAllowed = false; //!< PERMITIRSINTLS: authentication without TLS allowed
    int connectTimeout = 15;       //!< TIEMPOCONEXION, seconds
    int totalTimeout = 120;        //!< TIEMPOENVIO, seconds
    QString caFile;                //!< CAFILE: trusted roots instead of the machine's (empty: the machine's)

    //! The settings of <suite version folder>/Textos.ini (defaults for a missing file, section or key).
    static MailSettings read();
    //! The settings of one ini file.
    static MailSettings readFile(const QString& iniPath);
};

//! What goes into the body: the note's values as the window shows them.
struct MailNoteText {
    QString alertDate;    //!< FEC_ALER as text; empty when null
    QString priority;     //!< the priority list's current item text; empty when none
    QStringList lines;    //!< DES_NOT1..5 in order; a null line as a null QString
    QString text;         //!< LIT_NOTA; null QString when null
    bool hasText = false; //!< LIT_NOTA is not null
};

//! One attached file of the note.
struct MailAttachment {
    QString path;        //!< RUT_FILE, trimmed
    QString description; //!< DES_FILE
};

//! One sending.
struct MailEnvelope {
    QString user;     //!< the mailbox (log-in user name)
    QString password; //!< the mailbox password (never logged)
    QString fromAddress;
    QString fromName;
    QStringList to; //!< recipient addresses
    QString subject;
    QStringList bodyLines;
    QList<MailAttachment> attachments; //!< attached in this order
};

class NotesMail {
public:
    //! How a sending ended.
    enum class Result { Sent, ConnectFailed, SendFailed, Refused };
    struct [[nodiscard]] Outcome {
        Result result = Result::Sent;
        QString reason; //!< the transport's text for a failure (no secret)
    };

    //! Lines of text, as a string list takes them: CR, LF or CR LF end a line; a final line end adds no line.
    static QStringList splitLines(const QString& text);
    //! The file name of a path: the part after its last '\', ':' or '/'.
    static QString fileNameOf(const QString& path);
    //! The body lines of a note with its files, in the system's layout.
    static QStringList bodyLines(const MailNoteText& note, const QList<MailAttachment>& files);
    //! Recipient addresses of a mailbox value (several separated by ',' or ';').
    static QStringList addressList(const QString& mailbox);
    //! Sends one message.
    static Outcome send(const MailSettings& settings, const MailEnvelope& envelope);
};

} // namespace controls
