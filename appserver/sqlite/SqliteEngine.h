// The SQLite engine: WAL journal, busy timeout, Unicode-aware UPPER/LOWER, text date-times.
//
// Rules of use: created through Engine::create(Dialect::SQLite). Date-times are stored as text
// "yyyy-MM-dd HH:mm:ss" so that text comparison orders them; write transactions start with
// BEGIN IMMEDIATE so that one writer at a time holds the lock (numbering needs no further lock).
#pragma once

#include "appserver/Engine.h"

struct sqlite3_stmt;

namespace appserver {

class SqliteEngine : public Engine {
public:
    QString driverName() const override;
    void configure(QSqlDatabase& db, const DatabaseConfig& config) const override;
    bool prepareSession(QSqlDatabase& db, QString* error) const override;
    QString beginStatement() const override;
    QVector<ColumnInfo> columns(QSqlDatabase& db, const QString& table) const override;
    QStringList tables(QSqlDatabase& db) const override;
    QString equalsOriginal(const QString& column, const QString& placeholder,
                           const QString& declaredType) const override;
    QVariant bindValue(const QVariant& value) const override;
    //! Binds one value to parameter index (1-based) of a statement of the C API, in the form
    //! bindValue() gives it; the SQLite result code.
    int bindToStatement(sqlite3_stmt* stmt, int index, const QVariant& raw) const;
    //! Writes the current row of a stepped statement (columns values) into writer, from beginRow()
    //! to endRow(). The statement's connection must be used by this thread alone.
    static void writeRow(sqlite3_stmt* stmt, int columns, platform::RecordWriter& writer);
    bool lockForNumbering(QSqlDatabase& db, const QString& table, const QString& groupKey,
                          QString* error) const override;
    bool isBusy(const QSqlError& error) const override;
    //! On the connection's own handle (sqlite3_stmt), values bound as bindToStatement() binds them.
    std::unique_ptr<PreparedWrite> prepareWrite(QSqlDatabase& db, const QString& sql,
                                                const QStringList& names,
                                                WriteOutcome* failure) const override;
    StreamOutcome streamRows(QSqlDatabase& db, const QString& sql, const QVariantMap& params,
                             const ColumnsReady& columnsReady, platform::RecordWriter& writer, int* rows,
                             QString* error) const override;
    QString engineName() const override;
    std::unique_ptr<ClientConnection> openClient(QSqlDatabase& server, const DatabaseConfig& config,
                                                 const QStringList& companyTables,
                                                 QString* error) const override;
};

} // namespace appserver
