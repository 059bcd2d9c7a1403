// The launcher's end of the message channel (LauncherChannel): the stand-in for the launcher window
// that receives the maintenance windows' messages. The host shell, which plays the launcher, and the
// tests own one.
//
// Rules of use: listen() opens the socket LauncherChannel::socketPath() for this user only (the
// registry folder is created 0700 and the socket itself is user-only); a connection whose peer runs
// under another user id is closed unread. Each well-formed JSON line emits messageReceived; other
// lines are dropped. handle() is the value the launcher writes as "ADMON" into a window's key.
#pragma once

#include <QLocalServer>
#include <QObject>

class LauncherListener : public QObject {
    Q_OBJECT
public:
    //! A listener that is not listening yet.
    explicit LauncherListener(QObject* parent = nullptr);
    ~LauncherListener() override;

    //! Starts listening (an old socket file of this user is replaced); false when it cannot.
    [[nodiscard]] bool listen();
    //! The launcher's handle: this process's id.
    static qint64 handle();
    //! Connections refused because their peer ran under another user id.
    int refusedPeers() const { return refused_; }

signals:
    //! One message arrived: its number (1029, 1030), first and second parameter.
    void messageReceived(int message, qint64 wParam, qint64 lParam);

private:
    void acceptPending();

    QLocalServer server_;
    int refused_ = 0;
};
