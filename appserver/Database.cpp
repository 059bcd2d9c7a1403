/*
 * Runs the server's SQL over one connection and keeps what is costly to rebuild: prepared
 * statements by text, the server's own writes by shape, and the schema's columns. Statements and
 * writes belong to one connection, while the columns sit in a catalogue shared by the connections
 * of the same configuration and guarded by its mutex. A schema script empties these caches and
 * raises the catalogue's generation, which makes the other connections drop their writes. Client
 * statements take another path, through a ClientConnection opened on first use. Results come back
 * as outcomes with an error text and a busy flag, not as exceptions.
 */
#include "appserver/Database.h"

#include "appserver/ColumnTypes.h"

#include "platform/data/FieldType.h"
#include "platform/sql/SqlText.h"

#include <QFile>

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

namespace appserver {

// A prepared write together with the number of values it takes. PreparedWrite::run receives a bare
// pointer with no length, so execWrite compares the caller's count with this one first.
class Database::ShapedWrite {
public:
    std::unique_ptr<PreparedWrite> write;
    qsizetype names = 0;
};

// The catalogue of one database, shared by all its connections in this process (reading it costs
// a few milliseconds per table on PostgreSQL, too much to repeat per connection).
struct SharedCatalog {
    // Guards the three hashes and anyTableLoaded. The generation is atomic instead, so findWrite
    // can read it for each write without taking the lock.
    std::mutex mutex;
    // both by the table's name in upper case
    QHash<QString, QVector<ColumnInfo>> columns;
    // The positions hold only for the column list under the same key, so the two are cleared
    // together. The third column of a table has index 2.
    QHash<QString, QHash<QString, int>> indexes; // table -> column name -> index in columns
    QHash<QString, ColumnInfo> anyTable;         // column name -> first column of that name
    // Tells an index that was read and came out empty from one not read yet.
    bool anyTableLoaded = false;
    // counts schema changes: what a connection built from the catalogue before a change is stale
    std::atomic<quint64> generation{0};

    // The generation goes up under the same lock that empties the hashes. A connection notices the
    // change when it next looks up a write.
    void clear() {
        std::lock_guard lock(mutex);
        columns.clear();
        indexes.clear();
        anyTable.clear();
        anyTableLoaded = false;
        ++generation;
    }

    // The map holds weak pointers, so a catalogue lives as long as some Database uses it. Once the
    // last one is gone, the next open with that key starts with an empty catalogue and reads the
    // schema again.
    static std::shared_ptr<SharedCatalog> of(const QString& key) {
        static std::mutex guard;
        static QHash<QString, std::weak_ptr<SharedCatalog>> all;
        std::lock_guard lock(guard);
        auto found = all.value(key).lock();
        if (!found) {
            found = std::make_shared<SharedCatalog>();
            all.insert(key, found);
        }
        return found;
    }
};

struct Database::Impl {
    QString name;
    DatabaseConfig config;
    std::unique_ptr<Engine> engine;
    QSqlDatabase db;
    // Follows begin, commit and rollback of this class only; a BEGIN run as plain SQL does not
    // change it.
    bool inTransaction = false;
    std::shared_ptr<SharedCatalog> catalog;
    // prepared statements by text: a statement is prepared once per connection, then only executed
    // (on PostgreSQL that saves two round trips per statement); its placeholders are read once too
    struct Prepared {
        std::shared_ptr<QSqlQuery> query;
        QVector<QPair<int, QString>> holders;
    };
    QHash<QString, Prepared> prepared;
    // SQLite's transaction statements, prepared once (PostgreSQL runs them unprepared)
    std::unique_ptr<QSqlQuery> beginQuery, commitQuery, rollbackQuery;
    std::unique_ptr<ClientConnection> client; // opened on the first client statement
    // the server's own writes by shape, and the catalogue generation they were built from
    QHash<QByteArray, std::shared_ptr<ShapedWrite>> writes;
    // Starts at 0 like a new catalogue's generation. A connection that joins a catalogue already
    // at 3 differs on its first findWrite, clears a still empty map and takes over the 3.
    quint64 writesGeneration = 0;

