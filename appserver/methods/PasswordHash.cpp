/*
 * Turns passwords into two kinds of derived value: a storable Argon2 hash for log-ins and a cheap
 * keyed digest for re-checks within the process. hash() and verify() work on the storable text,
 * while sessionDigest() and digestMatches() share the random key that digestKey() makes on first
 * use. These four check ready() themselves or through one another, so libsodium is started before
 * it is used. A failed start shows as an empty result or as false.
 */
#include "appserver/methods/PasswordHash.h"

#include <sodium.h>

#include <array>
#include <atomic>

namespace appserver {

namespace {
bool ready() {
    // sodium_init() answers 0 on the first start, 1 when already started and -1 on failure, so
    // both non-negative results count. The static runs it once, also with several threads.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::atomic<quint64> verifyCalls{0};

// The key of the session digests: random, made once per process, never stored.
const unsigned char* digestKey() {
    static const auto key = [] {
        std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
        if (ready())
            crypto_generichash_keygen(k.data());
        return k;
    }();
    return key.data();
}
} // namespace

QByteArray PasswordHash::sessionDigest(const QString& password) {
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    // Left uninitialised because crypto_generichash() fills the full length.
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()), digestKey(),
                       crypto_generichash_KEYBYTES);
    return out;
}

bool PasswordHash::digestMatches(const QByteArray& digest, const QString& password) {
    // An empty digest ends here, before anything is hashed.
    if (digest.size() != crypto_generichash_BYTES)
        return false;
    const QByteArray candidate = sessionDigest(password);
    // The candidate is empty when the library did not start; comparing sizes first keeps
    // sodium_memcmp() from reading past it.
    return candidate.size() == digest.size() &&
           sodium_memcmp(candidate.constData(), digest.constData(), size_t(digest.size())) == 0;
}

quint64 PasswordHash::verifications() {
    return verifyCalls.load();
}

QString PasswordHash::hash(const QString& password) {
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& storedHash, const QString& password) {
    ++verifyCalls;
    if (!ready() || storedHash.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    // STRBYTES includes the terminating zero, so a text of that length or longer cannot be a hash
    // made by hash().
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace appserver
