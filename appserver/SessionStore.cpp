/*
 * Hands out sessions by random token and ages them on lookup. A new session is filled in before
 * the lock is taken, then numbered and inserted under it, so other threads find it only when
 * complete. Expiry is decided in find(), which compares the last use with the current time and
 * renews it on success.
 */
#include "appserver/SessionStore.h"

#include <sodium.h>

namespace appserver {

namespace {
QString newToken() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits per byte plus the closing zero: 32 bytes need 65 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return QString::fromLatin1(hex);
}
} // namespace

SessionStore::SessionStore(int idleSeconds) : idleSeconds_(idleSeconds) {}

std::shared_ptr<Session> SessionStore::open(const QString& serverName, const QString& serverGuid) {
    auto session = std::make_shared<Session>();
    session->token = newToken();
    session->serverName = serverName;
    session->serverGuid = serverGuid;
    session->openedAt = QDateTime::currentDateTimeUtc();
    session->lastUsedAt = session->openedAt;
    std::lock_guard lock(mutex_);
    session->serial = nextSerial_++;
    sessions_.insert(session->token, session);
    return session;
}

std::shared_ptr<Session> SessionStore::find(const QString& token) {
    if (token.isEmpty())
        return nullptr;
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return nullptr;
    const QDateTime now = QDateTime::currentDateTimeUtc(); // UTC: no time-zone lookup per request
    // Strictly longer: with a limit of 60, a gap of 60 seconds still passes and 61 expires.
    if (it.value()->lastUsedAt.secsTo(now) > idleSeconds_) {
        sessions_.erase(it);
        return nullptr;
    }
    it.value()->lastUsedAt = now;
    return it.value();
}

bool SessionStore::close(const QString& token) {
    std::lock_guard lock(mutex_);
    return sessions_.remove(token) > 0;
}

int SessionStore::count() const {
    std::lock_guard lock(mutex_);
    return int(sessions_.size());
}

} // namespace appserver
