// The mailbox of the logged-in user for the notes mail: its name, address and password, handed only
// to that user's own session.
//
// Rules of use: the mailbox password is kept in GN_USUAR.PAS_MBOX sealed with libsodium's
// crypto_secretbox (base64 of nonce + box); the key is the server's setting PTOLVEX_MAIL_KEY (64 hex
// digits) or the file named by PTOLVEX_MAIL_KEY_FILE (the same text). Client statements may read
// PAS_MBOX but only ever see the sealed text. `DatosCorreoUsuario`(user, out name, out mailbox, out
// password) answers only for the session's own user (the user argument must name it) and is False,
// with empty outputs, when the user has neither mailbox nor password. A sealed password that does
// not open with the key, or a missing key while a password is stored, fails the call with a Spanish
// message; the password never appears in a message, a detail or a log.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace appserver {

class Session;
class Database;

class MailMethods {
public:
    //! DatosCorreoUsuario(user, out name, out mailbox, out password): Boolean.
    static QVariant DatosCorreoUsuario(Session& session, Database& db, QVariantList& args);

    //! The server's mail key (32 bytes) from its settings, or nullopt when none is set or it is malformed.
    static std::optional<QByteArray> mailKey();
    //! The password sealed with key, as stored in PAS_MBOX (base64 of nonce + box).
    static QString seal(const QByteArray& key, const QString& password);
    //! The password a sealed text holds, or nullopt when it does not open with key.
    static std::optional<QString> open(const QByteArray& key, const QString& sealed);
};

} // namespace appserver
