// Client statements on PostgreSQL: a libpq connection of the thread's own, logged in as the client
// login role, which holds no privilege itself (NOINHERIT) and switches, inside each transaction, to
// the one role the call may use (see appserver/schema/postgresql-access.sql).
//
// Every client text goes through the extended protocol (PQexecParams): one statement per call, the
// engine refuses a batch. Reads run in READ ONLY transactions that are always rolled back; the
// operation of an EjecutarSQL statement is learned from its plan (EXPLAIN, in a READ ONLY
// transaction) and the statement then runs under the role that holds only that operation's
// privilege. Row security shows the company tables' rows of the session's companies only: the
// server's own connection writes them per client backend into ptolvex_alcance.
#include "appserver/postgres/PostgresEngine.h"

#include "platform/data/FieldType.h"
#include "platform/remote/RecordWriter.h"
#include "platform/sql/SqlText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <memory>

namespace appserver {

namespace {

// Lets unique_ptr release a PGresult with PQclear, so the early returns below need no cleanup of
// their own. PQclear accepts a null pointer, and libpq hands out a null result when it has none to
// give.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Type names as the catalogue spells them, by the built-in type's OID.
QString declaredOf(Oid type) {
    // Only the types listed here get a name; for any other OID the name is empty. describe() and
    // deliver() still push that empty name, so the list of types keeps the same length and order
    // as the list of columns.
    switch (type) {
    case 16:
        return QStringLiteral("boolean");
    case 20:
        return QStringLiteral("bigint");
    case 21:
        return QStringLiteral("smallint");
    case 23:
        return QStringLiteral("integer");
    case 700:
        return QStringLiteral("real");
    case 701:
        return QStringLiteral("double precision");
    case 1700:
        return QStringLiteral("numeric");
    case 1082:
        return QStringLiteral("date");
    case 1114:
        return QStringLiteral("timestamp without time zone");
    case 1184:
        return QStringLiteral("timestamp with time zone");
    case 17:
        return QStringLiteral("bytea");
    case 25:
        return QStringLiteral("text");
    case 1043:
        return QStringLiteral("character varying");
    case 1042:
        return QStringLiteral("character");
    default:
        return {};
    }
}

// Converts one cell from its text form, because exec() and streamRead() ask libpq for text
// results. The dates rely on begin() having set the ISO date style; under another style they would
// not parse.
QVariant valueOf(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col))
        return platform::nullValue();
    const char* v = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case 16:
        return QVariant(v[0] == 't');
    case 20:
    case 21:
    case 23:
        // The integer types all widen to a 64-bit number, so the receiver sees one integer type
        // whatever the column's width.
        return QVariant(QByteArray(v, len).toLongLong());
    case 700:
    case 701:
    case 1700:
        return QVariant(QByteArray(v, len).toDouble());
    case 1082:
        // A date is delivered as a date-time at the start of that day, so date columns and
        // timestamp columns reach the caller as the same kind of value.
        return QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate).startOfDay());
    case 1114:
    case 1184: {
        QString s = QString::fromLatin1(v, len);
        // For example "2024-03-05 14:07:09.25+01" becomes "2024-03-05 14:07:09": cutting at 19
        // characters removes the fraction together with the zone.
        if (PQftype(r, col) == 1184) // the zone suffix: the server keeps local times
            s = s.left(19);
        // The first format needs a fraction of a second. Text without one, such as "2024-03-05
        // 14:07:09", does not match it and is read by the second format from its first 19
        // characters.
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.z"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QVariant(dt);
    }
    case 17: {
        size_t n = 0;
        // libpq allocates the unescaped bytes itself. QByteArray takes a copy, so the buffer can
        // go back through PQfreemem, the release function libpq prescribes for it.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        QByteArray b(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default:
        return QVariant(QString::fromUtf8(v, len));
    }
}

// A bound value as text for the server to type (Null as nullptr); blobs go binary.
struct Params {
    // The five lists run in parallel, one entry per placeholder. The pointers in values refer to
    // the bytes held in data, so data must stay alive and unchanged until libpq has been called.
    QVector<QByteArray> data;
    QVector<const char*> values;
    QVector<int> lengths;
    QVector<int> formats;
    QVector<Oid> types;
};

