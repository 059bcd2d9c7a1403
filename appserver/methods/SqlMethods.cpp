/*
 * Runs client-written SQL under the session's rights and hands out consecutive numbers for table
 * columns. EjecutarSQL binds the values, lets the engine classify the statement, and gives it a
 * callback that decides by operation whether it may run; an optional audit row goes along in the
 * same call. GenerarRMT keeps a counter row per table and column, and works in its own transaction
 * or in the one already open. EjecutarSQL reports through answer(), while GenerarRMT returns the
 * number itself, or -1.
 */
#include "appserver/methods/SqlMethods.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/Session.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/VariantArray.h"
#include "platform/rights/RightsString.h"
#include "platform/sql/SqlText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace appserver {

namespace {

// Result 0 means done and 1 refused or failed. Position 1 gets the data and position 2 the error
// text, so both must exist before they are assigned.
QVariant answer(QVariantList& args, int result, const QVariantList& out, const QString& error) {
    while (args.size() < 3)
        args.append(QVariant());
    args[1] = out;
    args[2] = error;
    return result;
}

// Update and delete ask for the group rights, not the record rights Edit and Delete, because one
// statement can change many rows.
RightsString::Flag rightFor(ClientOperation op) {
    switch (op) {
    case ClientOperation::Select:
        return RightsString::Browse;
    case ClientOperation::Insert:
        return RightsString::Insert;
    case ClientOperation::Update:
        return RightsString::GroupUpdate;
    case ClientOperation::Delete:
        return RightsString::GroupDelete;
    }
    return RightsString::Browse;
}

} // namespace

QVariant SqlMethods::EjecutarSQL(Session& session, Database& db, QVariantList& args) {
    const QVariantList in = VariantArray::toList(VariantArray::at(args, 0));
    const QString sql = platform::SqlText::withDeleteFrom(VariantArray::text(in, 0));
    const QStringList names = Database::placeholderNames(sql);
    // The first element is the statement and the rest are values. An empty array gives -1, which
    // no placeholder count equals, so it is refused below.
    const int given = in.size() - 1;
    if (names.size() != given)
        return answer(args, 1, {}, msg::parameterCount().arg(names.size()).arg(given));
    QVariantMap params;
    for (int i = 0; i < names.size(); ++i) {
        // Values are matched by position: the first placeholder name takes element 1, the second
        // takes element 2.
        const QVariant v = in.at(i + 1);
        if (!v.isValid())
            return answer(args, 1, {}, msg::parameterUnassigned().arg(names.at(i)));
        if (!Database::isScalar(v))
            return answer(args, 1, {}, msg::parameterNotScalar().arg(names.at(i)));
        params.insert(names.at(i), v);
    }

    // the engine prepares the statement, tells what it does and refuses what no client may do;
    // the session's rights decide whether it runs
    const RightsString::Flags rights = RightsString::effectiveFlags(session.rights);
    ClientCall call;
    call.sql = sql;
    call.params = params;
    call.readOnly = false;
    call.companies = session.companies;
    call.user = session.userCode;
    // The callback holds rights by reference, so it is valid only while this method runs;
    // runClient() is called within that time.
    call.mayRun = [&](ClientOperation op) { return rights.has(rightFor(op)); };
    // the group audit row: written in the statement's own transaction, so both stay or neither
    const QVariantList audit = args.size() > 3 ? VariantArray::toList(args.at(3)) : QVariantList();
    QString auditLetter;
    if (!audit.isEmpty()) {
        auditLetter = VariantArray::text(audit, 0).trimmed().toUpper();
        if (auditLetter != QLatin1String("D") && auditLetter != QLatin1String("E"))
            return answer(args, 1, {}, msg::auditOperationMismatch());
        call.followUpSql = QStringLiteral("INSERT INTO gn_logbo (ope_logb, usu_logb, fec_logb, tab_logb, "
                                          "det_logb) VALUES (:ope, :usu, :fec, :tab, :det)");
        const QDateTime now = QDateTime::currentDateTime();
        // The milliseconds are taken off, so 10:15:30.750 is stored as 10:15:30. The detail is the
        // statement as the client sent it, before withDeleteFrom() was applied.
        call.followUpParams = {{QStringLiteral("ope"), auditLetter},
                               {QStringLiteral("usu"), session.userCode},
                               {QStringLiteral("fec"), now.addMSecs(-now.time().msec())},
                               {QStringLiteral("tab"), VariantArray::text(audit, 1).trimmed().toUpper()},
                               {QStringLiteral("det"), VariantArray::text(in, 0).trimmed()}};
        const RightsString::Flags granted = rights;
        // Replaces the callback set above. The letter must fit the operation and the right must be
        // granted, so a "D" sent with an UPDATE is not permitted even to a user who may update.
        // With an audit row, selects and inserts are not permitted either.
        call.mayRun = [granted, auditLetter](ClientOperation op) {
            // the audit letter names the operation the engine found: "D" a DELETE, "E" an UPDATE
            const bool fits = auditLetter == QLatin1String("D") ? op == ClientOperation::Delete
                                                                : op == ClientOperation::Update;
            return fits && granted.has(rightFor(op));
        };
    }
    const ClientOutcome r = db.runClient(call);
    switch (r.status) {
    case ClientOutcome::Status::Done:
        break;
    case ClientOutcome::Status::NotPermitted:
        return answer(args, 1, {}, msg::rightMissing().arg(ClientAccess::keyword(r.operation)));
    case ClientOutcome::Status::Refused:
    case ClientOutcome::Status::Failed:
        // The order picks the most specific message: a failed audit row first, then several
        // statements in one text, then a protected table. The general text is left for the rest.
        if (r.followUpFailed)
            return answer(args, 1, {}, msg::auditNotWritten());
        if (r.batch)
            return answer(args, 1, {}, msg::oneStatementOnly());
        if (!r.protectedTable.isEmpty())
            return answer(args, 1, {}, msg::statementProtectedTable().arg(r.protectedTable.toUpper()));
        return answer(args, 1, {},
                      r.status == ClientOutcome::Status::Refused ? msg::statementNotAllowed()
                                                                 : msg::statementFailed());
    }
    if (r.operation == ClientOperation::Select) {
        QVariantList rows;
        for (const QVariantList& row : r.rows)
            rows.append(QVariant(row));
        // A select answers three elements: the row count, the rows and the columns. Other
        // operations answer the affected row count alone.
        return answer(args, 0, {int(r.rows.size()), rows, QVariant(r.columns)}, QString());
    }
    return answer(args, 0, {r.rowsAffected}, QString());
}

