// The host shell's part as the suite's launcher: it listens for the maintenance windows' messages,
// writes a window's hand-shake values into the registry before the load and logs each message.
//
// Rules of use: one per shell; listen() once at start. Before each load call prepareHandshake() with
// the window's program code and the rights string to pass, load with the rights it returns, then call
// finishHandshake() whatever the load did. A rights string that already carries a hand-shake number
// (non-zero digits after the nine flags) is passed unchanged and no key is written: whoever chose the
// number wrote the key. A string without its user-type letter and nine flags gets no number either.
// The hand-shake number is never logged. Each message received becomes one stderr line.
#pragma once

#include "platform/launcher/LauncherListener.h"

#include <QObject>
#include <QString>

class HostLauncher : public QObject {
    Q_OBJECT
public:
    //! The rights string to pass and what the shell must write for it.
    struct Handshake {
        QString rights;        //!< the rights string for the load
        bool writeKey = false; //!< true: the shell writes HANDLE = number and ADMON into the window's key
        int number = 0;        //!< the hand-shake number carried by rights (when writeKey)
    };

    //! A launcher that does not listen yet.
    explicit HostLauncher(QObject* parent = nullptr);

    //! Starts listening on the launcher's socket; false (and one stderr line) when it cannot.
    bool listen();
    //! Writes the hand-shake values for programCode and returns the rights string to load with.
    QString prepareHandshake(const QString& programCode, const QString& rights);
    //! Removes the key prepareHandshake() wrote when the window's access check did not (single use).
    void finishHandshake();
    //! The messages received so far.
    int messageCount() const { return messages_; }

    //! The rights with number's 20 digits in place of a missing or zero hand-shake number.
    static Handshake withNumber(const QString& rights, int number);
    //! The one stderr line that logs a message from a window.
    static QString messageLine(int message, qint64 wParam, qint64 lParam);

signals:
    //! A window's message arrived (after it was logged).
    void messageReceived(int message, qint64 wParam, qint64 lParam);

private:
    void logMessage(int message, qint64 wParam, qint64 lParam);

    LauncherListener listener_;
    QString programCode_; //!< the key written by the last prepareHandshake (empty: none)
    int number_ = 0;
    int messages_ = 0;
};