// The result becomes part of a role name that begin() writes into its SQL text without quotes,
// hence the narrow alphabet: "Abc" or "a-b" yields the fallback. The limit of 48 leaves room for
// the suffixes of roleName(): 48 plus the 8 of "_cliente" is 56, under PostgreSQL's 63 bytes for a
// name, beyond which it would be cut.
QString identifierOk(const QString& name, const QString& fallback) {
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_");
    if (name.isEmpty() || name.size() > 48 || name[0].isDigit())
        return fallback;
    for (QChar c : name) {
        if (!allowed.contains(c))
            return fallback;
    }
    return name;
}

// Owns one libpq connection and runs one call at a time on it. Each transaction starts in begin(),
// which chooses the role, and ends in rollback() or in the COMMIT of run(). The engine is held by
// reference and must outlive the client; the configuration is a copy.
class PostgresClient : public ClientConnection {
public:
    PostgresClient(const PostgresEngine& engine, const DatabaseConfig& config)
        : engine_(engine), config_(config) {}
    // A failed open() also leaves a connection object behind, since libpq returns one even when
    // the login fails, and it has to be finished too.
    ~PostgresClient() override {
        if (conn_)
            PQfinish(conn_);
    }

    bool open(QString* error) {
        // The byte arrays are named variables because the values array below keeps only pointers
        // into them until the connect call returns.
        const QByteArray host = config_.host.toUtf8(), port = QByteArray::number(config_.port),
                         db = config_.database.toUtf8(),
                         user = PostgresEngine::roleName(config_, PostgresEngine::Role::Client).toUtf8(),
                         password = config_.clientPassword.toUtf8();
        // keys and values are matched by position and both end with nullptr, so an entry added to
        // one needs its partner at the same place in the other.
        const char* keys[] = {
            "host", "port", "dbname", "user", "password", "application_name", "client_encoding", nullptr};
        // A null value makes libpq treat the keyword as not given. With no password configured it
        // therefore falls back on its own sources, such as the password file, instead of sending
        // an empty one.
        const char* values[] = {host.constData(),
                                port.constData(),
                                db.constData(),
                                user.constData(),
                                password.isEmpty() ? nullptr : password.constData(),
                                "ptolvex-cliente",
                                "UTF8",
                                nullptr};
        // The final 0 turns off the expansion of dbname, so a database name that looks like a
        // connection string is still taken as a plain name.
        conn_ = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn_) != CONNECTION_OK) {
            *error = QString::fromUtf8(PQerrorMessage(conn_));
            return false;
        }
        return true;
    }

    // Works in steps: scope the backend, bind the values, learn the operation from the plan, ask
    // mayRun, then execute under the role of that operation and compare the command tag with it.
    // Only a write whose tag agrees, and whose follow-up succeeded if there is one, reaches
    // COMMIT.
    ClientOutcome run(QSqlDatabase& server, const ClientCall& call) override {
        ClientOutcome out;
        if (!scope(server, call.companies, call.user, &out.error))
            return out;
        // The names turn into numbers here while bind() lines up the values by placeholderNames(),
        // so both functions must see the same text and count the names in the same order.
        const QString sql = platform::SqlText::numberedPlaceholders(call.sql);
        Params params;
        if (!bind(call, &params, &out.error))
            return out;

        // A readOnly call skips the plan and is taken as a SELECT. The read role, the READ ONLY
        // transaction and the check of the command tag still apply to it.
        ClientOperation op = ClientOperation::Select;
        if (!call.readOnly) {
            // learn what the statement does from its plan, without running it
            if (!begin(PostgresEngine::Role::Plan, true, &out.error))
                return out;
            // Preparing parses the statement without executing it. Doing this before EXPLAIN tells
            // two cases apart: text that is wrong in itself fails here, while a valid statement
            // that cannot be explained, such as CREATE TABLE, fails only at the next step.
            Result parsed(PQprepare(conn_, "", sql.toUtf8().constData(), int(params.values.size()),
                                    params.types.constData()));
            if (PQresultStatus(parsed.get()) != PGRES_COMMAND_OK) {
                failure(parsed.get(), &out);
                // The extended protocol refuses several statements in one text with an ordinary
                // syntax error, so the count is what tells the caller that a batch was the likely
                // cause.
                out.batch = platform::SqlText::statementCount(call.sql) > 1;
                rollback();
                return out;
            }
            // Without ANALYZE, EXPLAIN only plans the statement. In JSON format the whole plan
            // arrives as a single row with one column, which is why exactly one row is expected.
            Result plan = exec(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql, params);
            const bool planned = PQresultStatus(plan.get()) == PGRES_TUPLES_OK && PQntuples(plan.get()) == 1;
            if (!planned) {
                failure(plan.get(), &out);
                // it parses but has no plan: not a SELECT, INSERT, UPDATE or DELETE
                if (QString::fromLatin1(PQresultErrorField(plan.get(), PG_DIAG_SQLSTATE)) ==
                    QLatin1String("42601"))
                    out.status = ClientOutcome::Status::Refused;
                rollback();
                return out;
            }
            QSet<QString> operations;
            collectOperations(QJsonDocument::fromJson(QByteArray(PQgetvalue(plan.get(), 0, 0))).array(),
                              &operations);
            rollback();
            // An empty set means that the plan changes nothing, so op stays Select. A WITH that
            // deletes from one table and inserts into another yields {Delete, Insert} and is
            // refused, because one role covers one operation; a single name unknown to
            // operationOf(), such as Merge, is refused too.
            if (operations.size() > 1 || (operations.size() == 1 && !operationOf(*operations.begin(), &op))) {
                out.status = ClientOutcome::Status::Refused;
                out.error =
                    QStringLiteral("operaciones: ") + QStringList(operations.values()).join(QLatin1Char(','));
                return out;
            }
        }
        // Set before the permission check, so that a NotPermitted outcome also tells the caller
        // which operation was asked for.
        out.operation = op;
        // Without a mayRun callback no check is made here and the database role alone limits the
        // statement.
        if (call.mayRun && !call.mayRun(op)) {
            out.status = ClientOutcome::Status::NotPermitted;
            return out;
        }
        const PostgresEngine::Role role = op == ClientOperation::Insert   ? PostgresEngine::Role::Insert
                                          : op == ClientOperation::Update ? PostgresEngine::Role::Update
                                          : op == ClientOperation::Delete ? PostgresEngine::Role::Delete
                                                                          : PostgresEngine::Role::Read;
        const bool reading = op == ClientOperation::Select;
        if (!begin(role, reading, &out.error))
            return out;
        // Only reads are streamed. A write with RETURNING and a writer goes through deliver(),
        // since its rows count only together with the commit decision below.
        if (reading && call.writer)
            return streamRead(sql, params, call, std::move(out));
        Result r = exec(sql, params);
        const ExecStatusType status = PQresultStatus(r.get());
        const QString tag = QString::fromLatin1(PQcmdStatus(r.get()));
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            failure(r.get(), &out);
            out.batch = platform::SqlText::statementCount(call.sql) > 1;
            rollback();
            return out;
        }
        // The tag states what the engine really executed, for example "DELETE 3" or "INSERT 0 1".
        // It must begin with the keyword of the operation that was permitted; otherwise the
        // transaction is rolled back before anything is kept. A SHOW in a readOnly call returns
        // rows, but its tag is not SELECT, so it is refused here.
        if (!tag.startsWith(ClientAccess::keyword(op) + QLatin1Char(' ')) ||
            (reading && status != PGRES_TUPLES_OK)) {
            rollback();
            out.status = ClientOutcome::Status::Refused;
            out.error = QStringLiteral("la sentencia hizo %1").arg(tag);
            return out;
        }
        // Runs for writes as well: with RETURNING there are rows to hand over, and without it the
        // result has no columns and no rows.
        deliver(r.get(), call, &out);
        if (reading) {
            rollback(); // a read leaves nothing behind, not even a setting
        } else {
            // PQcmdTuples gives the count from the command tag as text: "INSERT 0 1" gives "1" and
            // "UPDATE 7" gives "7".
            out.rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
            if (!call.followUpSql.isEmpty()) {
                // inside the client's transaction, under its role (which may insert into the audit
                // table and nothing more of the server's): both commit or neither
                ClientCall follow;
                // The follow-up gets a ClientCall of its own only so that bind() can serve it;
                // permission and plan are not looked at again.
                follow.sql = call.followUpSql;
                follow.params = call.followUpParams;
                Params fp;
                QString error;
                if (!bind(follow, &fp, &error)) {
                    rollback();
                    out.error = error;
                    out.followUpFailed = true;
                    // The client's write had succeeded but is undone with the rollback, so its
                    // count is replaced by -1.
                    out.rowsAffected = -1;
                    return out;
                }
                Result f = exec(platform::SqlText::numberedPlaceholders(follow.sql), fp);
                // Only a command without a result set counts as success here, so a follow-up with
                // RETURNING would undo the whole transaction.
                if (PQresultStatus(f.get()) != PGRES_COMMAND_OK) {
                    failure(f.get(), &out);
                    // failure() may have chosen Refused, which would read as a verdict on the
                    // client's own statement. The fault lies in the follow-up, so the status
                    // becomes Failed and followUpFailed tells the two apart.
                    out.status = ClientOutcome::Status::Failed;
                    out.followUpFailed = true;
                    out.rowsAffected = -1;
                    rollback();
                    return out;
                }
            }
            // Constraints declared as deferred are checked only now, so a write that ran without
            // error can still fail here. Done is therefore set after the commit has answered, not
            // before.
            Result done(PQexec(conn_, "COMMIT"));
            if (PQresultStatus(done.get()) != PGRES_COMMAND_OK) {
                failure(done.get(), &out);
                return out;
            }
        }
        out.status = ClientOutcome::Status::Done;
        return out;
    }

