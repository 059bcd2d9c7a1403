// One thread's connection to the server's database, engine-neutral (SQLite or PostgreSQL).
//
// Rules of use: a Database belongs to the thread that opened it (Qt SQL connections are
// thread-bound): never share one between threads. Statements carry values as bound parameters only:
// named (":name", pass a QVariantMap whose keys have no ':') or positional ("?", pass a QVariantList).
// A placeholder without a value, or with an unassigned (invalid) QVariant, is an error, never a
// silent NULL; a Null QVariant (platform::nullValue()) binds SQL NULL. Expected failures are
// returned as a SqlOutcome (ok false, technical error text); nothing here throws.
// Statements with parameters are prepared once per connection and kept (up to 256 texts), so
// build statement texts from fixed pieces and let values travel as parameters. The server's own
// writes of an apply are kept by shape instead (findWrite/keepWrite/execWrite): their text is built
// once per shape and each later write only binds its values, by position.
// Transactions do not nest: begin() while one is open fails. On SQLite begin() takes the write lock
// at once (BEGIN IMMEDIATE), so the numbering of new rows inside it is safe under concurrency.
// Date-time columns: bind QDateTime values (local time); SQLite stores them as text
// "yyyy-MM-dd HH:mm:ss" (seconds; write literals in the DDL or demo data the same way), PostgreSQL
// as "timestamp without time zone". Read values: PostgreSQL gives QDateTime, SQLite gives the text;
// dateTimeOf() turns either into a QDateTime.
#pragma once

#include "appserver/DatabaseConfig.h"
#include "appserver/Engine.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace appserver {

//! What a statement produced, or why it failed.
struct [[nodiscard]] SqlOutcome {
    bool ok = false;
    QString error;              //!< driver's technical text when !ok (never a user message)
    bool busy = false;          //!< the failure was a lock / serialization conflict (may be retried)
    int rowsAffected = -1;      //!< for INSERT/UPDATE/DELETE
    QStringList columns;        //!< result column names, as the database spells them
    QVector<QVariantList> rows; //!< result rows (Null as platform::nullValue())

    //! A statement that succeeded with nothing to tell.
    static SqlOutcome done() {
        SqlOutcome out;
        out.ok = true;
        return out;
    }
    //! First column of the first row, or an unassigned QVariant when there is no row.
    QVariant scalar() const {
        return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
    }
};

class Database {
public:
    //! Opens a connection named connectionName (unique per thread) with the engine's session
    //! settings (SQLite: WAL, busy timeout, foreign keys, Unicode UPPER/LOWER). ok false on failure.
    static std::unique_ptr<Database> open(const DatabaseConfig& config, const QString& connectionName,
                                          QString* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    //! The engine.
    Dialect dialect() const;
    //! "SQLITE" or "PG", as the server's log-in answers it.
    QString engineName() const;
    //! The database name (file path for SQLite, database name for PostgreSQL).
    QString databaseName() const;
    //! The server part of the connection ("localhost" for SQLite).
    QString serverName() const;

    //! Runs one statement with named parameters and reads every result row.
    SqlOutcome exec(const QString& sql, const QVariantMap& params = {});
    //! Runs one statement with positional parameters and reads every result row.
    SqlOutcome exec(const QString& sql, const QVariantList& params);
    //! Prepares and runs one statement, leaving the rows in *query (forward only) for a streaming
    //! reader. The query is bound to this connection; use it before the next call here.
    SqlOutcome execQuery(QSqlQuery* query, const QString& sql, const QVariantMap& params);

    //! Starts a transaction (SQLite: BEGIN IMMEDIATE).
    SqlOutcome begin();
    //! Commits the open transaction.
    SqlOutcome commit();
    //! Rolls the open transaction back (no-op without one).
    void rollback();
    //! True while a transaction is open.
    bool inTransaction() const;

    //! Runs a DDL text of several statements separated by ';' at line ends (comments "--" allowed)
    //! inside one transaction. ok false and nothing created on the first failure.
    SqlOutcome runScript(const QString& ddl);
    //! Creates the schema from the built-in DDL of this engine (resource
    //! ":/appserver/schema/sqlite.sql" or ":/appserver/schema/postgresql.sql"); fails when it is missing.
    SqlOutcome createSchema();
    //! True when the table exists (name in any case).
    bool tableExists(const QString& table);

    //! A date-time read from either engine (QDateTime, or SQLite's text); invalid for anything else.
    static QDateTime dateTimeOf(const QVariant& value);
    //! The engine's hooks (catalogue, binding, locks).
    const Engine& engine() const;
    //! Columns of a table in table order, cached per connection (empty when there is no such table).
    QVector<ColumnInfo> columns(const QString& table);
    //! A table's columns (as columns() gives them) and, by lower-case column name, the index of
    //! each in them: cached together (both empty when there is no such table).
    struct TableColumns {
        QVector<ColumnInfo> columns;
        QHash<QString, int> indexes;
    };
    TableColumns tableColumns(const QString& table);

    //! Names of every table (lower case).
    QStringList tableNames();
    //! A column of that name in any table (the first found), cached; name empty when none has it.
    ColumnInfo findColumn(const QString& name);

    //! Names of the placeholders (":name") of a statement, in order of first use, skipping quoted
    //! text and comments.
    static QStringList placeholderNames(const QString& sql);

    //! True for a value a placeholder can take: not an array, not a NaN (an infinity neither).
    static bool isScalar(const QVariant& value);
    //! A write of the server's own kept on this connection under a shape: a key its caller builds from
    //! everything that decides the statement's text (table, kind, columns, which checks ...), so that
    //! the text is built and prepared once per shape and each later write only binds its values.
    //! Kept until the schema changes (here or on another connection of the same database).
    class ShapedWrite;
    //! The write kept under shape, or nullptr when there is none (build its text, then keepWrite()).
    ShapedWrite* findWrite(QByteArrayView shape);
    //! Prepares sql, whose ":name" placeholders are names (each once), and keeps it under shape;
    //! nullptr with the failure in *failure (then nothing is kept).
    ShapedWrite* keepWrite(QByteArrayView shape, const QString& sql, const QStringList& names,
                           SqlOutcome* failure);
    //! Runs a kept write with values[i] for its i-th name (count values); only rowsAffected is read.
    SqlOutcome execWrite(ShapedWrite& write, const QVariant* values, qsizetype count);

    //! Runs a statement a client sent under the engine's guards (see Engine.h: ClientCall), on
    //! the thread's client connection (opened on first use).
    ClientOutcome runClient(const ClientCall& call);

    //! The underlying Qt connection (for the engine's own code; prefer exec()).
    QSqlDatabase& connection();

private:
    Database();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace appserver
