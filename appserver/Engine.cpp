#include "appserver/Engine.h"

#include "appserver/postgres/PostgresEngine.h"
#include "appserver/sqlite/SqliteEngine.h"

#include <QSqlQuery>

namespace appserver {

namespace {

// A write through Qt SQL, bound by name (each name once, so binding by name is binding by position).
class QtPreparedWrite : public PreparedWrite {
public:
    QtPreparedWrite(QSqlDatabase& db, const Engine& engine, const QStringList& names)
        : query_(db), engine_(engine) {
        query_.setForwardOnly(true);
        for (const QString& name : names)
            holders_.push_back(QLatin1Char(':') + name);
    }
    bool prepare(const QString& sql, WriteOutcome* failure) {
        if (query_.prepare(sql))
            return true;
        failure->error = query_.lastError().text();
        failure->busy = engine_.isBusy(query_.lastError());
        return false;
    }
    WriteOutcome run(const QVariant* values) override {
        for (qsizetype i = 0; i < holders_.size(); ++i)
            query_.bindValue(holders_[i], engine_.bindValue(values[i]));
        WriteOutcome out;
        if (query_.exec()) {
            out.ok = true;
            out.rowsAffected = query_.numRowsAffected();
        } else {
            out.error = query_.lastError().text();
            out.busy = engine_.isBusy(query_.lastError());
        }
        query_.finish();
        return out;
    }

private:
    QSqlQuery query_;
    const Engine& engine_;
    QStringList holders_;
};

} // namespace

std::unique_ptr<PreparedWrite> Engine::prepareWrite(QSqlDatabase& db, const QString& sql,
                                                    const QStringList& names, WriteOutcome* failure) const {
    auto write = std::make_unique<QtPreparedWrite>(db, *this, names);
    if (!write->prepare(sql, failure))
        return nullptr;
    return write;
}

std::unique_ptr<Engine> Engine::create(Dialect dialect) {
    if (dialect == Dialect::PostgreSQL)
        return std::make_unique<PostgresEngine>();
    return std::make_unique<SqliteEngine>();
}

} // namespace appserver
