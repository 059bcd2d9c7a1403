// The open sessions of a server, by token, behind a mutex.
//
// Rules of use: open() creates a session with a fresh random token (libsodium); find() answers
// the session of a token, or nullptr when the token is unknown, closed or idle for longer than the
// idle limit (an expired session is removed). Sessions are shared pointers: a request keeps its
// session alive even if it is closed meanwhile.
#pragma once

#include "appserver/Session.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace appserver {

class SessionStore {
public:
    //! Sessions idle longer than idleSeconds expire.
    explicit SessionStore(int idleSeconds);
    //! Opens a session for a served identity.
    std::shared_ptr<Session> open(const QString& serverName, const QString& serverGuid);
    //! The live session of a token (touches its last-use time), or nullptr.
    std::shared_ptr<Session> find(const QString& token);
    //! Closes a session; false when the token is unknown.
    bool close(const QString& token);
    //! Number of live sessions.
    int count() const;

private:
    mutable std::mutex mutex_;
    QHash<QString, std::shared_ptr<Session>> sessions_;
    int idleSeconds_;
    quint64 nextSerial_ = 1;
};

} // namespace appserver
