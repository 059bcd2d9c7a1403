// Client statements on SQLite: two connections of the thread's own, guarded by SQLite's authorizer.
//
// The reader shadows every company table with a TEMP view of the session's companies
// (temp.ptolvex_alcance holds them) and may reach the base tables only through those views. The
// writer has TEMP triggers on the company tables that abort a write touching another company's
// row. The authorizer allows exactly what the call may do and learns the statement's operation;
// the text after the first statement must prepare to nothing.
#include "appserver/sqlite/SqliteEngine.h"

#include "platform/data/FieldType.h"
#include "platform/remote/RecordWriter.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace appserver {

namespace {

// scope() spells both table names out again inside its SQL literals, so a rename here must be
// repeated there.
constexpr const char* kScope = "ptolvex_alcance";
constexpr const char* kUserScope = "ptolvex_usuario";

// Functions a client statement may call: the built-in scalar, aggregate and window functions that
// only compute (no files, no extensions, no engine internals).
const QSet<QString>& allowedFunctions() {
    // Built once, on first use. decide() lower-cases the function name before the lookup, so an
    // entry with a capital letter would never match.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char* name :
             {"abs",        "avg",       "char",         "coalesce",     "count",     "date",
              "datetime",   "julianday", "strftime",     "time",         "unixepoch", "ifnull",
              "iif",        "instr",     "length",       "lower",        "upper",     "ltrim",
              "rtrim",      "trim",      "max",          "min",          "nullif",    "printf",
              "format",     "replace",   "round",        "substr",       "substring", "sum",
              "total",      "typeof",    "group_concat", "string_agg",   "hex",       "quote",
              "like",       "glob",      "sign",         "unicode",      "likely",    "unlikely",
              "likelihood", "concat",    "concat_ws",    "octet_length", "ceil",      "ceiling",
              "floor",      "mod",       "power",        "pow",          "sqrt",      "trunc",
              "exp",        "ln",        "log",          "log10",        "log2",      "pi",
              "row_number", "rank",      "dense_rank",   "percent_rank", "cume_dist", "ntile",
              "lag",        "lead",      "first_value",  "last_value",   "nth_value", "random",
              "cast"})
            s.insert(QString::fromLatin1(name));
        return s;
    }();
    return f;
}

// Replaces SQLite's own upper and lower, which by default fold only ASCII letters; through QString
// "ñ" becomes "Ñ" as well. NULL gives NULL. SQLITE_TRANSIENT makes SQLite copy the result, which
// is needed because the byte array dies on return.
template <bool Upper> void caseFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                        sqlite3_value_bytes(argv[0]));
    const QByteArray out = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Makes an SQL identifier of any name by doubling the quotes inside it: a"b becomes "a""b".
QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// One guarded connection.
class Guarded {
public:
    // Reader gets the filtering views and is refused every client write; Writer gets the aborting
    // triggers and may change one table per statement.
    enum class Role { Reader, Writer };

    ~Guarded() {
        if (db_)
            sqlite3_close_v2(db_);
    }