QVariant SqlMethods::GenerarRMT(Session&, Database& db, QVariantList& args) {
    // Table and column names cannot be bound as parameters and are placed in the statement text.
    // Letters and one underscore are all these patterns let through: two and five letters for a
    // table, three and four for a column.
    static const QRegularExpression tableName(QStringLiteral("^[A-Za-z]{2}_[A-Za-z]{5}$"));
    static const QRegularExpression columnName(QStringLiteral("^[A-Za-z]{3}_[A-Za-z]{4}$"));
    const QVariantList in = VariantArray::toList(VariantArray::at(args, 0));
    const QString table = VariantArray::text(in, 1).trimmed().toUpper();
    const QString column = VariantArray::text(in, 2).trimmed().toUpper();
    // names are checked against a strict pattern and the schema before they enter the statement text
    if (!tableName.match(table).hasMatch() || !columnName.match(column).hasMatch() || !db.tableExists(table))
        return -1;

    // When the caller has a transaction open, the work joins it and leaves commit and rollback to
    // the caller.
    const bool own = !db.inTransaction();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A failed begin uses up one of the three attempts.
        if (own && !db.begin().ok)
            continue;
        auto giveUp = [&] {
            if (own)
                db.rollback();
        };
        const SqlOutcome mx =
            db.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column.toLower(), table.toLower()));
        if (!mx.ok) {
            giveUp();
            return -1;
        }
        // An empty table has no maximum and counts as 0, so its first number is 1.
        const qlonglong highest = VariantArray::isEmpty(mx.scalar()) ? 0 : mx.scalar().toLongLong();
        const QVariantMap key{{QStringLiteral("tabl"), table}, {QStringLiteral("camp"), column}};
        QVariantMap upKey = key;
        upKey.insert(QStringLiteral("higha"), highest);
        upKey.insert(QStringLiteral("highb"), highest);
        QVariantMap insKey = key;
        insKey.insert(QStringLiteral("next"), highest + 1);
        // the increment happens on the locked row, so concurrent callers never get the same number
        const SqlOutcome up = db.exec(QStringLiteral("UPDATE gn_cormt SET ult_nume = (CASE WHEN ult_nume < "
                                                     ":higha THEN :highb ELSE ult_nume END) + 1 "
                                                     "WHERE nom_tabl = :tabl AND nom_camp = :camp"),
                                      upKey);
        if (!up.ok) {
            giveUp();
            // Only a busy database is worth another attempt here; other errors end the call.
            if (up.busy)
                continue;
            return -1;
        }
        // No row touched means this pair has no counter yet, so it starts just above the highest
        // value found.
        if (up.rowsAffected == 0) {
            const SqlOutcome ins = db.exec(
                QStringLiteral(
                    "INSERT INTO gn_cormt (nom_tabl, nom_camp, ult_nume) VALUES (:tabl, :camp, :next)"),
                insKey);
            if (!ins.ok) {
                giveUp();
                continue;
            } // another caller created the row meanwhile: try again
        }
        // Read before the commit, in the transaction that made the change, so the value is the one
        // this call set.
        const SqlOutcome now = db.exec(
            QStringLiteral("SELECT ult_nume FROM gn_cormt WHERE nom_tabl = :tabl AND nom_camp = :camp"), key);
        if (!now.ok || now.rows.isEmpty()) {
            giveUp();
            return -1;
        }
        // The number is handed out only once the commit has succeeded; otherwise the whole attempt
        // is repeated with a fresh maximum.
        if (own && !db.commit().ok) {
            giveUp();
            continue;
        }
        return now.scalar().toLongLong();
    }
    // Reached when all three attempts ended in a retry.
    return -1;
}

namespace {
const Registration registerSql([](ServerParts& parts) {
    parts.methods.add(QStringLiteral("EjecutarSQL"), &SqlMethods::EjecutarSQL);
    parts.methods.add(QStringLiteral("GenerarRMT"), &SqlMethods::GenerarRMT);
});
} // namespace

} // namespace appserver
