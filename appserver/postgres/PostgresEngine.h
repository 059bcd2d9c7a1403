// The PostgreSQL engine (Qt's QPSQL driver): timestamps without time zone, advisory locks for numbering.
//
// Rules of use: created through Engine::create(Dialect::PostgreSQL). Client statements run on a
// connection of their own (PostgresClient.cpp) under the roles of schema/postgresql-access.sql. Numbering
// takes a transaction advisory lock on (table, group) so concurrent inserts of one company wait for each
// other only.
#pragma once

#include "appserver/Engine.h"

namespace appserver {

class PostgresEngine : public Engine {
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
    bool lockForNumbering(QSqlDatabase& db, const QString& table, const QString& groupKey,
                          QString* error) const override;
    bool isBusy(const QSqlError& error) const override;
    QString engineName() const override;
    std::unique_ptr<ClientConnection> openClient(QSqlDatabase& server, const DatabaseConfig& config,
                                                 const QStringList& companyTables,
                                                 QString* error) const override;
    QString accessScript(const DatabaseConfig& config) const override;

    //! The roles of client statements: Client logs in (and holds nothing itself), the others are
    //! switched to per call: Read (SELECT), Insert/Update/Delete (SELECT and that one write), Plan
    //! (all of them, only for EXPLAIN in a read-only transaction).
    enum class Role { Client, Read, Insert, Update, Delete, Plan };
    //! The role's name: the configured prefix and a fixed suffix ("ptolvex_lectura", ...).
    static QString roleName(const DatabaseConfig& config, Role role);
};

} // namespace appserver