    // Prepares the connection in a fixed order: open, limits, functions, TEMP objects, and the
    // authorizer last. After a failure the handle stays in db_ and the destructor closes it.
    bool open(const QString& path, Role role, const QStringList& companyTables, QString* error) {
        role_ = role;
        companyTables_ = QSet<QString>(companyTables.begin(), companyTables.end());
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        // NOMUTEX leaves out SQLite's own locking, so two threads must not use this connection at
        // the same time.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return fail(error);
        // A locked database is retried for up to 10 seconds before SQLITE_BUSY comes back.
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // With a limit of zero no ATTACH can succeed, so the connection reaches only its own file
        // and the TEMP schema.
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        if (sqlite3_create_function_v2(db_, "upper", 1, flags, nullptr, &caseFunction<true>, nullptr, nullptr,
                                       nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(db_, "lower", 1, flags, nullptr, &caseFunction<false>, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            return fail(error);
        QStringList setup{
            QStringLiteral("PRAGMA foreign_keys=ON"),
            QStringLiteral("CREATE TEMP TABLE %1 (cod_empr INTEGER PRIMARY KEY)").arg(QLatin1String(kScope)),
            QStringLiteral("CREATE TEMP TABLE %1 (cod_usua TEXT)").arg(QLatin1String(kUserScope))};
        // private notes are their author's: another user sees and touches only the generic ones
        if (hasTable(QStringLiteral("gn_notas"))) {
            // In this pattern %1 is the row (n, OLD or NEW) and %2 the table holding the user's
            // code. Type 'G' marks a generic note, and user codes are compared without regard to
            // case or outer blanks.
            const QString ownNote = QStringLiteral("(%1.tip_aler = 'G' OR upper(trim(%1.usu_nota)) = (SELECT "
                                                   "upper(trim(cod_usua)) FROM temp.%2))");
            if (role == Role::Reader) {
                // SQLite looks up an unqualified name in the TEMP schema first, so a client's
                // plain "gn_notas" finds this view and not the table. The same holds for the
                // company views below.
                setup << QStringLiteral("CREATE TEMP VIEW gn_notas AS SELECT * FROM main.gn_notas n WHERE %1")
                             .arg(ownNote.arg(QStringLiteral("n"), QLatin1String(kUserScope)));
            } else {
                const QString raise =
                    QStringLiteral("BEGIN SELECT RAISE(ABORT, 'nota de otro usuario'); END");
                // An insert is judged by the new row, a delete by the old one and an update by
                // both, so a change of author or type is checked at either end.
                setup << QStringLiteral("CREATE TEMP TRIGGER ptolvex_i_notas BEFORE INSERT ON main.gn_notas "
                                        "WHEN NOT %1 %2")
                             .arg(ownNote.arg(QStringLiteral("NEW"), QLatin1String(kUserScope)), raise)
                      << QStringLiteral("CREATE TEMP TRIGGER ptolvex_u_notas BEFORE UPDATE ON main.gn_notas "
                                        "WHEN NOT %1 OR NOT %2 %3")
                             .arg(ownNote.arg(QStringLiteral("OLD"), QLatin1String(kUserScope)),
                                  ownNote.arg(QStringLiteral("NEW"), QLatin1String(kUserScope)), raise)
                      << QStringLiteral("CREATE TEMP TRIGGER ptolvex_d_notas BEFORE DELETE ON main.gn_notas "
                                        "WHEN NOT %1 %2")
                             .arg(ownNote.arg(QStringLiteral("OLD"), QLatin1String(kUserScope)), raise);
            }
        }
        for (const QString& t : companyTables) {
            // With companies 1 and 2 in scope, a row of company 5 is filtered out of the view, and
            // so is a row whose cod_empr is NULL. An empty scope shows no rows.
            const QString scoped =
                QStringLiteral("cod_empr IN (SELECT cod_empr FROM temp.%1)").arg(QLatin1String(kScope));
            if (role == Role::Reader) {
                setup << QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM main.%1 WHERE %2")
                             .arg(quoted(t), scoped);
            } else {
                const QString raise =
                    QStringLiteral("BEGIN SELECT RAISE(ABORT, 'empresa fuera de las del usuario'); END");
                // The IS NULL test is needed because NULL NOT IN (1, 2) yields NULL, and a trigger
                // whose WHEN is NULL does not fire.
                const QString outside =
                    QStringLiteral("(%1.cod_empr IS NULL OR %1.cod_empr NOT IN (SELECT cod_empr FROM %2))");
                // An update tests both conditions. With companies 1 and 2 in scope, moving a row
                // from 2 to 5 fails on the new value and moving one from 5 to 1 fails on the old
                // value.
                const QString oldOut = outside.arg(QStringLiteral("OLD"), QLatin1String(kScope));
                const QString newOut = outside.arg(QStringLiteral("NEW"), QLatin1String(kScope));
                setup << QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE INSERT ON main.%2 WHEN %3 %4")
                             .arg(quoted(QStringLiteral("ptolvex_i_") + t), quoted(t), newOut, raise)
                      << QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE ON main.%2 WHEN %3 OR %4 %5")
                             .arg(quoted(QStringLiteral("ptolvex_u_") + t), quoted(t), oldOut, newOut, raise)
                      << QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE DELETE ON main.%2 WHEN %3 %4")
                             .arg(quoted(QStringLiteral("ptolvex_d_") + t), quoted(t), oldOut, raise);
            }
        }
        for (const QString& s : setup) {
            if (sqlite3_exec(db_, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return fail(error);
        }
        sqlite3_set_authorizer(db_, &Guarded::authorize, this);
        return true;
    }

    // True when the main schema holds the table (a schema without the notes has no notes to guard).
    bool hasTable(const QString& name) {
        sqlite3_stmt* q = nullptr;
        bool found = false;
        // The main prefix keeps the TEMP objects of this connection out of the search.
        if (sqlite3_prepare_v2(db_, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?", -1,
                               &q, nullptr) == SQLITE_OK) {
            const QByteArray n = name.toUtf8();
            sqlite3_bind_text(q, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(q) == SQLITE_ROW;
        }
        sqlite3_finalize(q);
        return found;
    }

    // Sets the companies and the user the following statements see.
    bool scope(const QList<int>& companies, const QString& user, QString* error) {
        // Consecutive calls of one session skip the rewrite. The lists are compared in order, so
        // [1, 2] after [2, 1] fills the tables again, which costs time but changes nothing.
        if (scoped_ && companies == companies_ && user == user_)
            return true;
        // The authorizer would refuse these writes, since they go to the TEMP schema and the
        // reader may write nothing. The flag has to be down again before any client text is
        // prepared.
        internal_ = true;
        bool ok =
            sqlite3_exec(db_, "DELETE FROM temp.ptolvex_alcance", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, "DELETE FROM temp.ptolvex_usuario", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_stmt* insert = nullptr;
            ok = sqlite3_prepare_v2(db_, "INSERT INTO temp.ptolvex_usuario VALUES (?)", -1, &insert,
                                    nullptr) == SQLITE_OK;
            const QByteArray code = user.toUtf8();
            ok = ok &&
                 sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT) ==
                     SQLITE_OK &&
                 sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_finalize(insert);
        }
        // A repeated company is ignored by the key: [3, 3, 7] stores 3 and 7. With an empty list
        // the reader's company views are empty and the writer's triggers abort every write to a
        // company table.
        for (int c : companies) {
            if (!ok)
                break;
            ok = sqlite3_exec(db_,
                              QStringLiteral("INSERT OR IGNORE INTO temp.ptolvex_alcance VALUES (%1)")
                                  .arg(c)
                                  .toUtf8()
                                  .constData(),
                              nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        internal_ = false;
        // After a failure the TEMP tables may be half filled, so scoped_ turns false and the next
        // call fills them again even for the same session.
        scoped_ = ok;
        companies_ = companies;
        user_ = user;
        if (!ok)
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return ok;
    }

    ClientOutcome run(const ClientCall& call, const SqliteEngine& engine);
    // The server's own statements on this connection (transaction control, the follow-up), past the guard.
    bool serverExec(const char* sql);
    bool runFollowUp(const ClientCall& call, const SqliteEngine& engine, QString* error);
    void releaseScannedPages();
    static constexpr int kReleaseCacheBytes = 1024 * 1024; //!< page cache a read may leave behind

    // True when the engine reads sql as a statement that writes or that no client may run
    // (prepared only, never run).
    bool writes(const QString& sql) {
        refusal_.clear();
        writes_.clear();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
        const bool writing = !writes_.isEmpty() || !refusal_.isEmpty() ||
                             (rc == SQLITE_OK && stmt && !sqlite3_stmt_readonly(stmt));
        sqlite3_finalize(stmt);
        writes_.clear();
        return writing;
    }

private:
    // Callers use it as their return value. A failed open may leave no handle, hence the fixed
    // text in that case.
    bool fail(QString* error) {
        *error = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no se pudo abrir SQLite");
        return false;
    }

    // SQLite takes a plain function pointer, so this static method turns the registered pointer
    // back into the object.
    static int authorize(void* self, int action, const char* a1, const char* a2, const char* a3,
                         const char* a4) {
        return static_cast<Guarded*>(self)->decide(action, a1, a2, a3, a4);
    }

    // Asked by SQLite while a statement is being prepared, once for each thing it would do, not
    // once per row. The meaning of a1 and a2 depends on the action, and inside names the innermost
    // view or trigger the access comes from. Besides answering, it records what run() checks
    // afterwards: the table written, company tables read directly and the number of SELECTs.
    int decide(int action, const char* a1, const char* a2, const char* dbName, const char* inside) {
        // This test comes before denyAll_ and before any recording, so the server's own statements
        // leave no trace in the fields that describe the client's.
        if (internal_)
            return SQLITE_OK;
        if (denyAll_)
            return SQLITE_DENY;
        const QString table = a1 ? QString::fromUtf8(a1).toLower() : QString();
        const bool direct = inside == nullptr; // not through one of this connection's views or triggers
        switch (action) {
        case SQLITE_SELECT:
            if (direct) // not the subqueries of this connection's own triggers
                ++selects_;
            return SQLITE_OK;
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ: {
            // Refused even when reached through a view, and the table is remembered so that the
            // outcome can name it.
            if (ClientAccess::secretTables().contains(table)) {
                protectedTable_ = table;
                return refuse(QStringLiteral("lectura de %1").arg(table));
            }
            // The views and triggers need these tables to filter, but a client statement may not
            // name them itself.
            if (table == QLatin1String(kScope) || table == QLatin1String(kUserScope))
                return direct ? refuse(QStringLiteral("lectura del alcance")) : SQLITE_OK;
            if (table.startsWith(QLatin1String("sqlite_")))
                return SQLITE_OK;
            // The TEMP view has the same name as the base table, so only the schema name tells
            // which of the two is read.
            const bool company = (companyTables_.contains(table) || table == QLatin1String("gn_notas")) &&
                                 qstrcmp(dbName, "main") == 0;
            if (company && direct) {
                if (role_ == Role::Reader)
                    return refuse(QStringLiteral("lectura directa de main.%1").arg(table));
                // The writer has no filtering views, so direct reads are only noted here; run()
                // decides once it knows which table is written.
                directCompanyReads_.insert(table);
            }
            return SQLITE_OK;
        }
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            if (!direct && table.startsWith(QLatin1String("sqlite_")))
                return SQLITE_OK;
            if (role_ == Role::Reader)
                return refuse(QStringLiteral("escritura en una lectura"));
            if (ClientAccess::serverManagedTables().contains(table))
                protectedTable_ = table;
            // Limiting writes to the main schema also stops a statement from adding companies to
            // its own scope table in TEMP.
            if (ClientAccess::serverManagedTables().contains(table) ||
                table.startsWith(QLatin1String("sqlite_")) || qstrcmp(dbName, "main") != 0)
                return refuse(QStringLiteral("escritura en %1").arg(table));
            const ClientOperation op = action == SQLITE_INSERT   ? ClientOperation::Insert
                                       : action == SQLITE_UPDATE ? ClientOperation::Update
                                                                 : ClientOperation::Delete;
            // SQLite asks once per updated column, so UPDATE t SET a = 1, b = 2 arrives twice with
            // the same table and operation and must pass. An INSERT with ON CONFLICT DO UPDATE
            // arrives as two different operations and is refused.
            if (writes_.isEmpty() || (writeTable_ == table && writeOp_ == op)) {
                writeTable_ = table;
                writeOp_ = op;
                writes_.insert(table);
                return SQLITE_OK;
            }
            return refuse(QStringLiteral("más de una escritura"));
        }
        case SQLITE_FUNCTION:
            // For this action SQLite passes the function name as the second argument; the first is
            // not used.
            return allowedFunctions().contains(QString::fromUtf8(a2).toLower())
                       ? SQLITE_OK
                       : refuse(QStringLiteral("función %1").arg(QString::fromUtf8(a2)));
        default:
            return refuse(QStringLiteral("operación %1").arg(action));
        }
    }

    int refuse(const QString& why) {
        // The first reason is kept for the message. Returning SQLITE_DENY makes the whole prepare
        // fail with SQLITE_AUTH.
        if (refusal_.isEmpty())
            refusal_ = why;
        return SQLITE_DENY;
    }

    sqlite3* db_ = nullptr;
    Role role_ = Role::Reader;
    QSet<QString> companyTables_;
    // Companies and user last written to the TEMP tables; scope() compares against them.
    QList<int> companies_;
    QString user_;
    bool scoped_ = false;
    // Raised while the server's own SQL is prepared and run: the authorizer then allows
    // everything, but the triggers still fire.
    bool internal_ = false;
    // Raised only while run() checks the text behind the first statement.
    bool denyAll_ = false;
    // what the statement being prepared does
    QString refusal_;
    QString protectedTable_;
    // Holds at most one table, since a second table or operation is refused. Being non-empty is
    // what marks the statement as a write.
    QSet<QString> writes_;
    QString writeTable_;
    ClientOperation writeOp_ = ClientOperation::Select;
    // Company tables and gn_notas that the statement reads in main without going through a view or
    // trigger.
    QSet<QString> directCompanyReads_;
    int selects_ = 0; // SELECTs (subqueries included) the statement holds

public:
    bool wasRead = false; // the writer prepared a statement that only reads: it belongs to the reader
};

// Works in stages: set the scope, prepare under the authorizer, judge what it recorded, bind, step
// through the rows, then the follow-up. Until the first step nothing of the client's statement has
// run, so every refusal before it leaves the data unchanged.
ClientOutcome Guarded::run(const ClientCall& call, const SqliteEngine& engine) {
    ClientOutcome out;
    QString error;
    if (!scope(call.companies, call.user, &error)) {
        out.error = error;
        return out;
    }
    // The authorizer fills these fields during the prepare, so leftovers of the previous statement
    // must go first; an old entry in writes_ would make a read look like a write.
    refusal_.clear();
    protectedTable_.clear();
    wasRead = false;
    writes_.clear();
    writeTable_.clear();
    directCompanyReads_.clear();
    selects_ = 0;
    // The tail pointer set by the prepare points into this buffer, so it has to live until the
    // tail has been checked.
    const QByteArray text = call.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, &tail);
    // Holds a reference to stmt, so each return below finalizes the statement, including one whose
    // prepare left it null.
    struct Finalize {
        sqlite3_stmt*& s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    if (prepared != SQLITE_OK || !stmt) {
        // A refusal by the authorizer counts as Refused; a syntax error, an unknown table or an
        // empty text counts as Failed. SqliteClient::run relies on this difference.
        out.status = refusal_.isEmpty() && prepared != SQLITE_AUTH ? ClientOutcome::Status::Failed
                                                                   : ClientOutcome::Status::Refused;
        out.error = refusal_.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db_)) : refusal_;
        out.protectedTable = protectedTable_;
        if (!stmt && prepared == SQLITE_OK)
            out.error = QStringLiteral("sentencia vacía");
        return out;
    }
    // the rest of the text must hold no statement at all (comments and blanks only)
    if (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        // With everything denied, a second statement fails to prepare or leaves a non-null handle,
        // and either counts as more text. Blanks and comments ask the authorizer nothing and give
        // SQLITE_OK with a null handle.
        denyAll_ = true;
        const int rc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
        denyAll_ = false;
        const bool more = rc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            out.status = ClientOutcome::Status::Refused;
            out.batch = true;
            out.error = QStringLiteral("más de una sentencia");
            return out;
        }
    }
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    if (!writes_.isEmpty()) {
        out.operation = writeOp_;
        for (const QString& t : directCompanyReads_) {
            if (t !=
                writeTable_) { // another company table read beside the one written: only through the guard
                out.status = ClientOutcome::Status::Refused;
                out.error = QStringLiteral("lectura directa de %1").arg(t);
                return out;
            }
        }
        // a write to a company table reads its rows unfiltered (the triggers only guard what it
        // changes), so no subquery may read a company table there: it could copy another
        // company's rows into the session's own
        const bool guardedTable =
            companyTables_.contains(writeTable_) || writeTable_ == QLatin1String("gn_notas");
        // UPDATE t SET a = a + 1 reads t but holds no SELECT and passes, because the triggers
        // check each row it changes. INSERT INTO t SELECT ... FROM t holds one and is refused.
        // Reads of other company tables were already turned away by the loop above.
        if (guardedTable && selects_ > 0 && !directCompanyReads_.isEmpty()) {
            out.status = ClientOutcome::Status::Refused;
            out.error = QStringLiteral("lectura de %1 dentro de la escritura").arg(writeTable_);
            return out;
        }
    } else if (readOnly && role_ == Role::Writer) {
        // Tells SqliteClient::run to repeat the call on the reader. Returning before mayRun means
        // the permission is asked once, by the connection that really runs the statement.
        wasRead = true;
        out.status = ClientOutcome::Status::Refused;
        return out;
    } else if (readOnly) {
        out.operation = ClientOperation::Select;
    } else {
        out.status = ClientOutcome::Status::Refused;
        out.error = QStringLiteral("sentencia que no es de lectura");
        return out;
    }
    if (call.readOnly && (!readOnly || !writes_.isEmpty())) {
        out.status = ClientOutcome::Status::Refused;
        out.error = QStringLiteral("escritura en una lectura");
        return out;
    }
    // Asked only now because the operation comes from the prepared statement and not from the
    // caller. Without a callback every operation is allowed.
    if (call.mayRun && !call.mayRun(out.operation)) {
        out.status = ClientOutcome::Status::NotPermitted;
        return out;
    }
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        // SQLite keeps the prefix in the name, so ":cod" is looked up as "cod", in any case. A
        // bare "?" has no name and is looked up as an empty one.
        const QString name = rawName ? QString::fromUtf8(rawName + 1) : QString();
        QVariant value;
        for (auto it = call.params.constBegin(); it != call.params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        // An invalid QVariant means that no parameter matched, and the call ends before anything
        // runs.
        if (!value.isValid()) {
            out.error = QStringLiteral("falta el parámetro %1").arg(name);
            return out;
        }
        if (engine.bindToStatement(stmt, i, value) != SQLITE_OK) {
            out.error = QString::fromUtf8(sqlite3_errmsg(db_));
            return out;
        }
    }
    const int n = sqlite3_column_count(stmt);
    QStringList declared;
    for (int i = 0; i < n; ++i) {
        out.columns.push_back(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        // Gives null for a column that is an expression; the empty entry is filled in from the
        // first row.
        const char* decl = sqlite3_column_decltype(stmt, i);
        declared.push_back(decl ? QString::fromUtf8(decl).toLower() : QString());
    }
    // With a writer the rows are streamed as they are read; without one they are collected in
    // out.rows.
    platform::RecordWriter* writer = call.writer;
    // a follow-up shares the statement's transaction: both commit or neither
    const bool followUp = !call.followUpSql.isEmpty() && !writes_.isEmpty();
    // Takes the write lock before the statement runs, so waiting for another writer happens here
    // and not between the two writes. It goes through serverExec() because the authorizer refuses
    // transaction control.
    if (followUp && !serverExec("BEGIN IMMEDIATE")) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db_));
        out.busy = true;
        return out;
    }
    // an expression (count(*), min(fec_desd)) has no declared type: its first value tells it
    int rc = sqlite3_step(stmt);
    // Only the first row is looked at. With no rows, or with NULL in that row, the type stays
    // empty.
    for (int i = 0; i < n && rc == SQLITE_ROW; ++i) {
        if (!declared[i].isEmpty())
            continue;
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            declared[i] = QStringLiteral("bigint");
            break;
        case SQLITE_FLOAT:
            declared[i] = QStringLiteral("double");
            break;
        case SQLITE_BLOB:
            declared[i] = QStringLiteral("blob");
            break;
        case SQLITE_TEXT: {
            // "2024-05-01" and "2024-05-01 10:30:00.5" match, while "2024-05-01 10:30" without
            // seconds does not. Text that does not match keeps an empty type.
            static const QRegularExpression dateTime(
                QStringLiteral("^\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d(\\.\\d+)?)?$"));
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            if (dateTime.match(text).hasMatch())
                declared[i] = QStringLiteral("timestamp");
            break;
        }
        default:
            break;
        }
    }
    // Runs once before any row is written, also when the first step gave no row or an error, so
    // the receiver may know the columns of a statement that then fails.
    if (writer && call.columnsReady)
        call.columnsReady(out.columns, declared);
    // The first row was already fetched for the types, so the loop handles the current row before
    // it steps again.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        if (writer) {
            SqliteEngine::writeRow(stmt, n, *writer);
            if (writer->stopped()) { // nobody takes the rows any more (client gone, server stopping)
                out.error = QStringLiteral("respuesta abandonada");
                // Autocommit is off only while the transaction opened for a follow-up is still
                // open. Then the statement must be undone, because its second half will not run.
                if (!sqlite3_get_autocommit(db_))
                    serverExec("ROLLBACK");
                return out;
            }
        } else {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    row.push_back(platform::nullValue());
                    break;
                case SQLITE_INTEGER:
                    row.push_back(qlonglong(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    row.push_back(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_BLOB:
                    // The blob pointer is valid only until the next step, so the bytes are copied
                    // into the row.
                    row.push_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
                    break;
                default:
                    row.push_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
                }
            }
            out.rows.push_back(std::move(row));
        }
        ++out.rowCount;
    }
    if (rc != SQLITE_DONE) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db_));
        // Marks contention with another connection apart from errors of the statement itself.
        out.busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
        // Some errors make SQLite roll back by itself, and without a follow-up there was no
        // explicit transaction; this test avoids a ROLLBACK with nothing to end.
        if (!sqlite3_get_autocommit(db_))
            serverExec("ROLLBACK");
        return out;
    }
    releaseScannedPages();
    // Has to be read before the follow-up, whose own changes would replace the count.
    if (!writes_.isEmpty())
        out.rowsAffected = sqlite3_changes(db_);
    if (followUp) {
        QString error;
        if (!runFollowUp(call, engine, &error) || !serverExec("COMMIT")) {
            // The text is still empty when it was COMMIT that failed. It is fetched before the
            // ROLLBACK, which would overwrite the connection's last error.
            if (error.isEmpty())
                error = QString::fromUtf8(sqlite3_errmsg(db_));
            serverExec("ROLLBACK");
            out.error = error;
            out.followUpFailed = true;
            // Replaces the count taken above, since those changes have just been rolled back.
            out.rowsAffected = -1;
            return out;
        }
    }
    out.status = ClientOutcome::Status::Done;
    return out;
}

