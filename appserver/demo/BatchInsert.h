// Fast inserts of many rows into one table: multi-row INSERT statements, prepared once per size.
//
// Rules of use: run inside a transaction of the same Database; add() rows with one value per column
// (QDate/QDateTime are stored the way the engine's date-time columns expect), then finish(). The
// first failure stops the inserter; error() tells why (technical text).
#pragma once

#include "appserver/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace appserver {

class BatchInsert {
public:
    //! An inserter into table (lower case) of the columns, rowsPerStatement rows per statement.
    BatchInsert(Database& db, QString table, QStringList columns, int rowsPerStatement = 200);
    //! Queues one row; false once a statement failed.
    [[nodiscard]] bool add(const QVariantList& row);
    //! Writes the queued rows; false when a statement failed.
    [[nodiscard]] bool finish();
    //! Why the inserter stopped.
    const QString& error() const { return error_; }
    //! Rows written so far.
    int written() const { return written_; }

private:
    bool flush(int rows);
    QVariant stored(const QVariant& v) const;

    Database& db_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_;
    QVariantList pending_;
    int pendingRows_ = 0;
    int written_ = 0;
    QString error_;
    std::unique_ptr<QSqlQuery> full_;
};

} // namespace appserver
