// Password hashes of the users (libsodium's crypto_pwhash_str), never the password itself.
//
// Rules of use: store only what hash() answers; check a log-in with verify(). The password text is
// never logged or kept by the callers beyond the check.
#pragma once

#include <QString>

namespace appserver {

class PasswordHash {
public:
    //! The storable hash of a password (empty on an internal failure of the library).
    static QString hash(const QString& password);
    //! True when password matches the stored hash (false for an empty or malformed hash).
    static bool verify(const QString& storedHash, const QString& password);
};

} // namespace appserver
