/*
 * Accepts local socket connections and turns JSON lines into Qt signals. After listen() has
 * prepared the folder and the socket, the event loop drives the rest: newConnection leads to
 * acceptPending(), which checks the peer's user id and attaches a line reader to the accepted
 * socket.
 */
#include "platform/launcher/LauncherListener.h"

#include "platform/launcher/LauncherChannel.h"

#include "platform/sys/SuiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

LauncherListener::LauncherListener(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, &LauncherListener::acceptPending);
}

LauncherListener::~LauncherListener() {
    server_.close();
}

bool LauncherListener::listen() {
    const QString folder = platform::SuiteFolder::registryFolder();
    if (!platform::SuiteFolder::ensureFolder(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // A socket file left behind by a crashed process would make listen() fail because the address
    // is in use.
    QLocalServer::removeServer(LauncherChannel::socketPath());
    // The option takes effect only when set before listen().
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(LauncherChannel::socketPath());
}

qint64 LauncherListener::handle() {
    return QCoreApplication::applicationPid();
}

void LauncherListener::acceptPending() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        ucred peer{};
        socklen_t length = sizeof(peer);
        const int fd = int(socket->socketDescriptor());
        // SO_PEERCRED gives the user id the kernel recorded at connection time, not one the peer
        // sends.
        if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::getuid()) {
            ++refused_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One readyRead may bring several lines or part of one; an unfinished line stays
            // buffered until its newline arrives.
            while (socket->canReadLine()) {
                const QJsonDocument line = QJsonDocument::fromJson(socket->readLine().trimmed());
                const QJsonObject object = line.object();
                if (!line.isObject() || !object.value(QStringLiteral("msg")).isDouble())
                    continue;
                // A missing or non-numeric parameter goes out as 0: {"msg":1029} emits (1029, 0,
                // 0).
                emit messageReceived(object.value(QStringLiteral("msg")).toInt(),
                                     object.value(QStringLiteral("wParam")).toInteger(),
                                     object.value(QStringLiteral("lParam")).toInteger());
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A short message may already be waiting when the connection is taken.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
    }
}