// A read of many rows leaves the connection's page cache full of pages that later statements of
// this worker rarely want (the system's file cache keeps them anyway): give them back, so that the
// server's memory returns to its level after each large open instead of growing per worker.
void Guarded::releaseScannedPages() {
    // Below 1 MiB (1024 * 1024 bytes) the cache is kept, so small statements go on using their
    // warm pages.
    int used = 0, highest = 0;
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK &&
        used >= kReleaseCacheBytes)
        sqlite3_db_release_memory(db_);
}

// Lowers internal_ on the way out whatever it was before, so it must not be called while
// runFollowUp() still needs the flag.
bool Guarded::serverExec(const char* sql) {
    internal_ = true;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    internal_ = false;
    return rc == SQLITE_OK;
}

// Runs inside the transaction that run() opened and leaves COMMIT or ROLLBACK to it. The
// authorizer is silent here, but the company and note triggers still apply to what the statement
// changes.
bool Guarded::runFollowUp(const ClientCall& call, const SqliteEngine& engine, QString* error) {
    // Lowers the flag on each return path; left raised, it would let the next client statement
    // past the authorizer.
    struct Internal {
        bool& flag;
        Internal(bool& f) : flag(f) { flag = true; }
        ~Internal() { flag = false; }
    } internal{internal_};
    const QByteArray text = call.followUpSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return false;
    }
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        // The name must match a key of followUpParams exactly, case included, unlike the client's
        // parameters in run().
        const QVariant value =
            rawName ? call.followUpParams.value(QString::fromUtf8(rawName + 1)) : QVariant();
        if (!value.isValid() || engine.bindToStatement(stmt, i, value) != SQLITE_OK) {
            *error = QStringLiteral("falta el parámetro %1").arg(QString::fromUtf8(rawName ? rawName : "?"));
            sqlite3_finalize(stmt);
            return false;
        }
    }
    const int rc = sqlite3_step(stmt);
    // The statement must finish on its first step: one that returns a row counts as failed, and
    // run() then rolls back both writes.
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

} // namespace

