/*
 * Turns a note into a mail and sends it over SMTP with libcurl. Settings come from an ini file,
 * bodyLines lays out the note's text and addressList splits a mailbox string into bare addresses.
 * send takes the settings and a filled envelope, refuses unprotected log-ins that are not allowed,
 * and builds the whole message before it connects. Its outcome separates a failure to reach or
 * enter the server from a failure to deliver the message.
 */
#include "controls/notes/NotesMail.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace controls {

namespace {

// Only "S", in either case and with blanks around it, means yes. An empty or different value means
// no.
bool isYes(const QString& value) {
    return value.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// A header word in RFC 2047 form when it is not plain ASCII.
QByteArray headerWord(const QString& text) {
    bool ascii = true;
    for (QChar ch : text)
        ascii = ascii && ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    // Example: "Año" becomes "=?UTF-8?B?QcOxbw==?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Control characters never reach a header: a line break there would add headers of its own.
QString headerSafe(const QString& text) {
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral(" "));
    return out.trimmed();
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeFree {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// curl_slist_append copies the text and returns null on failure, in which case the old list stays
// owned and unchanged.
void appendList(std::unique_ptr<curl_slist, ListFree>& list, const QByteArray& item) {
    curl_slist* grown = curl_slist_append(list.get(), item.constData());
    if (grown) {
        (void)list.release();
        // The old pointer must be released first: for a non-empty list grown is the same head, and
        // reset would free the list just stored.
        list.reset(grown);
    }
}

} // namespace

MailSettings MailSettings::read() {
    return readFile(platform::SuiteFolder::mapWindowsPath(QStringLiteral("C:\\VELMOR\\Version\\Textos.ini")));
}

// Missing keys fall back to the defaults given here; the two timeouts keep the values MailSettings
// starts with.
MailSettings MailSettings::readFile(const QString& iniPath) {
    const platform::IniFile ini(iniPath);
    const QString section = QStringLiteral("CORREO");
    MailSettings s;
    s.servidor = ini.ReadString(section, QStringLiteral("SERVIDOR")).trimmed();
    s.port = ini.ReadInteger(section, QStringLiteral("PORT"), 0);
    s.useSsl = isYes(ini.ReadString(section, QStringLiteral("USEASSL"), QStringLiteral("N")));
    s.exchange = isYes(ini.ReadString(section, QStringLiteral("USEAEXCHANGE"), QStringLiteral("N")));
    s.useTls = isYes(ini.ReadString(section, QStringLiteral("USETLS"), QStringLiteral("N")));
    s.plainAuthAllowed =
        isYes(ini.ReadString(section, QStringLiteral("PERMITIRSINTLS"), QStringLiteral("N")));
    // At least 1 second, because libcurl reads 0 as its default connect timeout and, for the whole
    // transfer, as no limit.
    s.connectTimeout = qMax(1, ini.ReadInteger(section, QStringLiteral("TIEMPOCONEXION"), s.connectTimeout));
    s.totalTimeout = qMax(1, ini.ReadInteger(section, QStringLiteral("TIEMPOENVIO"), s.totalTimeout));
    s.caFile = ini.ReadString(section, QStringLiteral("CAFILE")).trimmed();
    return s;
}

// CR, LF and CRLF each end one line. "a\r\n\rb" gives "a", "" and "b", while a break at the very
// end adds no empty line, so "a\r" gives just "a".
QStringList NotesMail::splitLines(const QString& text) {
    QStringList lines;
    QString current;
    bool open = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r' || ch == u'\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            continue;
        }
        current += ch;
        open = true;
    }
    if (open)
        lines.push_back(current);
    return lines;
}

// Accepts Windows and Unix separators on every platform. Without one the cut is -1 and the whole
// path is returned.
QString NotesMail::fileNameOf(const QString& path) {
    const int cut = qMax(qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u':')), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

// Each item carries its line break in front, so the body opens with an empty line. With date D and
// first line "abc" the start is "", "Fecha: D", "", "1: abc".
QStringList NotesMail::bodyLines(const MailNoteText& note, const QList<MailAttachment>& files) {
    QString text;
    if (!note.alertDate.isEmpty())
        text += QStringLiteral("\rFecha: ") + note.alertDate;
    if (!note.priority.isEmpty())
        text += QStringLiteral("\rPrioridad: ") + note.priority;
    text += u'\r';
    // At most five lines are used. Null ones are left out but keep their number, so a null second
    // line gives "1:" followed by "3:"; an empty one is still printed.
    for (int i = 0; i < note.lines.size() && i < 5; ++i) {
        if (!note.lines[i].isNull())
            text += QStringLiteral("\r%1: ").arg(i + 1) + note.lines[i];
    }
    if (note.hasText)
        text += QStringLiteral("\rTexto: \r") + note.text;
    QString fileList;
    for (const MailAttachment& file : files)
        fileList += QStringLiteral("\rArchivo: ") + fileNameOf(file.path) + u'\r' + file.description;
    QString joined;
    for (const QString& line : splitLines(text))
        joined += line + QStringLiteral("\r\n");
    // joined already ends in a line break, so the extra CR yields one blank line, and the CR in
    // front of the first file a second one.
    return splitLines(joined + u'\r' + fileList);
}

// Splits at commas and semicolons. Where a part has angle brackets, only the text between the
// first opening and the last closing one is kept, and parts left empty are dropped.
QStringList NotesMail::addressList(const QString& mailbox) {
    QStringList out;
    for (const QString& part :
         mailbox.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        QString address = part.trimmed();
        const int open = address.indexOf(u'<');
        const int close = address.lastIndexOf(u'>');
        if (open >= 0 && close > open)
            address = address.mid(open + 1, close - open - 1).trimmed();
        if (!address.isEmpty())
            out.push_back(address);
    }
    return out;
}

NotesMail::Outcome NotesMail::send(const MailSettings& settings, const MailEnvelope& envelope) {
    const bool tls = settings.useSsl || settings.useTls;
    // Outside exchange mode a user and password are sent, so a connection without TLS needs
    // explicit permission. This is decided before any network use.
    if (!settings.exchange && !tls && !settings.plainAuthAllowed)
        return {Result::Refused, QString()};

    // The static runs the global initialisation once per process and remembers its result, so
    // after a failure later calls end here too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, CurlFree> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl)
        return {Result::ConnectFailed, QStringLiteral("libcurl no se pudo iniciar")};
    CURL* c = curl.get();

    // A colon in the server name marks an IPv6 address, which a URL needs in brackets to tell it
    // from the port.
    const QString hostPart =
        settings.servidor.contains(u':') ? u'[' + settings.servidor + u']' : settings.servidor;
    // smtps uses TLS from the first byte, smtp starts in plain text. Percent-encoding keeps a "/"
    // or "@" in the server name from altering the URL's structure.
    const QByteArray url = (settings.useSsl ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                           QUrl::toPercentEncoding(hostPart, "[]") + ':' + QByteArray::number(settings.port);
    // libcurl keeps this pointer and writes to it during the transfer, so the buffer must live
    // until perform has returned.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which a program with several threads
    // needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings.totalTimeout));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate match the host name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets TLS 1.2 as the lowest version accepted, not as the only one.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QByteArray caFile = settings.caFile.toLocal8Bit();
    // With no file configured libcurl keeps its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // CURLUSESSL_ALL makes the transfer fail when the server does not offer STARTTLS, instead of
    // going on in plain text. When both options are set, useSsl prevails.
    if (settings.useTls && !settings.useSsl)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray user = envelope.user.toUtf8();
    const QByteArray password = envelope.password.toUtf8();
    if (!settings.exchange) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    // Used both as the envelope sender and in the From header, so the two addresses agree.
    const QByteArray from = '<' + headerSafe(envelope.fromAddress).toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // libcurl does not copy this list or the header list, so both must stay alive until perform
    // has finished.
    std::unique_ptr<curl_slist, ListFree> recipients;
    for (const QString& to : envelope.to)
        appendList(recipients, '<' + headerSafe(to).toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, ListFree> headers;
    appendList(headers, "From: " + headerWord(headerSafe(envelope.fromName)) + " " + from);
    QStringList toHeader;
    for (const QString& to : envelope.to)
        toHeader.push_back(u'<' + headerSafe(to) + u'>');
    appendList(headers, "To: " + toHeader.join(QStringLiteral(", ")).toUtf8());
    appendList(headers, "Subject: " + headerWord(headerSafe(envelope.subject)));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeFree> mime(curl_mime_init(c));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    QByteArray bodyText;
    for (const QString& line : envelope.bodyLines)
        bodyText += line.toUtf8() + "\r\n";
    curl_mime_data(body, bodyText.constData(), std::size_t(bodyText.size()));
    curl_mime_type(body, "text/plain; charset=UTF-8");
    // Quoted-printable keeps the encoded lines short and in 7-bit characters, whatever the note
    // contains.
    curl_mime_encoder(body, "quoted-printable");
    QList<QByteArray> keep;
    for (const MailAttachment& file : envelope.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        keep.push_back(QFile::encodeName(file.path));
        // An unreadable file is noticed here, so the send ends before any connection is made.
        if (curl_mime_filedata(part, keep.back().constData()) != CURLE_OK)
            return {Result::SendFailed, QStringLiteral("no se pudo leer el archivo ") + file.path};
        // Only the file name goes into the message, not the sender's folder.
        keep.push_back(fileNameOf(file.path).toUtf8());
        curl_mime_filename(part, keep.back().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode done = curl_easy_perform(c);
    if (done == CURLE_OK)
        return {Result::Sent, QString()};
    // The error buffer holds the more specific text; the generic text for the code is used when it
    // stayed empty.
    QString reason = QString::fromUtf8(errorText).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(done));
    // the session is ready for the message once the greeting, TLS and log-in are over
    curl_off_t ready = 0;
    curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &ready);
    // A timeout with ready still 0 counts as ConnectFailed, the same timeout with ready set as
    // SendFailed. The listed codes mean ConnectFailed whatever ready holds.
    const bool beforeSession = ready == 0 || done == CURLE_COULDNT_CONNECT ||
                               done == CURLE_COULDNT_RESOLVE_HOST || done == CURLE_LOGIN_DENIED ||
                               done == CURLE_USE_SSL_FAILED || done == CURLE_PEER_FAILED_VERIFICATION ||
                               done == CURLE_SSL_CONNECT_ERROR;
    return {beforeSession ? Result::ConnectFailed : Result::SendFailed, reason};
}

} // namespace controls
