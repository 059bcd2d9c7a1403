/*
 * Turns a provider and a client request into a packet of records. The statement is chosen first,
 * then its placeholders are bound, and the catalogue is read to learn the key fields and column
 * types. Only then does the engine run the statement: it reports the column names through a
 * callback, which writes the metadata, and it holds the writer for the rows. The outcome is
 * checked at the end, so with a flush function part of the packet may already have been handed on
 * when an error is thrown.
 */
#include "appserver/RecordsService.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Database.h"
#include "appserver/Engine.h"
#include "appserver/Messages.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/statements/SessionParameters.h"
#include "platform/remote/RecordWriter.h"
#include "platform/sql/SqlText.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace appserver {

namespace code = platform::protocol::code;
using platform::FieldDef;
using platform::FieldType;

namespace {

QString c(const char* code) {
    return QString::fromLatin1(code);
}

} // namespace

// A fixed statement wins whatever the client sent, so an empty command text is an error only for a
// provider without one.
QString RecordsService::statementFor(const ProviderDef& provider, const QString& commandText) {
    if (!provider.fixedStatement.isEmpty())
        return provider.fixedStatement;
    if (commandText.trimmed().isEmpty())
        throw ServerError(c(code::kStatement), messages::emptyStatement().arg(provider.name));
    return commandText; // what it may do is the engine's to decide (Database::runClient)
}

// Works from the statement's placeholders, not from the client's list: a parameter the statement
// does not mention is ignored, and of two with the same name the first counts. The result is keyed
// by the placeholder's name, so a client's "COD_EMPR" is bound as "cod_empr" if the statement has
// it so.
QVariantMap RecordsService::bindParameters(const QString& statement, const platform::ParamList& params) {
    QVariantMap bound;
    for (const QString& name : Database::placeholderNames(statement)) {
        const platform::ParamValue* found = nullptr;
        for (const platform::ParamValue& p : params) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        }
        if (!found || platform::isUnassigned(found->value))
            throw ServerError(c(code::kParameter), messages::missingParameter().arg(name));
        if (!Database::isScalar(found->value))
            throw ServerError(c(code::kParameter), messages::parameterNotScalar().arg(name));
        bound.insert(name, found->value);
    }
    return bound;
}