// Pairs the two guarded connections and picks one for each call. Both keep their own copy of the
// scope, which run() on that connection brings up to date.
class SqliteClient : public ClientConnection {
public:
    explicit SqliteClient(const SqliteEngine& engine) : engine_(engine) {}
    bool open(const QString& path, const QStringList& companyTables, QString* error) {
        return reader_.open(path, Guarded::Role::Reader, companyTables, error) &&
               writer_.open(path, Guarded::Role::Writer, companyTables, error);
    }
    // A call marked read-only goes straight to the reader. Any other is prepared on the writer
    // first, since only the prepare shows whether it writes; a read found that way has not been
    // stepped there, so running it on the reader executes it once.
    ClientOutcome run(QSqlDatabase&, const ClientCall& call) override {
        if (call.readOnly) {
            ClientOutcome out = reader_.run(call, engine_);
            // Only a Failed outcome needs this second look, as a refusal already has its reason.
            // The writer merely prepares the text, against the base tables instead of the views.
            if (out.status == ClientOutcome::Status::Failed && writer_.writes(call.sql)) {
                out.status =
                    ClientOutcome::Status::Refused; // a write the reader's views could not even prepare
                out.error = QStringLiteral("escritura en una lectura");
            }
            return out;
        }
        ClientOutcome out = writer_.run(call, engine_);
        if (!writer_.wasRead)
            return out;
        // a statement that only reads goes to the reader, where the views show the session's rows
        ClientCall read = call;
        read.readOnly = true;
        return reader_.run(read, engine_);
    }

private:
    // Held by reference, so the engine must outlive the client.
    const SqliteEngine& engine_;
    Guarded reader_;
    Guarded writer_;
};

// Opens two new handles on the configured file and leaves the server's own connection unused. If
// either cannot be set up, the half-built client is destroyed, which closes what was opened, and
// the caller gets null and the error text.
std::unique_ptr<ClientConnection> SqliteEngine::openClient(QSqlDatabase&, const DatabaseConfig& config,
                                                           const QStringList& companyTables,
                                                           QString* error) const {
    auto client = std::make_unique<SqliteClient>(*this);
    if (!client->open(config.path, companyTables, error))
        return nullptr;
    return client;
}

} // namespace appserver
