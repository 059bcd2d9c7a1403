#include "appserver/ApplyService.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Database.h"
#include "appserver/Messages.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/StatementCheck.h"
#include "platform/remote/WireInteger.h"
#include "platform/rights/RightsString.h"

#include <QDateTime>
#include <QHash>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <cassert>
#include <optional>

namespace appserver {

namespace code = platform::protocol::code;
using platform::ApplyError;
using platform::ApplyResult;
using platform::AssignedValues;
using platform::Delta;
using platform::DeltaRecord;
using platform::UpdateKind;

namespace {

QString c(const char* text) {
    return QString::fromLatin1(text);
}

// Thrown inside an attempt when the database reports a lock conflict: the attempt is retried.
struct RetryApply {
    QString detail;
};

constexpr int kAttempts = 6;

struct Context {
    Session& session;
    Database& db;
    const ProviderDef& provider;
    const Delta& delta;
    QString table;
    const QVector<ColumnInfo> columns; // const: shared with the catalogue, never copied
    // Per delta field, its index in columns (-1 when it is no column of the table); then per key
    // column, its delta field and its index. On the stack for a delta of up to 64 fields (a
    // one-field edit sends its keys and that field).
    QVarLengthArray<int, 64> fieldColumn;
    QVarLengthArray<int, 8> keyFields;
    QVarLengthArray<int, 8> keyColumns;
    int actUsua = -1;
    int actHora = -1;
    int companyColumn = -1; // column index of the company column, -1 when the table has none
    int companyField = -1;  // delta field of the company column
    // "cod_empr IN (...)" of the session's companies, for an UPDATE or DELETE whose key names no
    // company: built on first use (most writes bind the key's one company instead)
    mutable std::optional<QString> companyList;
    QDateTime now;
    QHash<QString, int> byName; // lower-case column name -> index in columns

