// Password hashes of the users (libsodium's crypto_pwhash_str), never the password itself.
//
// Rules of use: store only what hash() answers (each hash carries its own random salt, so two users
// with one password have different hashes); check a log-in with verify(). The password text is
// never logged or kept by the callers beyond the check. A session that must see the password again
// (a later call re-sends it) keeps sessionDigest() of the verified password: a keyed digest under a
// random key of this process, compared with digestMatches() in constant time, so the re-check costs
// no Argon2 run and the digest is worthless outside the process.
#pragma once

#include <QByteArray>
#include <QString>

namespace appserver {

class PasswordHash {
public:
    //! The storable hash of a password (empty on an internal failure of the library).
    static QString hash(const QString& password);
    //! True when password matches the stored hash (false for an empty or malformed hash).
    static bool verify(const QString& storedHash, const QString& password);
    //! The keyed digest of a password under this process's key.
    static QByteArray sessionDigest(const QString& password);
    //! True when password has the digest (constant time; false for an empty digest).
    static bool digestMatches(const QByteArray& digest, const QString& password);
    //! Number of verify() calls so far in this process (each one an Argon2 run).
    static quint64 verifications();
};

} // namespace appserver
