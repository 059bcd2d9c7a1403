/*
 * Gathers rows and writes them as multi-row INSERT statements with bound values. add() converts
 * each value and appends it to one flat list, flush() binds that list by position, and finish()
 * sends the shorter remainder. The full-size statement is prepared once and reused, while a
 * remainder gets its own. The first error text stays set and makes later calls return false.
 */
#include "appserver/demo/BatchInsert.h"

#include "platform/data/FieldType.h"

#include <QDateTime>
#include <QSqlError>

namespace appserver {

namespace {
// Two rows of columns a and b give "(a,b) VALUES (?,?),(?,?)". Table and column names go in as
// text because placeholders can stand only for values.
QString statement(const QString& table, const QStringList& columns, int rows) {
    QString one = QStringLiteral("(") +
                  QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(',')) +
                  QStringLiteral(")");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
}
} // namespace

BatchInsert::BatchInsert(Database& db, QString table, QStringList columns, int rowsPerStatement)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)),
      rowsPerStatement_(std::max(1, rowsPerStatement)) {}

QVariant BatchInsert::stored(const QVariant& v) const {
    if (!v.isValid() || platform::isNullValue(v))
        return QVariant(QMetaType(QMetaType::QString));
    const int t = v.metaType().id();
    if (t != QMetaType::QDate && t != QMetaType::QDateTime)
        return v;
    // the same text on both engines: SQLite keeps it as is, PostgreSQL reads it as a timestamp;
    // a date is written without going through a local date-time (which would look up the time zone)
    if (t == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool BatchInsert::add(const QVariantList& row) {
    if (!error_.isEmpty())
        return false;
    // value(i) past the end of a short row is an invalid variant, stored as null; surplus values
    // are dropped. The list therefore grows by exactly one value per column, which the positional
    // binding relies on.
    for (int i = 0; i < columns_.size(); ++i)
        pending_.append(stored(row.value(i)));
    if (++pendingRows_ == rowsPerStatement_)
        return flush(pendingRows_);
    return true;
}

bool BatchInsert::finish() {
    if (!error_.isEmpty())
        return false;
    return pendingRows_ == 0 || flush(pendingRows_);
}

bool BatchInsert::flush(int rows) {
    QSqlQuery* q = nullptr;
    QSqlQuery partial(db_.connection());
    if (rows == rowsPerStatement_) {
        if (!full_) {
            full_ = std::make_unique<QSqlQuery>(db_.connection());
            if (!full_->prepare(statement(table_, columns_, rows))) {
                error_ = full_->lastError().text();
                return false;
            }
        }
        q = full_.get();
    } else {
        if (!partial.prepare(statement(table_, columns_, rows))) {
            error_ = partial.lastError().text();
            return false;
        }
        q = &partial;
    }
    for (int i = 0; i < pending_.size(); ++i)
        q->bindValue(i, pending_.at(i));
    if (!q->exec()) {
        error_ = table_ + QStringLiteral(": ") + q->lastError().text();
        return false;
    }
    // Only a successful statement empties the queue and counts its rows.
    written_ += rows;
    pending_.clear();
    pendingRows_ = 0;
    return true;
}

} // namespace appserver