    int columnIndex(const QString& name) const {
        const auto it = byName.constFind(name); // names come lower case, as the catalogue's
        return it != byName.constEnd() ? *it : byName.value(name.toLower(), -1);
    }
    int fieldOfColumn(int column) const { return int(fieldColumn.indexOf(column)); }
    bool inUpdate(int field) const { return (delta.fields[field].providerFlags & platform::pfInUpdate) != 0; }
    bool inWhere(int field) const { return (delta.fields[field].providerFlags & platform::pfInWhere) != 0; }
    bool isAudit(int column) const { return column == actUsua || column == actHora; }
    const QString& companyCondition() const;
};

QVariant at(const QVector<QVariant>& values, int i) {
    return i >= 0 && i < values.size() ? values[i] : QVariant();
}

ApplyError recordError(const char* errorCode, const QString& message, const QString& detail = {}) {
    ApplyError e;
    e.code = c(errorCode);
    e.message = message;
    e.detail = detail;
    return e;
}

QString reasonOf(const QString& driverText) {
    const QString t = driverText.toLower();
    if (t.contains(QLatin1String("unique")) || t.contains(QLatin1String("duplicate")))
        return messages::reasonDuplicate();
    if (t.contains(QLatin1String("not null")) || t.contains(QLatin1String("null value")))
        return messages::reasonRequired();
    if (t.contains(QLatin1String("foreign key")))
        return messages::reasonForeign();
    return messages::reasonInvalid();
}

// Runs a statement of a record; a lock conflict aborts the attempt.
SqlOutcome run(Context& ctx, const QString& sql, const QVariantMap& params) {
    SqlOutcome out = ctx.db.exec(sql, params);
    if (!out.ok && out.busy)
        throw RetryApply{out.error};
    return out;
}

// The key condition "k1 = :k0 AND ..." with the key values of a record; nullopt names a missing key.
std::optional<QString> keyCondition(const Context& ctx, const DeltaRecord& rec, QVariantMap& params,
                                    QString* missing) {
    QStringList parts;
    for (int k = 0; k < ctx.keyColumns.size(); ++k) {
        const int field = ctx.keyFields[k];
        const QVariant value = at(rec.oldValues, field);
        if (!value.isValid() || platform::isNullValue(value)) {
            *missing = ctx.columns[ctx.keyColumns[k]].name;
            return std::nullopt;
        }
        const QString holder = QStringLiteral("k%1").arg(k);
        parts.push_back(QStringLiteral("%1 = :%2").arg(ctx.columns[ctx.keyColumns[k]].name, holder));
        params.insert(holder, value);
    }
    // a row of another company is never found, whatever key the record names
    if (!ctx.companyCondition().isEmpty())
        parts.push_back(ctx.companyCondition());
    // nor a row the session's user does not own, where the provider says so
    if (!ctx.provider.ownRowsCondition.isEmpty()) {
        parts.push_back(ctx.provider.ownRowsCondition);
        params.insert(QStringLiteral("own_user"), ctx.session.userCode);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Why an UPDATE or DELETE touched no row: gone, or changed by someone else.
ApplyError diagnose(Context& ctx, const DeltaRecord& rec, const QString& where, const QVariantMap& keyParams,
                    const QVector<int>& changedFields) {
    QStringList names;
    for (const ColumnInfo& col : ctx.columns)
        names.push_back(col.name);
    const SqlOutcome now = run(
        ctx, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QLatin1Char(',')), ctx.table, where),
        keyParams);
    if (!now.ok || now.rows.isEmpty())
        return recordError(code::kRecordNotFound, messages::recordNotFound(), now.error);
    const QVariantList& row = now.rows.first();
    ApplyError e;
    QStringList changed;
    for (int field : changedFields) {
        const int col = ctx.fieldColumn[field];
        const QVariant old = at(rec.oldValues, field);
        const QVariant cur = row.value(col);
        const bool oldNull = platform::isNullValue(old);
        const bool curNull = platform::isNullValue(cur);
        bool same = oldNull == curNull;
        if (same && !oldNull) {
            const QDateTime a = Database::dateTimeOf(old);
            const QDateTime b = Database::dateTimeOf(cur);
            same = a.isValid() && b.isValid() ? a == b : old.toString() == cur.toString();
        }
        if (!same)
            changed.push_back(ctx.columns[col].name);
    }
    e.code = c(code::kRecordChanged);
    e.message =
        messages::recordChanged().arg(changed.isEmpty() ? ctx.table : changed.join(QStringLiteral(", ")));
    // the whole row by column: a delta carries only the fields its records need, and the client
    // rebuilds the record from this (refresh, merge)
    e.currentRow.reserve(ctx.columns.size());
    for (int col = 0; col < ctx.columns.size(); ++col) {
        QVariant v = row.value(col);
        const platform::FieldType type = ColumnTypes::fromDeclared(ctx.columns[col].declaredType);
        if ((type == platform::FieldType::DateTime || type == platform::FieldType::Date) &&
            v.metaType().id() == QMetaType::QString)
            v = Database::dateTimeOf(v); // a date the engine keeps as text
        e.currentRow.push_back({ctx.columns[col].name, v});
    }
    return e;
}

void stamp(Context& ctx, QStringList& columns, QStringList& holders, QVariantMap& params,
           AssignedValues& assigned) {
    if (ctx.actUsua >= 0) {
        columns.push_back(ctx.columns[ctx.actUsua].name);
        holders.push_back(QStringLiteral(":au"));
        params.insert(QStringLiteral("au"), ctx.session.userCode);
        assigned.values.push_back({ctx.columns[ctx.actUsua].name, ctx.session.userCode});
    }
    if (ctx.actHora >= 0) {
        columns.push_back(ctx.columns[ctx.actHora].name);
        holders.push_back(QStringLiteral(":ah"));
        params.insert(QStringLiteral("ah"), ctx.now);
        assigned.values.push_back({ctx.columns[ctx.actHora].name, ctx.now});
    }
}

std::optional<ApplyError> applyInsert(Context& ctx, const DeltaRecord& rec, AssignedValues& assigned) {
    QStringList columns;
    QStringList holders;
    QVariantMap params;
    QHash<int, QVariant> byColumn;
    for (int f = 0; f < ctx.delta.fields.size(); ++f) {
        const int col = ctx.fieldColumn[f];
        const QVariant v = at(rec.newValues, f);
        if (col < 0 || !v.isValid() || !ctx.inUpdate(f) || ctx.isAudit(col))
            continue;
        byColumn.insert(col, v);
    }
    for (const ServerNumbering& numbering : ctx.provider.numbering) {
        const int target = ctx.columnIndex(numbering.column);
        if (target < 0)
            continue;
        QStringList where;
        QStringList groupKey;
        QVariantMap groupParams;
        for (int g = 0; g < numbering.groupColumns.size(); ++g) {
            const int gc = ctx.columnIndex(numbering.groupColumns[g]);
            const QVariant gv = byColumn.value(gc);
            if (gc < 0 || !gv.isValid() || platform::isNullValue(gv))
                return recordError(code::kRecordRejected,
                                   messages::keyMissing().arg(numbering.groupColumns[g]));
            where.push_back(QStringLiteral("%1 = :g%2").arg(ctx.columns[gc].name).arg(g));
            groupParams.insert(QStringLiteral("g%1").arg(g), gv);
            groupKey.push_back(gv.toString());
        }
        QString error;
        if (!ctx.db.engine().lockForNumbering(ctx.db.connection(), ctx.table, groupKey.join(QLatin1Char('|')),
                                              &error))
            throw RetryApply{error};
        const QString sql =
            QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2%3")
                .arg(ctx.columns[target].name, ctx.table,
                     where.isEmpty() ? QString()
                                     : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
        const SqlOutcome next = run(ctx, sql, groupParams);
        if (!next.ok)
            return recordError(code::kRecordRejected,
                               messages::recordRejected().arg(messages::reasonInvalid()), next.error);
        const qlonglong number = next.scalar().toLongLong();
        byColumn.insert(target, number);
        assigned.values.push_back({ctx.columns[target].name, number});
    }
    int n = 0;
    for (auto it = byColumn.constBegin(); it != byColumn.constEnd(); ++it, ++n) {
        columns.push_back(ctx.columns[it.key()].name);
        holders.push_back(QStringLiteral(":v%1").arg(n));
        params.insert(QStringLiteral("v%1").arg(n), it.value());
    }
    stamp(ctx, columns, holders, params, assigned);
    if (columns.isEmpty())
        return recordError(code::kRecordRejected, messages::recordRejected().arg(messages::reasonRequired()));
    const SqlOutcome out =
        run(ctx,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(ctx.table, columns.join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
            params);
    if (!out.ok)
        return recordError(code::kRecordRejected, messages::recordRejected().arg(reasonOf(out.error)),
                           out.error);
    return std::nullopt;
}

// One record's write as a kept shape (Database::findWrite): the values of its placeholders, in the
// order of their names, the shape (everything that decides the text: table, kind, the company and
// own-row conditions, the fields written, which originals are checked and which of them are NULL)
// and, only for a shape not yet kept, the names and the text. Built twice for a new shape, once
// without text and once with it, by the same code: so both agree on the order of the values.
struct ShapedStatement {
    bool withText = false;
    QVarLengthArray<char, 512> shape; // no allocation for a shape of a few fields
    QVarLengthArray<QVariant, 16> values;
    QStringList names; // with text only

    void mark(int n) { shape.append(reinterpret_cast<const char*>(&n), sizeof n); }
    void mark(const QString& text) {
        mark(int(text.size()));
        shape.append(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    }
    //! A value for the placeholder ":<prefix><n>" (n < 0: ":<prefix>").
    void add(const QVariant& value, const char* prefix, int n = -1) {
        values.push_back(value);
        if (withText)
            names.push_back(n < 0 ? QString::fromLatin1(prefix)
                                  : QString::fromLatin1(prefix) + QString::number(n));
    }
};

// Runs a shaped write: prepared once per shape, then only bound. build(full, sql) makes the text of a
// new shape. A lock conflict aborts the attempt.
template <typename Build> SqlOutcome runShaped(Context& ctx, const ShapedStatement& st, Build build) {
    const QByteArrayView shape(st.shape.constData(), st.shape.size());
    Database::ShapedWrite* write = ctx.db.findWrite(shape);
    if (!write) {
        ShapedStatement full;
        full.withText = true;
        QString sql;
        build(full, sql);
        // the same code built both: a difference is a fault of the builder, not of the request
        assert(full.shape == st.shape && full.values.size() == st.values.size());
        SqlOutcome failure;
        write = ctx.db.keepWrite(shape, sql, full.names, &failure);
        if (!write) {
            if (failure.busy)
                throw RetryApply{failure.error};
            return failure;
        }
    }
    SqlOutcome out = ctx.db.execWrite(*write, st.values.constData(), st.values.size());
    if (!out.ok && out.busy)
        throw RetryApply{out.error};
    return out;
}

// The company a value names, when it is one of the session's.
std::optional<int> sessionCompany(const Context& ctx, const QVariant& value) {
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Bool)
        return std::nullopt;
    bool ok = type == QMetaType::Int;
    const qlonglong company = ok ? value.toInt() : value.toLongLong(&ok); // an int as it stands
    if (!ok || company < std::numeric_limits<int>::min() || company > std::numeric_limits<int>::max() ||
        !ctx.session.mayUseCompany(int(company)))
        return std::nullopt;
    return int(company);
}

// The company of a record whose keys include the company column, as checkCompanies() found it among
// the session's: the row's company is then bound to it, one comparison, in place of the list of the
// session's companies (SQLite builds a table of an IN list's values on every run, a good part of a
// one-row write). nullopt for a record that names no company: it takes the list.
std::optional<int> keyCompany(const Context& ctx, const DeltaRecord& rec) {
    if (ctx.companyColumn < 0 || ctx.companyField < 0 || !ctx.keyColumns.contains(ctx.companyColumn))
        return std::nullopt;
    const QVariant old = at(rec.oldValues, ctx.companyField);
    if (!old.isValid() || platform::isNullValue(old))
        return std::nullopt;
    return sessionCompany(ctx, old);
}

// The part of a shaped UPDATE or DELETE that finds the row: the keys' originals, the session's
// companies, the user's own rows. The name of a missing key when a key has no original.
std::optional<QString> shapeKeyCondition(const Context& ctx, const DeltaRecord& rec, ShapedStatement& st,
                                         QString* text) {
    const std::optional<int> company = keyCompany(ctx, rec);
    if (company)
        st.mark(-1);
    else
        st.mark(ctx.companyCondition());
    st.mark(ctx.provider.ownRowsCondition);
    st.mark(int(ctx.keyColumns.size())); // so that the keys and the fields after them read one way only
    QStringList parts;
    for (int k = 0; k < ctx.keyColumns.size(); ++k) {
        const int field = ctx.keyFields[k];
        if (field >= rec.oldValues.size() || !rec.oldValues[field].isValid() ||
            platform::isNullValue(rec.oldValues[field]))
            return ctx.columns[ctx.keyColumns[k]].name;
        const QVariant& value = rec.oldValues[field];
        st.mark(ctx.keyColumns[k]);
        st.add(value, "k", k);
        if (text)
            parts.push_back(QStringLiteral("%1 = :k%2").arg(ctx.columns[ctx.keyColumns[k]].name).arg(k));
    }
    // a row of another company is never found, whatever key the record names
    if (company) {
        st.add(qlonglong(*company), "co");
        if (text)
            parts.push_back(QStringLiteral("%1 = :co").arg(ctx.columns[ctx.companyColumn].name));
    } else if (text && !ctx.companyCondition().isEmpty()) {
        parts.push_back(ctx.companyCondition());
    }
    // nor a row the session's user does not own, where the provider says so
    if (!ctx.provider.ownRowsCondition.isEmpty()) {
        st.add(ctx.session.userCode, "own_user");
        if (text)
            parts.push_back(ctx.provider.ownRowsCondition);
    }
    if (text)
        *text = parts.join(QStringLiteral(" AND "));
    return std::nullopt;
}

// The optimistic check of a field's original in a shaped statement: "col IS NULL" or the engine's
// comparison with ":oN".
void shapeOriginalCheck(const Context& ctx, int field, const QVariant& old, ShapedStatement& st,
                        QString* text) {
    const int col = ctx.fieldColumn[field];
    const bool isNull = platform::isNullValue(old);
    st.mark(isNull ? 1 : 2);
    if (!isNull)
        st.add(old, "o", field);
    if (!text)
        return;
    *text += QStringLiteral(" AND ");
    *text += isNull ? QStringLiteral("%1 IS NULL").arg(ctx.columns[col].name)
                    : ctx.db.engine().equalsOriginal(ctx.columns[col].name, QStringLiteral(":o%1").arg(field),
                                                     ctx.columns[col].declaredType);
}

// The UPDATE of a record: "UPDATE t SET c = :vN, ..., act_usua = :au, act_hora = :ah WHERE keys AND
// companies AND own rows AND originals". changed: the fields it writes; empty when nothing changed.
std::optional<QString> modifyStatement(const Context& ctx, const DeltaRecord& rec, ShapedStatement& st,
                                       QVector<int>& changed, QString* sql) {
    changed.clear();
    st.shape.append('U');
    st.mark(ctx.table);
    QString where;
    if (auto missing = shapeKeyCondition(ctx, rec, st, sql ? &where : nullptr))
        return missing;
    QStringList sets;
    QString checks;
    const qsizetype fields = std::min(ctx.delta.fields.size(), rec.newValues.size());
    for (int f = 0; f < fields; ++f) {
        const int col = ctx.fieldColumn[f];
        const QVariant& v = rec.newValues[f];
        if (col < 0 || !v.isValid() || !ctx.inUpdate(f) || ctx.isAudit(col))
            continue;
        changed.push_back(f);
        st.mark(f);
        st.mark(col);
        st.add(v, "v", f);
        if (sql)
            sets.push_back(QStringLiteral("%1 = :v%2").arg(ctx.columns[col].name).arg(f));
        if (!ctx.inWhere(f) || ctx.keyColumns.contains(col)) {
            st.mark(0);
            continue;
        }
        // present: checkOriginals() refused the apply otherwise
        shapeOriginalCheck(ctx, f, at(rec.oldValues, f), st, sql ? &checks : nullptr);
    }
    if (changed.isEmpty())
        return std::nullopt;
    if (ctx.actUsua >= 0) {
        st.add(ctx.session.userCode, "au");
        if (sql)
            sets.push_back(ctx.columns[ctx.actUsua].name + QStringLiteral(" = :au"));
    }
    if (ctx.actHora >= 0) {
        st.add(ctx.now, "ah");
        if (sql)
            sets.push_back(ctx.columns[ctx.actHora].name + QStringLiteral(" = :ah"));
    }
    if (sql)
        *sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(ctx.table, sets.join(QStringLiteral(", ")), where) +
               checks;
    return std::nullopt;
}

// The audit values a write stamps, as they are sent back.
void stampAssigned(const Context& ctx, AssignedValues& assigned) {
    if (ctx.actUsua >= 0)
        assigned.values.push_back({ctx.columns[ctx.actUsua].name, ctx.session.userCode});
    if (ctx.actHora >= 0)
        assigned.values.push_back({ctx.columns[ctx.actHora].name, ctx.now});
}

std::optional<ApplyError> applyModify(Context& ctx, const DeltaRecord& rec, AssignedValues& assigned) {
    ShapedStatement st;
    QVector<int> changed;
    if (const auto missing = modifyStatement(ctx, rec, st, changed, nullptr))
        return recordError(code::kRecordRejected, messages::keyMissing().arg(*missing));
    if (changed.isEmpty())
        return std::nullopt; // nothing changed: nothing to write
    stampAssigned(ctx, assigned);
    const SqlOutcome out = runShaped(ctx, st, [&](ShapedStatement& full, QString& sql) {
        QVector<int> same;
        (void)modifyStatement(ctx, rec, full, same, &sql);
    });
    if (!out.ok)
        return recordError(code::kRecordRejected, messages::recordRejected().arg(reasonOf(out.error)),
                           out.error);
    if (out.rowsAffected == 0) {
        QVariantMap keyParams;
        QString missing;
        const auto where = keyCondition(ctx, rec, keyParams, &missing);
        return diagnose(ctx, rec, where.value_or(QString()), keyParams, changed);
    }
    return std::nullopt;
}

// The DELETE of a record: "DELETE FROM t WHERE keys AND companies AND own rows AND originals": the
// originals it carries must still hold, as in a modify: a row changed meanwhile is not deleted.
// checked: the fields whose originals it compares.
std::optional<QString> deleteStatement(const Context& ctx, const DeltaRecord& rec, ShapedStatement& st,
                                       QVector<int>& checked, QString* sql) {
    checked.clear();
    st.shape.append('D');
    st.mark(ctx.table);
    QString where;
    if (auto missing = shapeKeyCondition(ctx, rec, st, sql ? &where : nullptr))
        return missing;
    QString checks;
    const qsizetype fields = std::min(ctx.delta.fields.size(), rec.oldValues.size());
    for (int f = 0; f < fields; ++f) {
        const int col = ctx.fieldColumn[f];
        const QVariant& old = rec.oldValues[f];
        if (col < 0 || !old.isValid() || !ctx.inWhere(f) || ctx.keyColumns.contains(col) || ctx.isAudit(col))
            continue;
        checked.push_back(f);
        st.mark(f);
        st.mark(col);
        shapeOriginalCheck(ctx, f, old, st, sql ? &checks : nullptr);
    }
    if (sql)
        *sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(ctx.table, where) + checks;
    return std::nullopt;
}

std::optional<ApplyError> applyDelete(Context& ctx, const DeltaRecord& rec) {
    ShapedStatement st;
    QVector<int> checked;
    if (const auto missing = deleteStatement(ctx, rec, st, checked, nullptr))
        return recordError(code::kRecordRejected, messages::keyMissing().arg(*missing));
    const SqlOutcome out = runShaped(ctx, st, [&](ShapedStatement& full, QString& sql) {
        QVector<int> same;
        (void)deleteStatement(ctx, rec, full, same, &sql);
    });
    if (!out.ok)
        return recordError(code::kRecordRejected, messages::recordRejected().arg(reasonOf(out.error)),
                           out.error);
    if (out.rowsAffected != 0 && ctx.provider.cascadeDeletes.isEmpty())
        return std::nullopt;
    // the keys by name: for the diagnosis of a row not deleted, and for the dependent tables
    QVariantMap keyParams;
    QString missing;
    const auto where = keyCondition(ctx, rec, keyParams, &missing);
    if (out.rowsAffected == 0)
        return diagnose(ctx, rec, where.value_or(QString()), keyParams, checked);
    // rows of the dependent tables that share the deleted row's key go in the same transaction
    for (const QString& table : ctx.provider.cascadeDeletes) {
        QStringList parts;
        for (int k = 0; k < ctx.keyColumns.size(); ++k)
            parts.push_back(QStringLiteral("%1 = :k%2").arg(ctx.columns[ctx.keyColumns[k]].name).arg(k));
        QVariantMap dependentParams;
        for (int k = 0; k < ctx.keyColumns.size(); ++k)
            dependentParams.insert(QStringLiteral("k%1").arg(k),
                                   keyParams.value(QStringLiteral("k%1").arg(k)));
        const SqlOutcome dependent = run(
            ctx, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, parts.join(QStringLiteral(" AND "))),
            dependentParams);
        if (!dependent.ok)
            return recordError(code::kRecordRejected,
                               messages::recordRejected().arg(reasonOf(dependent.error)), dependent.error);
    }
    return std::nullopt;
}

// --- checks that refuse the whole apply before anything is written -------------------------------

[[noreturn]] void refuse(const char* errorCode, const QString& message) {
    throw ServerError(c(errorCode), message);
}

// The session's rights string allows every record's kind.
void checkRights(const Context& ctx) {
    // the rights string of a session seldom changes: its flags are read again only when it does
    thread_local QString lastRights;
    thread_local RightsString::Flags lastFlags = RightsString::effectiveFlags(QString());
    if (ctx.session.rights.isNull() || ctx.session.rights != lastRights) {
        lastFlags = RightsString::effectiveFlags(ctx.session.rights);
        lastRights = ctx.session.rights;
    }
    const RightsString::Flags flags = lastFlags;
    if (ctx.provider.temporal) {
        // its tables are logs: a row is added after a change the user was allowed to make
        for (const DeltaRecord& rec : ctx.delta.records) {
            if (rec.kind != UpdateKind::Insert)
                refuse(code::kRights, messages::temporalInsertOnly().arg(ctx.table));
        }
        if (!ctx.delta.records.isEmpty() && !flags.has(RightsString::Edit) &&
            !flags.has(RightsString::Insert) && !flags.has(RightsString::Delete))
            refuse(code::kRights, messages::noInsertRight());
        return;
    }
    if (!ctx.provider.programRights)
        return;
    for (const DeltaRecord& rec : ctx.delta.records) {
        switch (rec.kind) {
        case UpdateKind::Insert:
            if (!flags.has(RightsString::Insert))
                refuse(code::kRights, messages::noInsertRight());
            break;
        case UpdateKind::Modify:
            if (!flags.has(RightsString::Edit))
                refuse(code::kRights, messages::noEditRight());
            break;
        case UpdateKind::Delete:
            if (!flags.has(RightsString::Delete))
                refuse(code::kRights, messages::noDeleteRight());
            break;
        }
    }
}

// A value bound to an integer column is an integer of the column's range: a double is taken only
// when it is whole and in range (and becomes an integer), anything numeric else refuses the apply.
bool normaliseInteger(QVariant& value, platform::FieldType type) {
    if (!value.isValid() || platform::isNullValue(value))
        return true;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
    if (type == platform::FieldType::SmallInt) {
        min = std::numeric_limits<qint16>::min();
        max = std::numeric_limits<qint16>::max();
    } else if (type == platform::FieldType::Integer) {
        min = std::numeric_limits<qint32>::min();
        max = std::numeric_limits<qint32>::max();
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const auto n = platform::WireInteger::fromDouble(value.toDouble(), min, max);
        if (!n)
            return false;
        value = type == platform::FieldType::LargeInt ? QVariant(qlonglong(*n)) : QVariant(int(*n));
        return true;
    }
    case QMetaType::Int: {
        const int n = value.toInt(); // as it stands: no conversion
        return n >= min && n <= max;
    }
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar: {
        const qint64 n = value.toLongLong();
        return n >= min && n <= max;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return value.toULongLong() <= quint64(max);
    default:
        return true; // text, Booleans: the database converts or refuses them
    }
}

// Only a value that changes (a whole double become an integer) is written back, so the records'
// values are copied only then.
void checkIntegers(const Context& ctx, QVector<DeltaRecord>& records) {
    for (int f = 0; f < ctx.delta.fields.size(); ++f) {
        const int col = ctx.fieldColumn[f];
        if (col < 0)
            continue;
        const platform::FieldType type = ctx.columns[col].type;
        if (type != platform::FieldType::SmallInt && type != platform::FieldType::Integer &&
            type != platform::FieldType::LargeInt)
            continue;
        for (qsizetype r = 0; r < records.size(); ++r) {
            const DeltaRecord& rec = std::as_const(records)[r];
            for (const bool isNew : {false, true}) {
                const QVector<QVariant>& values = isNew ? rec.newValues : rec.oldValues;
                if (f >= values.size())
                    continue;
                QVariant value = values[f];
                const int before = value.metaType().id();
                if (!normaliseInteger(value, type))
                    refuse(code::kBadRequest, messages::notAnInteger().arg(ctx.columns[col].name));
                if (value.metaType().id() != before)
                    (isNew ? records[r].newValues : records[r].oldValues)[f] = std::move(value);
            }
        }
    }
}

// UPDATE and DELETE find the row by the keys' originals; an UPDATE checks the originals of what it
// changes. A record without them would be written blind, so the apply is refused.
void checkOriginals(const Context& ctx) {
    for (const DeltaRecord& rec : ctx.delta.records) {
        if (rec.kind == UpdateKind::Insert)
            continue;
        if (ctx.keyFields.isEmpty()) // nothing would find the row: the statement would hit every one
            refuse(code::kBadRequest, messages::keyMissing().arg(ctx.table));
        for (int k = 0; k < ctx.keyFields.size(); ++k) {
            const QVariant old = at(rec.oldValues, ctx.keyFields[k]);
            if (!old.isValid() || platform::isNullValue(old))
                refuse(code::kBadRequest,
                       messages::originalMissing().arg(ctx.columns[ctx.keyColumns[k]].name));
        }
        if (rec.kind != UpdateKind::Modify)
            continue;
        for (int f = 0; f < ctx.delta.fields.size(); ++f) {
            const int col = ctx.fieldColumn[f];
            if (col < 0 || !at(rec.newValues, f).isValid() || !ctx.inUpdate(f) || ctx.isAudit(col))
                continue; // not written by the UPDATE
            if (!at(rec.oldValues, f).isValid())
                refuse(code::kBadRequest, messages::originalMissing().arg(ctx.columns[col].name));
        }
    }
}

// Every company a record names (old and new values) is one of the session's companies.
void checkCompanies(const Context& ctx) {
    if (ctx.companyColumn < 0 || ctx.companyField < 0)
        return;
    auto allowed = [&](const QVariant& value) {
        // a row of no company: UPDATE and DELETE also carry companyCondition
        return !value.isValid() || platform::isNullValue(value) || sessionCompany(ctx, value).has_value();
    };
    for (const DeltaRecord& rec : ctx.delta.records) {
        const QVariant oldCompany =
            rec.kind == UpdateKind::Insert ? QVariant() : at(rec.oldValues, ctx.companyField);
        const QVariant newCompany =
            rec.kind == UpdateKind::Delete ? QVariant() : at(rec.newValues, ctx.companyField);
        if (!allowed(oldCompany))
            refuse(code::kRights, messages::companyRefused().arg(oldCompany.toString()));
        if (!allowed(newCompany))
            refuse(code::kRights, messages::companyRefused().arg(newCompany.toString()));
    }
}

const QString& Context::companyCondition() const {
    if (companyList)
        return *companyList;
    QString& condition = companyList.emplace();
    if (companyColumn < 0)
        return condition;
    QStringList list;
    for (int company : session.companies)
        list.push_back(QString::number(company)); // integers of the session: nothing from the request
    condition =
        list.isEmpty()
            ? QStringLiteral("1 = 0")
            : QStringLiteral("%1 IN (%2)").arg(columns[companyColumn].name, list.join(QLatin1Char(',')));
    return condition;
}

// True when the record is written by one statement: then it needs no transaction of its own, since
// the engine applies one statement whole or not at all (one database round trip on PostgreSQL).
// A numbered insert reads the group's maximum under a lock and a cascading delete writes several
// tables: those take a transaction.
bool oneStatement(const Context& ctx, const DeltaRecord& rec) {
    switch (rec.kind) {
    case UpdateKind::Modify:
        return true;
    case UpdateKind::Delete:
        return ctx.provider.cascadeDeletes.isEmpty();
    case UpdateKind::Insert:
        return std::none_of(ctx.provider.numbering.cbegin(), ctx.provider.numbering.cend(),
                            [&ctx](const ServerNumbering& n) { return ctx.columnIndex(n.column) >= 0; });
    }
    return false;
}

// The local time to the second: converted to local time once a second per thread, since the
// applies of one second all stamp the same.
QDateTime nowToTheSecond() {
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QDateTime local;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        local = QDateTime::fromSecsSinceEpoch(now);
        second = now;
    }
    return local;
}

void simple(Context& ctx, const QString& sql) {
    const SqlOutcome out = run(ctx, sql, {});
    if (!out.ok)
        throw ServerError(c(code::kDatabase), messages::databaseError().arg(ctx.provider.name), out.error);
}

} // namespace

QString ApplyService::targetTable(const ProviderDef& provider, const QString& commandText,
                                  const QString& deltaTable) {
    QString table;
    if (provider.temporal) {
        table = StatementCheck::singleTable(commandText);
        if (table.isEmpty())
            throw ServerError(c(code::kStatement), messages::temporalTable());
        if (StatementCheck::isServerManagedTable(table))
            throw ServerError(c(code::kStatement), messages::serverOnlyTable());
        if (!provider.appendTables.contains(table, Qt::CaseInsensitive))
            throw ServerError(c(code::kRights), messages::temporalTableRefused().arg(table));
    } else {
        // kept as it stands (shared) when the provider names it in upper case already
        table = provider.mainTable.isUpper() ? provider.mainTable : provider.mainTable.toUpper();
        if (table.isEmpty())
            throw ServerError(c(code::kStatement), messages::readOnlyProvider().arg(provider.name));
    }
    const QString named = deltaTable.trimmed();
    if (deltaTable != table && !named.isEmpty() && named.compare(table, Qt::CaseInsensitive) != 0)
        throw ServerError(c(code::kStatement), messages::wrongTable().arg(provider.name, table));
    return table;
}

ApplyResult ApplyService::apply(Session& session, Database& db, const ProviderDef& provider,
                                const QString& commandText, const Delta& delta, int maxErrors,
                                const RecordHook& afterRecord) {
    if (provider.requiresLogin && !session.authenticated)
        throw ServerError(c(code::kRights), messages::notLoggedIn());
    if (maxErrors < -1)
        throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("maxErrors")));
    // integer values are normalised in a copy of the delta (shared with it until one value changes)
    Delta checked = delta;
    const QString table = targetTable(provider, commandText, delta.tableName);
    Database::TableColumns catalogued = db.tableColumns(table);
    Context ctx{session, db, provider, checked, table, std::move(catalogued.columns), {}, {}, {}, -1,
                -1,      -1, -1,       {},      {},    std::move(catalogued.indexes)};
    if (ctx.columns.isEmpty())
        throw ServerError(c(code::kDatabase), messages::databaseError().arg(provider.name),
                          QStringLiteral("la tabla %1 no existe").arg(ctx.table));
    // catalogue names are lower case (byName)
    // the table's own names are the only ones pasted into statements
    ctx.fieldColumn.reserve(delta.fields.size());
    for (const platform::FieldDef& f : delta.fields) {
        const int col = ctx.columnIndex(f.name);
        // one field per column: a second one would be written unchecked
        if (col >= 0 && ctx.fieldColumn.contains(col))
            throw ServerError(c(code::kBadRequest), messages::badField().arg(f.name));
        ctx.fieldColumn.push_back(col);
    }
    for (const DeltaRecord& rec : delta.records) {
        if (rec.oldValues.size() > delta.fields.size() || rec.newValues.size() > delta.fields.size())
            throw ServerError(c(code::kBadRequest),
                              messages::badField().arg(QStringLiteral("delta.records")));
    }
    QStringList keys = provider.keyFields;
    if (keys.isEmpty()) {
        QVector<QPair<int, QString>> pk;
        for (const ColumnInfo& col : ctx.columns) {
            if (col.keyPosition > 0)
                pk.push_back({col.keyPosition, col.name});
        }
        std::sort(pk.begin(), pk.end());
        for (const auto& [pos, name] : pk)
            keys.push_back(name);
    }
    if (keys.isEmpty())
        keys = delta.keyFields;
    for (const QString& key : keys) {
        const int col = ctx.columnIndex(key);
        const int field = col < 0 ? -1 : ctx.fieldOfColumn(col);
        if (field < 0)
            throw ServerError(c(code::kBadRequest), messages::keyMissing().arg(key));
        ctx.keyColumns.push_back(col);
        ctx.keyFields.push_back(field);
    }
    ctx.actUsua = ctx.columnIndex(QStringLiteral("act_usua"));
    ctx.actHora = ctx.columnIndex(QStringLiteral("act_hora"));
    ctx.companyColumn = ctx.columnIndex(provider.companyColumn);
    ctx.companyField = ctx.companyColumn < 0 ? -1 : ctx.fieldOfColumn(ctx.companyColumn);

    // refuse first: nothing is written when one record may not be
    checkRights(ctx);
    checkIntegers(ctx, checked.records);
    checkOriginals(ctx);
    checkCompanies(ctx);

    // one record written by one statement runs in autocommit (the hook then follows its commit)
    const bool autocommit = checked.records.size() == 1 && oneStatement(ctx, checked.records.constFirst());
    QString lastBusy;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ApplyResult result;
        if (ctx.actHora >= 0) {
            ctx.now = nowToTheSecond();
        }
        const SqlOutcome begun = autocommit ? SqlOutcome::done() : db.begin();
        if (!begun.ok) {
            if (!begun.busy)
                throw ServerError(c(code::kDatabase), messages::databaseError().arg(provider.name),
                                  begun.error);
            lastBusy = begun.error;
            QThread::msleep(20 * (attempt + 1));
            continue;
        }
        try {
            bool tooMany = false;
            // one record needs no savepoint: when it fails, rolling back the transaction undoes the same
            const bool savepoints = checked.records.size() > 1;
            bool anyWritten = false;
            for (int r = 0; r < checked.records.size() && !tooMany; ++r) {
                const DeltaRecord& rec = std::as_const(checked.records)[r];
                if (savepoints)
                    simple(ctx, QStringLiteral("SAVEPOINT ptolvex_record"));
                AssignedValues assigned;
                assigned.recordIndex = r;
                std::optional<ApplyError> error;
                switch (rec.kind) {
                case UpdateKind::Insert:
                    error = applyInsert(ctx, rec, assigned);
                    break;
                case UpdateKind::Modify:
                    error = applyModify(ctx, rec, assigned);
                    break;
                case UpdateKind::Delete:
                    error = applyDelete(ctx, rec);
                    break;
                }
                if (error) {
                    if (savepoints)
                        simple(ctx, QStringLiteral("ROLLBACK TO SAVEPOINT ptolvex_record"));
                    error->recordIndex = r;
                    result.errors.push_back(*error);
                    tooMany = maxErrors >= 0 && result.errors.size() > maxErrors;
                } else {
                    anyWritten = true;
                    if (savepoints)
                        simple(ctx, QStringLiteral("RELEASE SAVEPOINT ptolvex_record"));
                    if (!assigned.values.isEmpty())
                        result.assigned.push_back(assigned);
                }
                if (afterRecord)
                    afterRecord(r);
            }
            result.errorCount = int(result.errors.size());
            if (tooMany || !anyWritten) {
                db.rollback(); // in autocommit nothing was written: the one statement failed
                result.assigned.clear();
                return result;
            }
            if (autocommit)
                return result;
            const SqlOutcome committed = db.commit();
            if (!committed.ok) {
                if (committed.busy)
                    throw RetryApply{committed.error};
                db.rollback();
                throw ServerError(c(code::kDatabase), messages::databaseError().arg(provider.name),
                                  committed.error);
            }
            return result;
        } catch (const RetryApply& retry) {
            db.rollback();
            lastBusy = retry.detail;
            QThread::msleep(20 * (attempt + 1));
        } catch (...) {
            db.rollback();
            throw;
        }
    }
    throw ServerError(c(code::kDatabase), messages::busy(), lastBusy);
}

} // namespace appserver