int RecordsService::getRecords(Session& session, Database& db, const ProviderDef& provider,
                               const QString& commandText, const platform::ParamList& params,
                               std::string& body, const Flush& flush) {
    if (provider.requiresLogin && !session.authenticated)
        throw ServerError(c(code::kRights), messages::notLoggedIn());
    QString statement = statementFor(provider, commandText);
    // a provider's session-bound parameters (the notes' own user) are the session's, never the client's
    const QVariantMap bound =
        bindParameters(statement, SessionParameters::withSessionValues(provider, session, params));

    // A temporal provider has no table of its own, so the table its statement reads takes the
    // place of mainTable for the types, the required flags and the origin of the fields.
    const QString mainTable =
        provider.temporal ? platform::SqlText::singleTable(statement) : provider.mainTable;
    QVector<ColumnInfo> tableColumns = mainTable.isEmpty() ? QVector<ColumnInfo>() : db.columns(mainTable);
    // a read-only provider's columns take their types from the one table its statement reads before any
    // other table with a column of that name (so_codia.cod_diag is text, nm_incap.cod_diag a number)
    const QString sourceTable = mainTable.isEmpty() ? platform::SqlText::singleTable(statement) : QString();
    const QVector<ColumnInfo> sourceColumns =
        sourceTable.isEmpty() ? QVector<ColumnInfo>() : db.columns(sourceTable);

    // the catalogue is read before the statement runs: a PostgreSQL connection streams the rows of a
    // forward-only query, and any other query on it meanwhile would discard them
    (void)db.findColumn(QString());

    QStringList keyFields = provider.keyFields;
    if (keyFields.isEmpty()) {
        QVector<ColumnInfo> keyed;
        for (const ColumnInfo& col : tableColumns) {
            // A position of 0 or less marks a column outside the primary key.
            if (col.keyPosition > 0)
                keyed.push_back(col);
        }
        // Key fields follow their place in the key, not in the table: columns read as b (position
        // 2) and a (position 1) give the key a, b.
        std::sort(keyed.begin(), keyed.end(),
                  [](const ColumnInfo& a, const ColumnInfo& b) { return a.keyPosition < b.keyPosition; });
        for (const ColumnInfo& col : keyed)
            keyFields.push_back(col.name);
    }

    // field definitions from the result's names: the main table's columns first, any table's next,
    // then the declared or driver type of an expression
    auto describe = [&](const QStringList& names, const QStringList& declared,
                        const QVector<QMetaType>& driverTypes) {
        QVector<FieldDef> fields;
        for (int i = 0; i < names.size(); ++i) {
            FieldDef f;
            f.name = names[i];
            const QString lower = f.name.toLower();
            const ColumnInfo* own = nullptr;
            for (const ColumnInfo& col : tableColumns) {
                if (col.name == lower) {
                    own = &col;
                    break;
                }
            }
            const ColumnInfo* source = nullptr;
            for (const ColumnInfo& col : sourceColumns) {
                if (col.name == lower) {
                    source = &col;
                    break;
                }
            }
            // The order matters when several tables have a column of this name; the search over
            // all tables runs only if neither the main nor the source table has it.
            const ColumnInfo info = own ? *own : source ? *source : db.findColumn(lower);
            f.type = info.name.isEmpty() ? FieldType::Unknown : ColumnTypes::fromDeclared(info.declaredType);
            if (f.type == FieldType::Unknown && i < declared.size())
                f.type = ColumnTypes::fromDeclared(declared[i]);
            // An expression such as a sum may match no column and have no declared type; without a
            // driver type either, it is sent as a String.
            if (f.type == FieldType::Unknown)
                f.type =
                    i < driverTypes.size() ? ColumnTypes::fromMetaType(driverTypes[i]) : FieldType::String;
            f.size = info.size;
            // Only a column of the main table is marked required or given an origin. One found
            // elsewhere lends its type and size but is not presented as belonging to the table
            // that applies write to.
            if (own) {
                f.required = own->notNull;
                f.originTable = mainTable.toUpper();
            }
            const bool isKey = keyFields.contains(lower, Qt::CaseInsensitive);
            f.providerFlags = isKey ? (platform::pfInUpdate | platform::pfInWhere | platform::pfInKey)
                                    : platform::pfDefault;
            fields.push_back(f);
        }
        return fields;
    };

    // The writer appends to body itself, so body and writer must both outlive the run.
    platform::RecordWriter writer(body);
    // Without flush the whole packet stays in body. With it, the string is given room again after
    // each hand-over, because the taker may have carried its buffer away: 131072 bytes plus an
    // eighth, 147456 in all, so that a row crossing the limit seldom forces a reallocation.
    if (flush)
        writer.setFlush(kFlushBytes, [&flush](std::string& bytes) {
            const bool taken = flush(bytes);
            bytes.reserve(kFlushBytes + kFlushBytes / 8);
            return taken;
        });
    ClientCall call;
    call.sql = statement;
    call.params = bound;
    call.readOnly = true;
    call.companies = session.companies;
    call.user = session.userCode;
    call.writer = &writer;
    // Metadata must come before rows, and the names are known only once the engine has prepared
    // the statement, so the packet is begun from inside runClient().
    call.columnsReady = [&](const QStringList& names, const QStringList& declared) {
        writer.begin(describe(names, declared, {}), keyFields);
    };
    const ClientOutcome run = db.runClient(call);
    // Tested first because an abandoned reply also cuts the run short, and would otherwise be
    // reported as a fault of the database.
    if (writer.stopped())
        throw ServerError(c(code::kInternal), messages::replyAbandoned(), run.error);
    if (run.batch)
        throw ServerError(c(code::kStatement), messages::batchRefused(), run.error);
    if (run.status == ClientOutcome::Status::Refused)
        throw ServerError(c(code::kStatement),
                          !run.protectedTable.isEmpty() ? messages::serverOnlyTable()
                                                        : messages::statementRefused(),
                          run.error);
    if (run.status != ClientOutcome::Status::Done)
        throw ServerError(c(code::kDatabase),
                          run.busy ? messages::busy() : messages::databaseError().arg(provider.name),
                          run.error);
    // Reached only when the run is done, so a packet is not closed as complete after a failure.
    writer.end();
    return run.rowCount;
}

} // namespace appserver
