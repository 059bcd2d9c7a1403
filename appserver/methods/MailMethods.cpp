/*
 * Hands a logged-in user the name, address and password of their own mailbox, and seals and opens
 * such passwords. The stored text is base64 of a nonce followed by an authenticated box; seal()
 * writes that layout and open() reads it, so the two must change together. DatosCorreoUsuario
 * reads the user's row, fetches the key only if a password is stored, and fills its outputs once
 * everything has worked.
 */
#include "appserver/methods/MailMethods.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/VariantArray.h"

#include <QFile>

#include <sodium.h>

namespace appserver {

namespace {

QString ownMailboxOnly() {
    return QStringLiteral("Solo el propio usuario puede leer los datos de su buzón de correo.");
}
QString mailKeyMissing() {
    return QStringLiteral("El servidor de aplicaciones no tiene la clave de los buzones de correo.");
}
// Names the user only; neither the sealed text nor the key belongs in this message.
QString mailPasswordUnreadable() {
    return QStringLiteral(
        "La contraseña del buzón de correo del usuario %1 no se puede leer con la clave del servidor.");
}

std::optional<QByteArray> keyFromHex(QByteArray hex) {
    // Trimming lets a key file end with a line break.
    hex = hex.trimmed();
    // Two digits make one byte, so the 32-byte key needs exactly 64 characters.
    if (hex.size() != 2 * crypto_secretbox_KEYBYTES)
        return std::nullopt;
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    std::size_t length = 0;
    // No characters are set to be ignored, so a blank or colon between digits makes the key
    // malformed; the length test also catches a conversion that stopped early.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), std::size_t(key.size()), hex.constData(),
                       std::size_t(hex.size()), nullptr, &length, nullptr) != 0 ||
        length != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return key;
}

} // namespace

std::optional<QByteArray> MailMethods::mailKey() {
    // sodium_init() returns 1 when the library is already initialised, so only a negative value is
    // a failure and repeated calls do no harm.
    if (sodium_init() < 0)
        return std::nullopt;
    const QByteArray inline_ = qgetenv("PTOLVEX_MAIL_KEY");
    // The variable wins over the file: if it is set but malformed the answer is nullopt, and the
    // file is not tried.
    if (!inline_.isEmpty())
        return keyFromHex(inline_);
    const QString file = qEnvironmentVariable("PTOLVEX_MAIL_KEY_FILE");
    if (file.isEmpty())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return keyFromHex(f.readAll());
}

QString MailMethods::seal(const QByteArray& key, const QString& password) {
    // A wrong key size gives an empty string, which callers must not store as if it were a sealed
    // password.
    if (sodium_init() < 0 || key.size() != crypto_secretbox_KEYBYTES)
        return QString();
    const QByteArray plain = password.toUtf8();
    // Room for a 24-byte nonce, a 16-byte authentication code and the text: a 5-byte password
    // takes 45 bytes, or 60 base64 characters.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not be used twice with one key, so each call draws a new one; sealing the same
    // password twice therefore gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(
        nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
        std::size_t(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromLatin1(out.toBase64());
}

std::optional<QString> MailMethods::open(const QByteArray& key, const QString& sealed) {
    if (sodium_init() < 0 || key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(sealed.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything under 40 bytes cannot hold the nonce and the code; without this test the size
    // computed for plain could be negative.
    if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const QByteArray& box = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), '\0');
    // The box is authenticated: a wrong key or a single changed byte makes this fail instead of
    // giving garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   std::size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(plain);
    // Wipes the decrypted bytes before the buffer is freed; the conversion to text has to come
    // first.
    sodium_memzero(plain.data(), std::size_t(plain.size()));
    return text;
}

QVariant MailMethods::DatosCorreoUsuario(Session& session, Database& db, QVariantList& args) {
    while (args.size() < 4)
        args.append(QVariant());
    const QString user = VariantArray::text(args, 0).trimmed();
    // Upper and lower case are treated alike, as in the query below, which searches by the
    // session's user and not by the argument.
    if (user.compare(session.userCode.trimmed(), Qt::CaseInsensitive) != 0)
        throw ServerError::method(ownMailboxOnly());
    // Emptied first, so that no value sent in by the caller remains if the call ends early.
    args[1] = QString();
    args[2] = QString();
    args[3] = QString();
    const SqlOutcome row = db.exec(
        QStringLiteral("SELECT nom_usua, usu_mbox, pas_mbox FROM gn_usuar WHERE UPPER(cod_usua) = UPPER(:u)"),
        QVariantMap{{QStringLiteral("u"), session.userCode}});
    if (!row.ok)
        throw ServerError::method(msg::badArguments().arg(QStringLiteral("DatosCorreoUsuario")), row.error);
    if (row.rows.isEmpty())
        return false;
    const QVariantList& values = row.rows.first();
    const QString name = values.value(0).toString().trimmed();
    const QString mailbox = values.value(1).toString().trimmed();
    const QString sealed = values.value(2).toString().trimmed();
    QString password;
    // A user without a stored password needs no key, so the call works on a server where none is
    // set.
    if (!sealed.isEmpty()) {
        // The key is read anew on each call and is not cached.
        const std::optional<QByteArray> key = mailKey();
        if (!key)
            throw ServerError::method(mailKeyMissing());
        const std::optional<QString> opened = open(*key, sealed);
        if (!opened)
            throw ServerError::method(mailPasswordUnreadable().arg(session.userCode));
        password = *opened;
    }
    // Set only after the password has opened, so a failure above leaves the outputs empty.
    args[1] = name;
    args[2] = mailbox;
    args[3] = password;
    // True when there is an address or a password; a name alone does not count.
    return !(mailbox.isEmpty() && password.isEmpty());
}

namespace {
const Registration registerMail([](ServerParts& parts) {
    parts.methods.add(QStringLiteral("DatosCorreoUsuario"), &MailMethods::DatosCorreoUsuario);
});
} // namespace

} // namespace appserver
