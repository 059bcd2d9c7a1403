// What differs between the database engines, behind one interface: session set-up, catalogue
// queries, value binding, locks for numbering and the classification of errors.
//
// Rules of use: one Engine object per Database (engines hold no state shared between threads).
// Database calls the hooks; nothing else in the server should test the dialect. The engines live in
// appserver/sqlite and appserver/postgres, with the same set of files.
#pragma once

#include "appserver/ClientAccess.h"
#include "appserver/DatabaseConfig.h"
#include "platform/data/FieldType.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace platform {
class RecordWriter;
}

namespace appserver {

//! One column of a table, as the catalogue describes it.
struct ColumnInfo {
    QString name;         //!< lower case
    QString declaredType; //!< lower case, e.g. "varchar(12)", "smallint", "timestamp"
    int size = 0;         //!< characters of a text column, 0 otherwise
    bool notNull = false;
    int keyPosition = 0; //!< 1-based position in the primary key, 0 when not part of it
    //! The field type of declaredType (ColumnTypes::fromDeclared), read once with the catalogue.
    platform::FieldType type = platform::FieldType::Unknown;
};

//! How a write of the server's own went (PreparedWrite::run).
struct WriteOutcome {
    bool ok = false;
    QString error;         //!< technical text when !ok
    bool busy = false;     //!< a lock / serialization conflict (may be retried)
    int rowsAffected = -1; //!< rows the statement wrote
};

//! A write statement of the server's own (its text built from catalogue names only), prepared once on
//! the server's connection and then run many times. Rules of use: it belongs to the connection it was
//! prepared on and must be destroyed before that connection closes; run() takes the value of each
//! placeholder name given to Engine::prepareWrite, in that order, already checked (assigned, scalar).
class PreparedWrite {
public:
    virtual ~PreparedWrite() = default;
    //! Runs the statement once (values[i] for the i-th name), each value bound as bindValue() gives it.
    virtual WriteOutcome run(const QVariant* values) = 0;
};

//! Called once before the first row with the result's column names and declared types
//! (empty when the engine does not know); it must call writer.begin().
using ColumnsReady = std::function<void(const QStringList& names, const QStringList& declaredTypes)>;

//! One statement a client sent (a provider's command text or EjecutarSQL's text).
struct ClientCall {
    QString sql;          //!< the client's text, ":name" placeholders
    QVariantMap params;   //!< values by placeholder name (any letter case)
    bool readOnly = true; //!< a read: refused unless the engine finds it only reads
    //! Asked once the engine knows what the statement does, before it runs; false refuses it.
    std::function<bool(ClientOperation)> mayRun;
    QList<int> companies;      //!< the session's companies: the only rows of company tables it sees
    QString user;              //!< the session's user: the only author of private notes it sees
    ColumnsReady columnsReady; //!< with writer: rows are streamed into writer
    platform::RecordWriter* writer = nullptr;
    //! The server's own INSERT (the audit row of a group statement), run after a write that
    //! succeeded, on the same connection and in the same transaction: both are committed or neither.
    //! Empty: none. Its text is the server's, so no guard applies to it; its values are bound by name.
    QString followUpSql;
    QVariantMap followUpParams;
};

//! How a client statement went.
struct ClientOutcome {
    enum class Status {
        Done,
        Refused, //!< the engine refused what the statement does (a write, a protected table, a batch ...)
        NotPermitted, //!< mayRun answered false
        Failed        //!< the database failed running it (syntax, constraint, timeout ...)
    };
    Status status = Status::Failed;
    QString error; //!< technical text
    bool busy = false;
    ClientOperation operation = ClientOperation::Select;
    bool batch = false;          //!< refused or failed because the text holds more than one statement
    QString protectedTable;      //!< refused for touching this server-managed table (lower case)
    int rowsAffected = -1;       //!< for a write
    bool followUpFailed = false; //!< the statement ran but the follow-up failed: both were undone
    int rowCount = 0;            //!< rows read
    QStringList columns;         //!< result names (when not streamed)
    QVector<QVariantList> rows;  //!< result rows (when not streamed; Null as platform::nullValue())
};

//! The engine's own connection for client statements (one per thread, next to the server's).
class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    //! Runs one client statement under the engine's guards; server is the thread's server
    //! connection (for the bookkeeping the guards need).
    virtual ClientOutcome run(QSqlDatabase& server, const ClientCall& call) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    //! Creates the engine for a dialect.
    static std::unique_ptr<Engine> create(Dialect dialect);

