/*
 * Finds the launcher through a local socket and sends it one-line JSON messages. Both public calls
 * open a fresh connection and identify the process behind it before using it. A caller gets a
 * process id from findLauncher and passes it to send, which checks it again, since another
 * launcher may be listening by then.
 */
#include "platform/launcher/LauncherChannel.h"

#include "platform/sys/SuiteFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

using platform::SysResult;

namespace {

// Applies to the connect and to the write separately, so send can block for about twice this long.
constexpr int kTimeoutMs = 2000;

// pid and uid mean something only when ok is true; the default uid 0 is also root's real id.
struct PeerCredentials {
    bool ok = false;
    qint64 pid = 0;
    uid_t uid = 0;
};

PeerCredentials peerOf(const QLocalSocket& socket) {
    PeerCredentials peer;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int fd = int(socket.socketDescriptor());
    // The kernel supplies these ids, recorded when the peer began to listen, so they do not depend
    // on anything the peer sends.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return peer;
    peer.ok = true;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    return peer;
}

// Connects to the launcher's socket and checks that its process runs under this user.
bool connectToLauncher(QLocalSocket& socket, PeerCredentials& peer) {
    socket.connectToServer(LauncherChannel::socketPath());
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    peer = peerOf(socket);
    return peer.ok && peer.uid == ::getuid();
}

} // namespace

QString LauncherChannel::socketPath() {
    return platform::SuiteFolder::registryFolder() + QStringLiteral("/TFrmAdmon.sock");
}

qint64 LauncherChannel::findLauncher() {
    QLocalSocket socket;
    PeerCredentials peer;
    const bool found = connectToLauncher(socket, peer);
    // Closes at once with nothing sent, so the launcher must expect connections that carry no
    // line.
    socket.abort();
    return found ? peer.pid : 0;
}

SysResult LauncherChannel::send(qint64 target, int message, quint64 wParam, qint64 lParam) {
    if (target == 0)
        return SysResult::failure(QStringLiteral("no launcher handle"));
    QLocalSocket socket;
    PeerCredentials peer;
    if (!connectToLauncher(socket, peer))
        return SysResult::failure(QStringLiteral("no launcher of this user listens"));
    if (peer.pid != target) {
        socket.abort();
        return SysResult::failure(QStringLiteral("the listening launcher is not the target"));
    }
    QJsonObject line;
    line.insert(QStringLiteral("msg"), message);
    // JSON has no unsigned 64-bit form in Qt, so wParam travels signed. QJsonObject sorts its
    // keys, so the reader must go by name, not position.
    line.insert(QStringLiteral("wParam"), qint64(wParam));
    line.insert(QStringLiteral("lParam"), lParam);
    socket.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    // Waits here because write only queues the bytes. Success means they were handed to the
    // socket; no reply is read.
    const bool written = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    if (!written)
        return SysResult::failure(QStringLiteral("the message could not be written"));
    return SysResult::success();
}