    // The pointer it returns leads into the hash and holds only until the hash changes again, so
    // callers copy the shared query out of it before they run it. A statement that fails to
    // prepare is not kept.
    const Prepared* preparedQuery(const QString& sql, const QVector<QPair<int, QString>>& holders,
                                  QSqlError* error) {
        auto q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            *error = q->lastError();
            return nullptr;
        }
        // Bounds the cache by emptying it whole: with 256 statements kept, the next new one starts
        // it afresh. Frequent statements come back at the cost of one more prepare.
        if (prepared.size() >= 256)
            prepared.clear();
        return &*prepared.insert(sql, Prepared{std::move(q), holders});
    }

    // Runs a transaction statement; on SQLite through its query prepared once.
    SqlOutcome transactionStatement(std::unique_ptr<QSqlQuery>& slot, const QString& sql) {
        if (config.dialect != Dialect::SQLite)
            return simple(sql);
        if (!slot) {
            auto q = std::make_unique<QSqlQuery>(db);
            if (!q->prepare(sql))
                return failure(q->lastError());
            // Filled only after a successful prepare, so a failed one is tried again at the next
            // call.
            slot = std::move(q);
        }
        const bool ran = slot->exec();
        SqlOutcome out = ran ? SqlOutcome::done() : failure(slot->lastError());
        // Resets the statement but keeps it prepared for the next transaction.
        slot->finish();
        return out;
    }

    // The engine decides whether the error is a lock conflict. Callers that retry depend on busy,
    // so driver errors should pass through here rather than through failed().
    SqlOutcome failure(const QSqlError& e) const {
        SqlOutcome out;
        out.error = e.text();
        out.busy = engine->isBusy(e);
        return out;
    }

    // With readRows false the column names are filled in but the cursor stays before the first
    // row, for the caller of execQuery to walk.
    SqlOutcome run(QSqlQuery& q, bool readRows, const QString& unprepared = {}) {
        // a statement without placeholders runs unprepared (PostgreSQL cannot prepare SAVEPOINT and the like)
        if (!(unprepared.isEmpty() ? q.exec() : q.exec(unprepared)))
            return failure(q.lastError());
        SqlOutcome out;
        out.ok = true;
        if (q.isSelect()) {
            const QSqlRecord rec = q.record();
            const int n = rec.count();
            for (int i = 0; i < n; ++i)
                out.columns.push_back(rec.fieldName(i));
            if (readRows) {
                while (q.next()) {
                    QVariantList row;
                    row.reserve(n);
                    for (int i = 0; i < n; ++i) {
                        QVariant v = q.value(i);
                        // A driver's null carries the column's type; here each SQL NULL becomes
                        // the same platform value.
                        row.push_back(v.isNull() ? platform::nullValue() : std::move(v));
                    }
                    out.rows.push_back(std::move(row));
                }
                // next() answers false both at the end of the rows and on an error, so the error
                // has to be asked for. The rows read until then are dropped, and a partial result
                // is not taken for a whole one.
                if (q.lastError().isValid())
                    return failure(q.lastError());
            }
        } else {
            // Qt answers -1 when the driver cannot tell the number.
            out.rowsAffected = q.numRowsAffected();
        }
        return out;
    }

    SqlOutcome simple(const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return failure(q.lastError());
        SqlOutcome out;
        out.ok = true;
        return out;
    }
};

namespace {

// Positions of placeholders outside quoted text and comments; names empty for '?'.
QVector<QPair<int, QString>> scanPlaceholders(const QString& sql) {
    QVector<QPair<int, QString>> out;
    for (const platform::SqlText::Token& t : platform::SqlText::tokens(sql)) {
        if (t.kind == platform::SqlText::Kind::Placeholder)
            out.push_back({t.start, t.text});
    }
    return out;
}

SqlOutcome failed(const QString& why) {
    SqlOutcome out;
    out.error = why;
    return out;
}

// Binds every named placeholder of a prepared statement from params (names compared without letter
// case). Answers the failure when a placeholder is positional or its value is missing or unassigned.
std::optional<SqlOutcome> bindNamed(QSqlQuery& query, const QVector<QPair<int, QString>>& holders,
                                    const QVariantMap& params, const Engine& engine) {
    // A name used twice in the text appears twice here and is bound twice to the same value.
    for (const auto& [pos, name] : holders) {
        if (name.isEmpty())
            return failed(QStringLiteral("marcador posicional en una sentencia con parámetros por nombre"));
        auto it = params.constFind(name); // the name as written, else in any letter case
        if (it == params.constEnd()) {
            it = params.constBegin();
            while (it != params.constEnd() && it.key().compare(name, Qt::CaseInsensitive) != 0)
                ++it;
        }
        // An invalid QVariant counts as not given. To write an SQL NULL the caller has to pass a
        // valid variant that holds a null.
        if (it == params.constEnd() || !it.value().isValid())
            return failed(QStringLiteral("falta el parámetro %1").arg(name));
        // Binds under the name as the statement spells it, not as the map does: for ":Cod" with
        // the key "cod" the driver is given ":Cod".
        query.bindValue(QLatin1Char(':') + name, engine.bindValue(it.value()));
    }
    return std::nullopt;
}

} // namespace

