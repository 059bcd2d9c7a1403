// Where the server's database is: an engine and its connection values, parsed from "--db".
//
// Rules of use: parse() accepts "sqlite:PATH" and "postgresql://user[:password]@host:port/database"
// (the password may instead come from the environment variable PGPASSWORD; it is never logged:
// use describe() in logs).
#pragma once

#include <QString>

namespace appserver {

//! The database engines the server runs on.
enum class Dialect { SQLite, PostgreSQL };

struct DatabaseConfig {
    Dialect dialect = Dialect::SQLite;
    QString path;      //!< SQLite file
    QString host;      //!< PostgreSQL host
    int port = 5432;   //!< PostgreSQL port
    QString user;      //!< PostgreSQL user
    QString password;  //!< PostgreSQL password (may be empty: trust or PGPASSWORD)
    QString database;  //!< PostgreSQL database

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
