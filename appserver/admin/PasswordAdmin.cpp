/*
 * Sets users' passwords from the command line. runSetPassword() opens the database, checks each
 * name, reads one password through readPassword() and hands it to setPassword() once per user.
 * Failures come up as a false result with a Spanish text in *error, which runSetPassword() prints
 * before it returns 1. Prompts and messages go to stderr, so stdout stays free.
 */
#include "appserver/admin/PasswordAdmin.h"

#include "appserver/Database.h"
#include "appserver/methods/PasswordHash.h"

#include <QDateTime>

#include <cstdio>
#include <iostream>
#include <pwd.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace appserver {

namespace {

// The name kept in the audit columns: the system account that ran the tool (the column holds 8).
QString auditUser() {
    // getpwuid() may find no entry for the effective user, and then "admin" is stored; a long name
    // is cut, so "administrator" becomes "administ".
    const passwd* account = getpwuid(geteuid());
    const QString name = account && account->pw_name ? QString::fromLocal8Bit(account->pw_name) : QString();
    return name.isEmpty() ? QStringLiteral("admin") : name.left(8);
}

bool readLine(std::string* line) {
    if (!std::getline(std::cin, *line))
        return false;
    // getline() removes only the newline, so input with "\r\n" line ends would otherwise leave an
    // invisible last character in the password.
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return true;
}

// One line from the terminal with its echo off; the echo comes back whatever happens.
bool readHidden(const QString& prompt, std::string* line) {
    std::fprintf(stderr, "%s", prompt.toUtf8().constData());
    std::fflush(stderr);
    termios saved{};
    // tcgetattr() fails when stdin is no terminal; the settings are then left alone and the line
    // is read as it comes.
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so keys struck before the prompt
        // do not enter the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = readLine(line);
    if (haveTerminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // With the echo off the user's Enter does not show, so the prompt's line is ended here.
    std::fprintf(stderr, "\n");
    return ok;
}

} // namespace

// The user is checked before the hash is computed, and the hash before the transaction starts, so
// these failures have nothing to roll back.
bool PasswordAdmin::setPassword(Database& db, const QString& user, const QString& password, QString* error) {
    if (user.trimmed().isEmpty()) {
        *error = QStringLiteral("falta el usuario");
        return false;
    }
    if (password.isEmpty()) {
        *error = QStringLiteral("la contraseña está vacía");
        return false;
    }
    const SqlOutcome known = db.exec(QStringLiteral("select count(*) from gn_usuar where cod_usua = :u"),
                                     QVariantMap{{QStringLiteral("u"), user}});
    if (!known.ok) {
        *error = QStringLiteral("no se pudo leer la tabla de usuarios: ") + known.error;
        return false;
    }
    if (known.scalar().toInt() == 0) {
        *error = QStringLiteral("el usuario %1 no existe en gn_usuar").arg(user);
        return false;
    }
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("no se pudo calcular el resumen de la contraseña");
        return false;
    }
    const QVariantMap values{{QStringLiteral("u"), user},
                             {QStringLiteral("h"), hash},
                             {QStringLiteral("a"), auditUser()},
                             {QStringLiteral("t"), QDateTime::currentDateTime()}};
    SqlOutcome outcome = db.begin();
    if (outcome.ok) {
        outcome = db.exec(QStringLiteral("update gn_clave set pas_usua = :h, act_usua = :a, act_hora = :t, "
                                         "act_esta = 'M' where cod_usua = :u"),
                          values);
        // No row changed means the user has no gn_clave row yet, so one is inserted from the same
        // values, inside the same transaction.
        if (outcome.ok && outcome.rowsAffected == 0)
            outcome = db.exec(
                QStringLiteral("insert into gn_clave (cod_usua, pas_usua, act_usua, act_hora, act_esta) "
                               "values (:u, :h, :a, :t, 'A')"),
                values);
        // After a failed statement outcome keeps that statement's error, because the rollback's
        // own result is not stored; the message below names the cause.
        if (outcome.ok)
            outcome = db.commit();
        else
            db.rollback();
    }
    if (!outcome.ok) {
        *error = QStringLiteral("no se pudo guardar la contraseña: ") + outcome.error;
        return false;
    }
    return true;
}

// Piped input is one line, taken without prompt or repetition; at a terminal the password is asked
// twice. *password is written only on success.
bool PasswordAdmin::readPassword(const QString& prompt, QString* password, QString* error) {
    std::string first;
    if (!isatty(STDIN_FILENO)) {
        if (!readLine(&first) || first.empty()) {
            *error = QStringLiteral("no se leyó ninguna contraseña de la entrada estándar");
            return false;
        }
        *password = QString::fromUtf8(first.data(), qsizetype(first.size()));
        return true;
    }
    std::string second;
    if (!readHidden(prompt, &first) || first.empty()) {
        *error = QStringLiteral("no se escribió ninguna contraseña");
        return false;
    }
    if (!readHidden(QStringLiteral("Repita la contraseña: "), &second) || second != first) {
        *error = QStringLiteral("las dos contraseñas no coinciden");
        return false;
    }
    *password = QString::fromUtf8(first.data(), qsizetype(first.size()));
    return true;
}

int PasswordAdmin::runSetPassword(const DatabaseConfig& config, const QStringList& users) {
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "ptolvex-appserver: %s\n", text.toUtf8().constData());
        return 1;
    };
    QString error;
    auto db = Database::open(config, QStringLiteral("appserver-password"), &error);
    if (!db)
        return fail(QStringLiteral("no se pudo abrir la base de datos %1: %2").arg(config.describe(), error));
    // Every user is checked before anything is asked or written: a mistyped name changes nothing.
    for (const QString& user : users) {
        const SqlOutcome known = db->exec(QStringLiteral("select count(*) from gn_usuar where cod_usua = :u"),
                                          QVariantMap{{QStringLiteral("u"), user}});
        if (!known.ok)
            return fail(QStringLiteral("no se pudo leer la tabla de usuarios: ") + known.error);
        if (known.scalar().toInt() == 0)
            return fail(QStringLiteral("el usuario %1 no existe en gn_usuar").arg(user));
    }
    QString password;
    // One password serves all the listed users, so their names are joined in a single prompt.
    if (!readPassword(QStringLiteral("Contraseña nueva de %1: ").arg(users.join(QStringLiteral(", "))),
                      &password, &error))
        return fail(error);
    for (const QString& user : users) {
        // Each call checks its user again and commits by itself: if the third of three users
        // fails, the first two keep the new password.
        if (!setPassword(*db, user, password, &error))
            return fail(error);
        std::fprintf(stderr, "ptolvex-appserver: contraseña de %s guardada\n", user.toUtf8().constData());
    }
    return 0;
}

// The gn_usuar row comes before the password because setPassword() refuses a user who is not in
// that table.
QString PasswordAdmin::firstUserHint() {
    return QStringLiteral("para el primer usuario: agréguelo a gn_usuar (cod_usua, nom_usua, tip_usua) y a "
                          "gn_uprog y gn_uempr, "
                          "y déle su contraseña con: ptolvex-appserver --db ... --set-password USUARIO");
}

} // namespace appserver