Database::Database() : d(std::make_unique<Impl>()) {}

// The order matters. The client connection goes first, then an open transaction is rolled back
// while the connection still works, and the prepared statements are released before it closes.
Database::~Database() {
    d->client.reset();
    if (d->db.isOpen())
        rollback();
    d->writes.clear(); // its statements go before the connection closes
    d->prepared.clear();
    d->beginQuery.reset();
    d->commitQuery.reset();
    d->rollbackQuery.reset();
    if (d->db.isOpen())
        d->db.close();
    // Qt wants no QSqlDatabase copy left when a connection is removed by name, so this member is
    // emptied first.
    d->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->name);
}

// The name identifies the connection in the whole process: Qt replaces an existing one of the same
// name, so each open Database needs its own. On a failure the half-built object is destroyed on
// return, which also removes the connection.
std::unique_ptr<Database> Database::open(const DatabaseConfig& config, const QString& connectionName,
                                         QString* error) {
    std::unique_ptr<Database> db(new Database());
    db->d->name = connectionName;
    db->d->config = config;
    db->d->engine = Engine::create(config.dialect);
    db->d->catalog = SharedCatalog::of(config.describe());
    db->d->db = QSqlDatabase::addDatabase(db->d->engine->driverName(), connectionName);
    db->d->engine->configure(db->d->db, config);
    // Numeric columns arrive as double, which holds about 15 significant digits. Queries take the
    // policy from the connection when they are created, so it is set before the first one.
    db->d->db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db->d->db.open()) {
        if (error)
            *error = db->d->db.lastError().text();
        return nullptr;
    }
    QString why;
    if (!db->d->engine->prepareSession(db->d->db, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return db;
}

Dialect Database::dialect() const {
    return d->config.dialect;
}
QString Database::engineName() const {
    return d->engine->engineName();
}
// SQLite has no database name or host, so the file's path and "localhost" stand for them.
QString Database::databaseName() const {
    return d->config.dialect == Dialect::SQLite ? d->config.path : d->config.database;
}
QString Database::serverName() const {
    return d->config.dialect == Dialect::SQLite ? QStringLiteral("localhost") : d->config.host;
}
QSqlDatabase& Database::connection() {
    return d->db;
}
const Engine& Database::engine() const {
    return *d->engine;
}

QStringList Database::placeholderNames(const QString& sql) {
    return platform::SqlText::placeholderNames(sql);
}

// Refuses lists, maps, NaN and the infinities. A null or invalid variant passes, so callers that
// need a value check that themselves.
bool Database::isScalar(const QVariant& value) {
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList || type == QMetaType::QVariantMap)
        return false;
    if ((type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(value.toDouble()))
        return false;
    return true;
}

// When opening fails, the client stays null and the next call tries again. Opening also reads the
// columns of the schema's tables, to tell which ones belong to companies.
ClientOutcome Database::runClient(const ClientCall& call) {
    if (!d->client) {
        QString error;
        d->client = d->engine->openClient(d->db, d->config, ClientAccess::companyTables(*this), &error);
        if (!d->client) {
            ClientOutcome out;
            out.error = error;
            return out;
        }
    }
    return d->client->run(d->db, call);
}

// Accepts a date-time, a date (taken at the start of its day) or text; anything else gives an
// invalid QDateTime.
QDateTime Database::dateTimeOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.metaType().id() != QMetaType::QString)
        return {};
    const QString s = value.toString();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd"}) {
        // A format has to match the whole text, so "2024-03-05 10:20:30.123" fails the first and
        // matches the second. "2024-03-05" reaches the last one and gives midnight. The result is
        // in local time.
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// Leaves the rows unread in the caller's query and bypasses the statement cache, so two callers
// can walk the same text at once. The query has to be released before this Database closes its
// connection.
SqlOutcome Database::execQuery(QSqlQuery* query, const QString& sql, const QVariantMap& params) {
    *query = QSqlQuery(d->db);
    query->setForwardOnly(true);
    const auto holders = scanPlaceholders(sql);
    if (holders.isEmpty())
        return d->run(*query, false, sql);
    if (!query->prepare(sql))
        return d->failure(query->lastError());
    if (auto refused = bindNamed(*query, holders, params, *d->engine))
        return *refused;
    return d->run(*query, false);
}

