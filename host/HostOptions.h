// The login values and options of the host shell, read from its command line and environment.
//
// Rules of use: the password is never taken from the command line: it comes from the environment
// variable PTOLVEX_PASSWORD (removed from the environment once read) or from the login dialog. Never
// log or show `password`.
#pragma once

#include <QString>
#include <QStringList>

class HostOptions {
public:
    //! Connection protocol (load parameter 2).
    QString protocol = QStringLiteral("DCOM");
    //! Login value 0 (load parameter 3).
    QString loginValue0;
    //! Application server host[:port] (load parameter 4).
    QString server;
    //! Application user code (load parameter 5).
    QString user;
    //! The user's password (load parameter 6).
    QString password;
    //! Rights string (load parameter 7).
    QString rights;
    //! Host condition (load parameter 8).
    QString condition;
    //! Client version and date, "version;date" (load parameter 9).
    QString clientVersion;
    //! Path of libptolvex.so; empty = next to the host executable.
    QString modulePath;
    //! When set, a screenshot of the shell is saved here once the module window shows, then the shell exits.
    QString screenshotPath;
    //! Never show the login dialog.
    bool noDialog = false;
    //! --help was given: parse() returned false with the help text, which is not an error.
    bool helpRequested = false;

    //! Parses the arguments (and PTOLVEX_PASSWORD); on a usage error returns false with `error` set.
    bool parse(const QStringList& arguments, QString& error);
    //! True when the login dialog should ask for the values.
    bool needsDialog() const;
    //! The module path to load (modulePath or the host's own folder).
    QString resolvedModulePath() const;
};
