// The administrator's password tools: set a user's password (ptolvex-appserver --set-password USER)
// by writing its hash into the password table gn_clave.
//
// Rules of use: the password text is read from the terminal without echo (asked twice) or, when
// standard input is no terminal, as its first line; it is never taken from the command line, never
// logged and never stored: only PasswordHash::hash() of it is. The user must exist in gn_usuar.
#pragma once

#include "appserver/DatabaseConfig.h"

#include <QString>
#include <QStringList>

namespace appserver {

class Database;

class PasswordAdmin {
public:
    PasswordAdmin() = delete;

    //! Writes the hash of password as user's password (a new row or a replaced one). False with a
    //! Spanish *error for an unknown user, an empty password or a database failure.
    static bool setPassword(Database& db, const QString& user, const QString& password, QString* error);
    //! Reads the new password: from the terminal without echo, asked twice, or from the first line of
    //! standard input. False with a Spanish *error when nothing usable was read.
    static bool readPassword(const QString& prompt, QString* password, QString* error);
    //! The whole --set-password run: opens the database, reads the password once and sets it for
    //! every user given. The exit status of the program (0 on success).
    static int runSetPassword(const DatabaseConfig& config, const QStringList& users);
    //! The hint printed after --create-schema: how to give the first user a password.
    static QString firstUserHint();
};

} // namespace appserver