private:
    // Writes the session's companies for this backend through the server's connection.
    bool scope(QSqlDatabase& server, const QList<int>& companies, const QString& user, QString* error) {
        if (scoped_ && companies == companies_ && user == user_)
            return true;
        const int pid = PQbackendPID(conn_);
        QSqlQuery q(server);
        if (!scoped_) // rows of backends that are gone, so that a later backend of that number starts with
                      // none
        {
            q.exec(QStringLiteral(
                "DELETE FROM ptolvex_alcance WHERE pid NOT IN (SELECT pid FROM pg_stat_activity)"));
            q.exec(QStringLiteral(
                "DELETE FROM ptolvex_autor WHERE pid NOT IN (SELECT pid FROM pg_stat_activity)"));
        }
        // The old rows go first, so that companies the session no longer has disappear: going from
        // {1, 2} to {2, 3} removes 1 and 2 and then inserts 2 and 3. An empty list leaves no rows
        // for this backend.
        q.prepare(QStringLiteral("DELETE FROM ptolvex_alcance WHERE pid = ?"));
        q.addBindValue(pid);
        bool ok = q.exec();
        if (ok) {
            // There is one row per backend, so a change of user on the same connection overwrites
            // the name instead of adding a second row.
            q.prepare(QStringLiteral("INSERT INTO ptolvex_autor (pid, cod_usua) VALUES (?, ?) "
                                     "ON CONFLICT (pid) DO UPDATE SET cod_usua = EXCLUDED.cod_usua"));
            q.addBindValue(pid);
            q.addBindValue(user);
            ok = q.exec();
        }
        for (int c : companies) {
            if (!ok)
                break;
            // ON CONFLICT DO NOTHING lets a company that is listed twice pass without stopping the
            // loop.
            q.prepare(QStringLiteral(
                "INSERT INTO ptolvex_alcance (pid, cod_empr) VALUES (?, ?) ON CONFLICT DO NOTHING"));
            q.addBindValue(pid);
            q.addBindValue(c);
            ok = q.exec();
        }
        if (!ok) {
            *error = q.lastError().text();
            return false;
        }
        scoped_ = true;
        companies_ = companies;
        user_ = user;
        return true;
    }

    // Fills the parallel lists of Params with one entry per name in the statement. Parameters the
    // statement does not mention are ignored, and a name without a value stops the call before
    // anything is sent.
    bool bind(const ClientCall& call, Params* p, QString* error) const {
        for (const QString& name : platform::SqlText::placeholderNames(call.sql)) {
            QVariant value;
            // Names are compared without regard to case and the loop does not stop at a match, so
            // if two keys differ only in case the later one in the map's order is used.
            for (auto it = call.params.constBegin(); it != call.params.constEnd(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    value = it.value();
            }
            if (!value.isValid()) {
                *error = QStringLiteral("falta el parámetro %1").arg(name);
                return false;
            }
            const QVariant v = engine_.bindValue(value);
            QByteArray bytes;
            int format = 0;
            // Type 0 leaves the choice to the server, which infers the type from where the
            // parameter stands. The same text "5" can thus serve an integer column or a character
            // column.
            Oid type = 0;
            bool isNull = v.isNull();
            if (!isNull) {
                switch (v.metaType().id()) {
                case QMetaType::Bool:
                    bytes = v.toBool() ? "true" : "false";
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    // Seventeen significant digits are enough for a double to come back as exactly
                    // the same value.
                    bytes = QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QByteArray:
                    bytes = v.toByteArray();
                    // Binary format lets the bytes travel unescaped, zero bytes included. The
                    // explicit type states that they are a bytea, so the server need not infer it.
                    format = 1;
                    type = 17;
                    break;
                default:
                    bytes = v.toString().toUtf8();
                }
            }
            p->data.push_back(bytes);
            p->formats.push_back(format);
            p->types.push_back(type);
            p->lengths.push_back(int(bytes.size()));
            p->values.push_back(nullptr);
            if (isNull)
                p->data.back() = QByteArray();
            // The 1 is only a marker for "not Null" and is never read through. It keeps an empty
            // text, whose length is also 0, apart from a Null.
            p->values.back() = isNull ? nullptr : reinterpret_cast<const char*>(1); // fixed below
        }
        // The pointers are taken in a second pass, once data has stopped growing and its entries
        // are final.
        for (int i = 0; i < p->data.size(); ++i) {
            if (p->values[i])
                p->values[i] = p->data[i].constData();
        }
        return true;
    }

    Result exec(const QString& sql, const Params& p) {
        const QByteArray text = sql.toUtf8();
        // The final 0 asks for results as text, which valueOf() and writeRow() depend on. libpq
        // may return no result at all, for instance when it is out of memory; PQresultStatus
        // reports that as a fatal error and failure() then reads the message from the connection.
        return Result(PQexecParams(conn_, text.constData(), int(p.values.size()), p.types.constData(),
                                   p.values.constData(), p.lengths.constData(), p.formats.constData(), 0));
    }

    // Opens the transaction and sets its role, limits and formats in one round trip. SET LOCAL
    // lasts until the transaction ends, so commit or rollback also takes the connection back to
    // the login role, and the next call has to choose again.
    bool begin(PostgresEngine::Role role, bool readOnly, QString* error) {
        // PQexec accepts several commands in one text, unlike the extended protocol used for
        // client statements. This text contains nothing from the client: the role name comes from
        // roleName() and the two limits from the configuration.
        const QString text =
            QStringLiteral(
                "%1; SET LOCAL ROLE %2; SET LOCAL statement_timeout = %3; "
                "SET LOCAL idle_in_transaction_session_timeout = %4; SET LOCAL datestyle = 'ISO, YMD'; "
                "SET LOCAL search_path = public")
                .arg(readOnly ? QStringLiteral("BEGIN READ ONLY") : QStringLiteral("BEGIN"),
                     PostgresEngine::roleName(config_, role))
                .arg(config_.statementTimeoutMs)
                .arg(config_.idleTimeoutMs);
        // After an error the server skips the rest of the text and PQexec returns that error, so
        // this one status covers the whole chain.
        Result r(PQexec(conn_, text.toUtf8().constData()));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            *error = QString::fromUtf8(PQresultErrorMessage(r.get()));
            // BEGIN may have succeeded before a later command failed, for example when the role
            // does not exist. The rollback closes that half-prepared transaction.
            rollback();
            return false;
        }
        return true;
    }

    void rollback() {
        Result r(PQexec(conn_, "ROLLBACK"));
        if (PQstatus(conn_) == CONNECTION_BAD)
            PQreset(conn_);
    }

    // Turns a libpq error into the outcome's message, status and flags. Without a result there is
    // no SQLSTATE, so the message comes from the connection and the status is Failed.
    void failure(const PGresult* r, ClientOutcome* out) const {
        out->error =
            r ? QString::fromUtf8(PQresultErrorMessage(r)) : QString::fromUtf8(PQerrorMessage(conn_));
        const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        // These states stand for a serialization failure, a deadlock and a lock that was not
        // available: the statement itself may be right and could succeed on another try.
        out->busy = state == QLatin1String("40001") || state == QLatin1String("40P01") ||
                    state == QLatin1String("55P03");
        // a privilege the role lacks, a write in a read, row security: the engine refused it
        out->status = state == QLatin1String("42501") || state == QLatin1String("25006")
                          ? ClientOutcome::Status::Refused
                          : ClientOutcome::Status::Failed;
        if (state == QLatin1String("42501")) { // "... for table gn_usuar": which one, for the user's message
            // The table is the last word of the message: "permission denied for table gn_usuar"
            // gives "gn_usuar". It is reported only if it is one of the server-managed tables, so
            // other wordings leave protectedTable unset.
            const QString table = out->error.trimmed().section(QLatin1Char(' '), -1).toLower();
            if (ClientAccess::serverManagedTables().contains(table))
                out->protectedTable = table;
        }
        if (out->error.isEmpty() && !r)
            out->error = QStringLiteral("sin respuesta de PostgreSQL");
    }

    // Walks the entire JSON tree, since a node that changes data can sit at any depth, for example
    // inside a WITH below a SELECT. The set keeps each operation name once, however many nodes
    // carry it.
    static void collectOperations(const QJsonValue& v, QSet<QString>* ops) {
        if (v.isArray()) {
            for (const QJsonValue& item : v.toArray())
                collectOperations(item, ops);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            if (o.contains(QLatin1String("Operation")))
                ops->insert(o.value(QLatin1String("Operation")).toString());
            for (auto it = o.begin(); it != o.end(); ++it)
                collectOperations(it.value(), ops);
        }
    }

    // Leaves op untouched when it returns false, so the caller's default survives an unknown name.
    static bool operationOf(const QString& planned, ClientOperation* op) {
        if (planned == QLatin1String("Insert"))
            *op = ClientOperation::Insert;
        else if (planned == QLatin1String("Update"))
            *op = ClientOperation::Update;
        else if (planned == QLatin1String("Delete"))
            *op = ClientOperation::Delete;
        else
            return false;
        return true;
    }

    // A read whose rows go to a writer: single-row mode, so that each row is written as the server
    // sends it instead of the whole result being held first. The statement's tag is known only at
    // the end: a read that turns out not to be a SELECT is refused then (its rows went nowhere but
    // into a reply the client is told to discard).
    ClientOutcome streamRead(const QString& sql, const Params& p, const ClientCall& call, ClientOutcome out) {
        const QByteArray text = sql.toUtf8();
        // Single-row mode has to be requested right after sending and before the first
        // PQgetResult. Once results are being read libpq no longer accepts it, which is why the
        // two calls share one condition.
        if (!PQsendQueryParams(conn_, text.constData(), int(p.values.size()), p.types.constData(),
                               p.values.constData(), p.lengths.constData(), p.formats.constData(), 0) ||
            !PQsetSingleRowMode(conn_)) {
            failure(nullptr, &out);
            // Reads whatever the statement may still have pending, so that the connection is idle
            // again before ROLLBACK is sent.
            drain();
            rollback();
            return out;
        }
        bool described = false, abandoned = false, failed = false, tuples = false;
        QString tag;
        // PQgetResult must be called until it returns null, even after an error or a cancel. The
        // branches therefore use continue and flags instead of leaving the loop.
        for (Result r(PQgetResult(conn_)); r; r.reset(PQgetResult(conn_))) {
            const ExecStatusType status = PQresultStatus(r.get());
            // Each row arrives as its own SINGLE_TUPLE result, and a TUPLES_OK without rows closes
            // the set. Three rows make four results and a rowCount of 3.
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                if (abandoned || failed)
                    continue;
                // With an empty result the closing TUPLES_OK is the first one seen. It carries the
                // columns too, so the writer's owner still learns them.
                if (!described) {
                    describe(r.get(), call, &out);
                    described = true;
                }
                if (status == PGRES_TUPLES_OK) {
                    tuples = true;
                    tag = QString::fromLatin1(PQcmdStatus(r.get()));
                    continue;
                }
                writeRow(r.get(), 0, *call.writer);
                ++out.rowCount;
                if (call.writer->stopped()) { // nobody takes the rows any more: stop the statement
                    // From here on further rows are skipped, and the error that the cancel itself
                    // provokes is not recorded as a failure of the statement.
                    abandoned = true;
                    cancel();
                }
            } else if (!failed && !abandoned) {
                failed = true;
                failure(r.get(), &out);
                tag = QString::fromLatin1(PQcmdStatus(r.get()));
            }
        }
        rollback(); // a read leaves nothing behind, not even a setting
        // Tested before the other outcomes, because a cancelled statement may have no closing tag
        // and would otherwise look refused.
        if (abandoned) {
            out.status = ClientOutcome::Status::Failed;
            out.error = QStringLiteral("respuesta abandonada");
            return out;
        }
        if (failed) {
            out.batch = platform::SqlText::statementCount(call.sql) > 1;
            return out;
        }
        if (!tuples || !tag.startsWith(ClientAccess::keyword(ClientOperation::Select) + QLatin1Char(' '))) {
            out.status = ClientOutcome::Status::Refused;
            out.error = QStringLiteral("la sentencia hizo %1").arg(tag);
            return out;
        }
        out.status = ClientOutcome::Status::Done;
        return out;
    }

    // Asks the server to stop the running statement (its remaining results are drained by the caller).
    void cancel() {
        // The request travels over a connection of its own, as this one is busy with the
        // statement. A successful PQcancel only means that the request was sent: the statement may
        // still finish normally, and both endings are met by the loop in streamRead().
        if (PGcancel* c = PQgetCancel(conn_)) {
            char why[256];
            (void)PQcancel(c, why, int(sizeof why));
            PQfreeCancel(c);
        }
    }

    void drain() {
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    }

    // The result's column names and types to the writer's owner (once, before the first row).
    void describe(const PGresult* r, const ClientCall& call, ClientOutcome* out) const {
        const int n = PQnfields(r);
        QStringList declared;
        for (int i = 0; i < n; ++i) {
            out->columns.push_back(QString::fromUtf8(PQfname(r, i)));
            declared.push_back(declaredOf(PQftype(r, i)));
        }
        if (call.columnsReady)
            call.columnsReady(out->columns, declared);
    }

    // One row to the writer, from the text libpq holds: numbers are read in place and a date-time of
    // whole seconds is passed on as the text it is (the writer makes it the packet's date-time),
    // without a QVariant per cell; anything else takes the general conversion.
    static void writeRow(const PGresult* r, int row, platform::RecordWriter& writer) {
        // Sends exactly one value per column, in column order, Null included. Skipping one would
        // shift the later cells of the row into the wrong fields.
        const int n = PQnfields(r);
        writer.beginRow();
        for (int i = 0; i < n; ++i) {
            const Oid t = PQftype(r, i);
            if (PQgetisnull(r, row, i)) {
                writer.valueNull();
                continue;
            }
            const char* v = PQgetvalue(r, row, i);
            const int len = PQgetlength(r, row, i);
            if (t == 20 || t == 21 || t == 23) {
                // libpq ends each text value with a zero byte, so strtoll stops there without
                // needing the length.
                writer.valueInteger(std::strtoll(v, nullptr, 10));
            } else if (t == 700 || t == 701 || t == 1700) {
                double d = 0;
                // from_chars does not depend on the process locale, so the point is the decimal
                // separator everywhere. It must also consume the whole text; a partial read goes
                // to the general conversion below.
                const auto read = std::from_chars(v, v + len, d);
                if (read.ec == std::errc() && read.ptr == v + len)
                    writer.valueDouble(d);
                else // NaN, Infinity, a numeric beyond a double
                    writer.valueDouble(QByteArray(v, len).toDouble());
            } else if (t == 25 || t == 1043 || t == 1042) {
                // The bytes pass through unconverted: they are UTF-8 because open() sets
                // client_encoding.
                writer.valueText(v, std::size_t(len));
            } else if ((t == 1114 || t == 1184) && wholeSeconds(v, len) &&
                       (writer.nextFieldType() == platform::FieldType::DateTime ||
                        writer.nextFieldType() == platform::FieldType::Date)) {
                writer.valueText(v, 19); // "yyyy-MM-dd HH:mm:ss"; a zone suffix is dropped as valueOf() does
            } else {
                // Takes booleans, dates, bytea and the types without a case of their own, as well
                // as timestamps with a fraction or those bound for a field that is not a date
                // type.
                writer.value(valueOf(r, row, i));
            }
        }
        writer.endRow();
    }

    // "yyyy-MM-dd HH:mm:ss", alone or followed by a zone (not by a fraction of a second).
    static bool wholeSeconds(const char* v, int len) {
        // The length is tested first, so the fixed positions up to 18 exist when they are read.
        // "2024-03-05 14:07:09+01" passes; "2024-03-05 14:07:09.25" fails on the point at position
        // 19, and "infinity" fails on its length.
        if (len < 19 || (len > 19 && v[19] == '.') || v[4] != '-' || v[7] != '-' || v[10] != ' ' ||
            v[13] != ':' || v[16] != ':')
            return false;
        // These are all the positions of the 19 that must hold digits; the other five are the
        // separators tested above.
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
            if (v[i] < '0' || v[i] > '9')
                return false;
        }
        return true;
    }

    // Hands over a result that is already complete in memory: to the writer if the call has one,
    // otherwise as lists in out->rows. Everything is converted here, so nothing in the outcome
    // points into the PGresult.
    void deliver(const PGresult* r, const ClientCall& call, ClientOutcome* out) const {
        const int n = PQnfields(r);
        QStringList declared;
        for (int i = 0; i < n; ++i) {
            out->columns.push_back(QString::fromUtf8(PQfname(r, i)));
            declared.push_back(declaredOf(PQftype(r, i)));
        }
        const int rows = PQntuples(r);
        // The columns are announced before the loop, so the receiver knows them before the first
        // row is written.
        if (call.writer && call.columnsReady)
            call.columnsReady(out->columns, declared);
        for (int row = 0; row < rows; ++row) {
            if (call.writer) {
                writeRow(r, row, *call.writer);
            } else {
                QVariantList values;
                for (int i = 0; i < n; ++i)
                    values.push_back(valueOf(r, row, i));
                out->rows.push_back(std::move(values));
            }
        }
        out->rowCount = rows;
    }

    const PostgresEngine& engine_;
    DatabaseConfig config_;
    // Owned by this object and finished in the destructor.
    PGconn* conn_ = nullptr;
    // These three remember what scope() last wrote for the backend, so that repeated calls with
    // the same user and company list cost no statements on the server's connection.
    bool scoped_ = false;
    QList<int> companies_;
    QString user_;
};

} // namespace

