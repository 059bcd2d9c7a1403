// Opening a URL, a file or a program without a shell: the stand-in for the Windows shell's "open" verb
// and for starting the browser with a link.
//
// Rules of use: nothing is ever passed to a shell. URLs and files go to the desktop's opener
// (QDesktopServices; without a GUI application, "xdg-open" with the URL as its one argument); programs
// start through QProcess with an argument list. A failure is a value. Tests replace the opener and the
// program starter with setOpener()/setProgramStarter() so that nothing is really opened, and restore the
// real ones with reset().
#pragma once

#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace platform {

class DesktopOpener {
public:
    DesktopOpener() = delete;

    //! Hands a URL to the replaceable opener.
    using Opener = std::function<SysResult(const QUrl&)>;
    //! Starts a program (detached) with its arguments.
    using ProgramStarter = std::function<SysResult(const QString& program, const QStringList& arguments)>;

    //! Opens a URL text ("http://...", "mailto:...", a file URL); a text that is no valid URL fails.
    static SysResult openUrl(const QString& url);
    //! Opens a local file or folder with the desktop's application for it; a missing file fails.
    static SysResult openFile(const QString& path);
    //! Starts a program detached with an argument list (no shell, no word splitting).
    static SysResult startProgram(const QString& program, const QStringList& arguments = {});

    //! Replaces the opener (tests); an empty function restores the real one.
    static void setOpener(Opener opener);
    //! Replaces the program starter (tests); an empty function restores the real one.
    static void setProgramStarter(ProgramStarter starter);
    //! Restores the real opener and starter.
    static void reset();
};

} // namespace platform
