// Where the server's database is: an engine and its connection values, parsed from "--db".
//
// Rules of use: parse() accepts "sqlite:PATH" and "postgresql://user[:password]@host:port/database"
// (the password may instead come from the environment variable PGPASSWORD; it is never logged:
// use describe() in logs). PostgreSQL takes optional query items: roles=PREFIX (the client
// statement roles, default "ptolvex"), statement_timeout=SECONDS and idle_timeout=SECONDS (30 each).
#pragma once

#include <QString>

namespace appserver {

//! The database engines the server runs on.
enum class Dialect { SQLite, PostgreSQL };

struct DatabaseConfig {
    Dialect dialect = Dialect::SQLite;
    QString path;     //!< SQLite file
    QString host;     //!< PostgreSQL host
    int port = 5432;  //!< PostgreSQL port
    QString user;     //!< PostgreSQL user
    QString password; //!< PostgreSQL password (may be empty: trust or PGPASSWORD)
    QString database; //!< PostgreSQL database
    //! PostgreSQL: prefix of the client statement roles ("ptolvex": ptolvex_cliente, ptolvex_lectura, ...)
    QString rolePrefix = QStringLiteral("ptolvex");
    //! PostgreSQL: password of the client login role (environment PTOLVEX_CLIENT_PASSWORD; empty: trust)
    QString clientPassword;
    int statementTimeoutMs = 30000; //!< PostgreSQL: longest run of one client statement
    int idleTimeoutMs = 30000;      //!< PostgreSQL: longest idle time inside a client transaction

    //! Parses a "--db" value.
    static struct ParsedDatabaseConfig parse(const QString& text);
    //! The configuration for logs, without the password.
    QString describe() const;
};

//! A parsed configuration, or why the text is not one.
struct [[nodiscard]] ParsedDatabaseConfig {
    bool ok = false;
    QString error;
    DatabaseConfig value;
};

} // namespace appserver