// Looks the text up exactly as written: another space or letter case makes another statement. Text
// without placeholders is not cached and runs directly, and its params are ignored.
SqlOutcome Database::exec(const QString& sql, const QVariantMap& params) {
    const Impl::Prepared* cached = nullptr;
    if (const auto it = d->prepared.constFind(sql); it != d->prepared.constEnd()) {
        cached = &*it;
    } else {
        const auto holders = scanPlaceholders(sql);
        if (holders.isEmpty()) {
            QSqlQuery q(d->db);
            q.setForwardOnly(true);
            return d->run(q, true, sql);
        }
        QSqlError prepareError;
        cached = d->preparedQuery(sql, holders, &prepareError);
        if (!cached)
            return d->failure(prepareError);
    }
    const std::shared_ptr<QSqlQuery> q = cached->query; // kept alive should the cache be cleared
    // Returning here may leave some values bound in the cached query. That does no harm, since the
    // next call binds each placeholder again before it runs.
    if (auto refused = bindNamed(*q, cached->holders, params, *d->engine))
        return *refused;
    SqlOutcome out = d->run(*q, true);
    // The rows are already copied into the outcome, so the cursor is closed and the statement
    // stays ready for its next use.
    q->finish();
    return out;
}

// Shares the cache with the overload for named parameters; the two kinds of placeholder are told
// apart by the holders' names.
SqlOutcome Database::exec(const QString& sql, const QVariantList& params) {
    // a statement prepared before has its placeholders read already: the text is scanned once
    const auto cachedIt = d->prepared.constFind(sql);
    const bool cached = cachedIt != d->prepared.constEnd();
    const auto holders = cached ? cachedIt->holders : scanPlaceholders(sql);
    // Needs both to be empty. Values given to a statement without placeholders go on to the count
    // check below and are refused.
    if (holders.isEmpty() && params.isEmpty()) {
        QSqlQuery q(d->db);
        q.setForwardOnly(true);
        return d->run(q, true, sql);
    }
    for (const auto& [pos, name] : holders) {
        if (!name.isEmpty())
            return failed(QStringLiteral("marcador por nombre en una sentencia con parámetros posicionales"));
    }
    // Two "?" with three values is refused here, before anything is prepared or bound.
    if (holders.size() != params.size())
        return failed(QStringLiteral("la sentencia espera %1 parámetros y recibió %2")
                          .arg(holders.size())
                          .arg(params.size()));
    std::shared_ptr<QSqlQuery> prepared;
    if (cached) {
        prepared = cachedIt->query;
    } else {
        QSqlError prepareError;
        const Impl::Prepared* made = d->preparedQuery(sql, holders, &prepareError);
        if (!made)
            return d->failure(prepareError);
        prepared = made->query;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!params[i].isValid())
            return failed(QStringLiteral("falta un parámetro posicional"));
        // Positions count from 0, in the order the placeholders appear in the text.
        prepared->bindValue(i, d->engine->bindValue(params[i]));
    }
    SqlOutcome out = d->run(*prepared, true);
    prepared->finish();
    return out;
}

// A null answer tells the caller to build the statement and hand it to keepWrite. The pointer
// belongs to the map: it is good until the map is cleared, by a schema change seen here, by a full
// cache in keepWrite or by runScript.
Database::ShapedWrite* Database::findWrite(QByteArrayView shape) {
    const quint64 generation = d->catalog->generation.load(std::memory_order_acquire);
    if (generation != d->writesGeneration) { // the schema changed: every text may name what is gone
        d->writes.clear();
        d->writesGeneration = generation;
        return nullptr;
    }
    // the shape as a key that owns nothing: the lookup copies no byte
    const auto it = d->writes.constFind(QByteArray::fromRawData(shape.data(), shape.size()));
    return it != d->writes.constEnd() ? it->get() : nullptr;
}