    //! The Qt driver name ("QSQLITE", "QPSQL").
    virtual QString driverName() const = 0;
    //! Sets the connection values on a database not yet opened.
    virtual void configure(QSqlDatabase& db, const DatabaseConfig& config) const = 0;
    //! Runs the session settings on an opened connection; false with error text on failure.
    virtual bool prepareSession(QSqlDatabase& db, QString* error) const = 0;
    //! The statement that starts a write transaction.
    virtual QString beginStatement() const = 0;
    //! Columns of a table in table order (empty when the table does not exist).
    virtual QVector<ColumnInfo> columns(QSqlDatabase& db, const QString& table) const = 0;
    //! Names of every table of the schema (lower case).
    virtual QStringList tables(QSqlDatabase& db) const = 0;
    //! The optimistic comparison of a column with a bound original value (":name" placeholder),
    //! robust to how the engine stores that column's type.
    virtual QString equalsOriginal(const QString& column, const QString& placeholder,
                                   const QString& declaredType) const = 0;
    //! A value as it must be bound (date-times as this engine stores them, Null typed, ...).
    virtual QVariant bindValue(const QVariant& value) const = 0;
    //! Takes the lock that makes numbering "max + 1" of a table's group safe until the transaction ends.
    virtual bool lockForNumbering(QSqlDatabase& db, const QString& table, const QString& groupKey,
                                  QString* error) const = 0;
    //! True for a lock, busy or serialization failure (the caller may retry).
    virtual bool isBusy(const QSqlError& error) const = 0;
    //! Prepares a write of the server's own whose ":name" placeholders are names (each used once);
    //! nullptr with the failure in *failure. This one runs it through Qt SQL; an engine may do better.
    virtual std::unique_ptr<PreparedWrite>
    prepareWrite(QSqlDatabase& db, const QString& sql, const QStringList& names, WriteOutcome* failure) const;
    //! How streamRows() went.
    enum class StreamOutcome { Streamed, Unsupported, Failed };
    using ColumnsReady = appserver::ColumnsReady;
    //! Runs a read statement of the server's own with bound named parameters on the server's
    //! connection and writes its rows straight into writer; Unsupported when the engine has none.
    //! Never for client text: that goes through openClient()'s connection.
    virtual StreamOutcome streamRows(QSqlDatabase& db, const QString& sql, const QVariantMap& params,
                                     const ColumnsReady& columnsReady, platform::RecordWriter& writer,
                                     int* rows, QString* error) const {
        (void)db, (void)sql, (void)params, (void)columnsReady, (void)writer, (void)rows, (void)error;
        return StreamOutcome::Unsupported;
    }
    //! "SQLITE" or "PG".
    virtual QString engineName() const = 0;
    //! Opens the connection client statements run on; companyTables are the tables whose rows
    //! belong to companies (ClientAccess::companyTables). nullptr with error text on failure.
    virtual std::unique_ptr<ClientConnection> openClient(QSqlDatabase& server, const DatabaseConfig& config,
                                                         const QStringList& companyTables,
                                                         QString* error) const = 0;
    //! Statements that give the schema its access rules for client statements (roles, grants,
    //! row security), run by createSchema() after the DDL; empty when the engine needs none.
    virtual QString accessScript(const DatabaseConfig& config) const {
        (void)config;
        return {};
    }
};

} // namespace appserver
