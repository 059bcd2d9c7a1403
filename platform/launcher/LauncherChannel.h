// The module's side of the launcher's message channel: the stand-in for sending a window message to
// the launcher's top-level window ("TFrmAdmon").
//
// The launcher listens on a local socket in the registry folder (only its user can enter it); a
// message is one JSON line {"msg":1029,"wParam":<window id>,"lParam":0}. The launcher's "window
// handle" is its process id: a message goes to handle H only when the process at the socket runs
// under this user's id and has process id H (checked on the connected socket's credentials), so a
// socket planted by another user or a wrong launcher receives nothing. Rules of use: synchronous,
// short; a missing launcher is a value, never an exception (a message to no window does nothing).
#pragma once

#include "platform/sys/SysResult.h"

#include <QString>

class LauncherChannel {
public:
    LauncherChannel() = delete;

    //! WM_USER + 5: the window was opened by the launcher.
    static constexpr int MessageOpenedByLauncher = 1029;
    //! WM_USER + 6: the window was opened by a link.
    static constexpr int MessageOpenedByLink = 1030;

    //! The launcher's socket path (registry folder + "/TFrmAdmon.sock").
    static QString socketPath();
    //! The handle (process id) of the launcher listening on the socket under this user, or 0.
    static qint64 findLauncher();
    //! Sends one message to the launcher with handle target; a failure when target is 0, when no
    //! launcher of this user with that handle listens, or when the line cannot be written.
    static platform::SysResult send(qint64 target, int message, quint64 wParam, qint64 lParam);
};