// The order of names fixes the order in which execWrite expects the values. When preparing fails,
// the reason goes to failure and nothing is kept.
Database::ShapedWrite* Database::keepWrite(QByteArrayView shape, const QString& sql, const QStringList& names,
                                           SqlOutcome* failure) {
    WriteOutcome why;
    auto prepared = d->engine->prepareWrite(d->db, sql, names, &why);
    if (!prepared) {
        failure->ok = false;
        failure->error = why.error;
        failure->busy = why.busy;
        return nullptr;
    }
    // Destroys the statements kept so far, so a ShapedWrite pointer obtained earlier must not be
    // used after this call.
    if (d->writes.size() >= 256)
        d->writes.clear();
    auto kept = std::make_shared<ShapedWrite>();
    kept->write = std::move(prepared);
    kept->names = names.size();
    d->writes.insert(shape.toByteArray(), kept); // a copy of its own, kept
    return kept.get();
}

// Checks the count and then each value before running, so a refused call has executed nothing. The
// values go to the prepared write as they are, without the bindValue step of the exec overloads.
SqlOutcome Database::execWrite(ShapedWrite& write, const QVariant* values, qsizetype count) {
    if (count != write.names)
        return failed(
            QStringLiteral("la sentencia espera %1 parámetros y recibió %2").arg(write.names).arg(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (!values[i].isValid())
            return failed(QStringLiteral("falta un parámetro"));
    }
    const WriteOutcome ran = write.write->run(values);
    SqlOutcome out;
    out.ok = ran.ok;
    out.error = ran.error;
    out.busy = ran.busy;
    out.rowsAffected = ran.rowsAffected;
    return out;
}

// Transactions do not nest: a second begin is refused and the open one is left as it was.
SqlOutcome Database::begin() {
    if (d->inTransaction)
        return failed(QStringLiteral("ya hay una transacción abierta"));
    SqlOutcome out = d->transactionStatement(d->beginQuery, d->engine->beginStatement());
    d->inTransaction = out.ok;
    return out;
}

SqlOutcome Database::commit() {
    if (!d->inTransaction)
        return failed(QStringLiteral("no hay transacción abierta"));
    SqlOutcome out = d->transactionStatement(d->commitQuery, QStringLiteral("COMMIT"));
    // A failed commit keeps the flag set, so that a later rollback still reaches the database.
    // SQLite, for one, leaves the transaction open when COMMIT finds the database busy.
    if (out.ok)
        d->inTransaction = false;
    return out;
}

// Does nothing without an open transaction, so error paths and the destructor can call it freely.
// The flag is cleared whatever the statement answers.
void Database::rollback() {
    if (!d->inTransaction)
        return;
    (void)d->transactionStatement(d->rollbackQuery, QStringLiteral("ROLLBACK"));
    d->inTransaction = false;
}

bool Database::inTransaction() const {
    return d->inTransaction;
}

// Cuts the script by lines, not by SQL grammar: a statement ends where a line ends in ";". Each
// one must therefore finish its line, with no comment after the semicolon, and no inner line may
// end in one. The script runs in a transaction of its own, so it is refused while another is open.
SqlOutcome Database::runScript(const QString& ddl) {
    QStringList statements;
    QString current;
    for (const QString& rawLine : ddl.split(QLatin1Char('\n'))) {
        QString line = rawLine;
        // Comment lines are dropped before the semicolon test, so one that ends in ";" does not
        // cut a statement.
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            const QString s = current.trimmed();
            statements.push_back(s.left(s.size() - 1));
            current.clear();
        }
    }
    // The last statement may come without its semicolon.
    if (!current.trimmed().isEmpty())
        statements.push_back(current.trimmed());
    SqlOutcome started = begin();
    if (!started.ok)
        return started;
    for (const QString& s : statements) {
        if (s.trimmed().isEmpty())
            continue;
        QSqlQuery q(d->db);
        if (!q.exec(s)) {
            SqlOutcome out = d->failure(q.lastError());
            // Adds the first 120 characters of the statement, to show which one of the script
            // failed.
            out.error += QStringLiteral(" [") + s.left(120) + QLatin1Char(']');
            rollback();
            return out;
        }
    }
    // Reached only when each statement has run; after a failure the rollback restores the schema
    // and the caches still fit it.
    d->prepared.clear();
    d->writes.clear();
    d->catalog->clear();
    d->client.reset(); // its guards follow the schema
    return commit();
}