// All role names share one configured prefix: with "abc" reads run as "abc_lectura" and deletes as
// "abc_baja". open() logs in with the Client name and begin() switches to one of the others, so
// roles by these names must exist in the database.
QString PostgresEngine::roleName(const DatabaseConfig& config, Role role) {
    const QString prefix = identifierOk(config.rolePrefix, QStringLiteral("ptolvex"));
    switch (role) {
    case Role::Client:
        return prefix + QStringLiteral("_cliente");
    case Role::Read:
        return prefix + QStringLiteral("_lectura");
    case Role::Insert:
        return prefix + QStringLiteral("_alta");
    case Role::Update:
        return prefix + QStringLiteral("_cambio");
    case Role::Delete:
        return prefix + QStringLiteral("_baja");
    case Role::Plan:
        return prefix + QStringLiteral("_plan");
    }
    // Reached only with a value outside the enumeration, as each of the cases above returns.
    return {};
}

// Returns a client that is already logged in, or null with the reason in error; in that case the
// half-open connection is released with the client object. The unnamed parameters play no part
// here, since libpq opens a connection of its own.
std::unique_ptr<ClientConnection> PostgresEngine::openClient(QSqlDatabase&, const DatabaseConfig& config,
                                                             const QStringList&, QString* error) const {
    auto client = std::make_unique<PostgresClient>(*this, config);
    if (!client->open(error))
        return nullptr;
    return client;
}

} // namespace appserver