// Runs two scripts in two transactions, the access rules second because they apply to the tables
// of the first. If the second fails, the tables are already committed. An empty access script
// means the engine needs none.
SqlOutcome Database::createSchema() {
    const QString path = d->config.dialect == Dialect::SQLite
                             ? QStringLiteral(":/appserver/schema/sqlite.sql")
                             : QStringLiteral(":/appserver/schema/postgresql.sql");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("no se encontró el esquema %1").arg(path));
    SqlOutcome created = runScript(QString::fromUtf8(f.readAll()));
    if (!created.ok)
        return created;
    const QString access = d->engine->accessScript(d->config);
    if (access.isEmpty())
        return created;
    return runScript(access);
}

// A table exists when it has columns. An unknown one is not cached, so asking again goes back to
// the engine.
bool Database::tableExists(const QString& table) {
    return !columns(table).isEmpty();
}

namespace {

// The catalogue's key of a table: its name in upper case, as the server's statements spell it
// (then shared, not copied).
QString catalogKey(const QString& table) {
    return table.isUpper() ? table : table.toUpper();
}

} // namespace

QVector<ColumnInfo> Database::columns(const QString& table) {
    const QString key = catalogKey(table);
    {
        std::lock_guard lock(d->catalog->mutex);
        const auto it = d->catalog->columns.constFind(key);
        if (it != d->catalog->columns.constEnd())
            return it.value();
    }
    // Read without the lock, so a slow catalogue query does not hold up other connections. Two of
    // them may read the same table at once, and the later insert replaces the earlier.
    QVector<ColumnInfo> cols = d->engine->columns(d->db, table);
    for (ColumnInfo& c : cols)
        c.type = ColumnTypes::fromDeclared(c.declaredType);
    if (!cols.isEmpty()) { // an unknown table is not cached: it may be created later
        std::lock_guard lock(d->catalog->mutex);
        d->catalog->columns.insert(key, cols);
    }
    return cols;
}

// The lock is released before columns() is called, because that takes the same mutex and a
// std::mutex cannot be locked twice by one thread.
Database::TableColumns Database::tableColumns(const QString& table) {
    const QString key = catalogKey(table);
    {
        std::lock_guard lock(d->catalog->mutex);
        const auto cols = d->catalog->columns.constFind(key);
        const auto index = d->catalog->indexes.constFind(key);
        if (cols != d->catalog->columns.constEnd() && index != d->catalog->indexes.constEnd())
            return {cols.value(), index.value()};
    }
    TableColumns out{columns(table), {}};
    out.indexes.reserve(out.columns.size());
    for (int i = 0; i < out.columns.size(); ++i)
        out.indexes.insert(out.columns[i].name, i);
    if (!out.columns.isEmpty()) { // an unknown table is not cached: it may be created later
        std::lock_guard lock(d->catalog->mutex);
        d->catalog->indexes.insert(key, out.indexes);
    }
    return out;
}

} // namespace appserver

namespace appserver {

QStringList Database::tableNames() {
    return d->engine->tables(d->db);
}

// Finds a column by name alone, whatever its table, from an index built on the first call. The
// name is lowered for the lookup, so it matches columns reported in lower case; an unknown name
// gives a default ColumnInfo.
ColumnInfo Database::findColumn(const QString& name) {
    {
        std::lock_guard lock(d->catalog->mutex);
        if (d->catalog->anyTableLoaded)
            return d->catalog->anyTable.value(name.toLower());
    }
    QStringList tables = tableNames();
    // Sorting makes the choice repeatable: when two tables have a column of the same name, the
    // table first in order provides it, however the engine lists them.
    std::sort(tables.begin(), tables.end());
    QHash<QString, ColumnInfo> index;
    for (const QString& t : tables) {
        for (const ColumnInfo& c : columns(t)) {
            if (!index.contains(c.name))
                index.insert(c.name, c);
        }
    }
    // Taken only now, since columns() locks the same mutex in the loop above.
    std::lock_guard lock(d->catalog->mutex);
    d->catalog->anyTable = index;
    d->catalog->anyTableLoaded = true;
    return index.value(name.toLower());
}

} // namespace appserver
