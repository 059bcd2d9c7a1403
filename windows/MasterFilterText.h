// The statements of the master form's two filters, as text: a saved query file applied to the master
// statement, and the audit-date range.
//
// Rules of use: these functions keep no state. The base is the master statement as the last company
// change left it (gStSqlBase); the company condition is always part of the result: a saved filter
// opens its WHERE text with it (also when the file holds no condition), the audit-date filter binds it
// as :P_COD_EMPR. A stored value enters only as ExamplePredicate reads it (the query-by-example
// form's rules: numbers, dates for the engine, quoted texts); a value that does not read raises
// platform::Exception with the user's message, before anything is run.
#pragma once

#include "controls/qbe/SqlLiteral.h"
#include "platform/data/FieldType.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class MasterFilterText {
public:
    MasterFilterText() = delete;

    //! The head of the base B for the WHERE text T: B up to its WHERE when the company condition comes
    //! first (T keeps its WHERE), or B up to the company condition (every WHERE of T is dropped, T
    //! continues B's WHERE part); B whole when it has no WHERE.
    static QString splitBase(const QString& B, const QString& companyCode, const QString& alias, QString& T);

    //! The field type of a column name; nothing when the master dataset has no such field.
    using FieldTypeOf = std::function<std::optional<platform::FieldType>(const QString& column)>;
    //! What the saved filter is written for.
    struct Session {
        QString companyCode;    //!< the current company (decimal)
        QString alias;          //!< the master table's alias, or empty
        bool upperCase = false; //!< the query-by-example button's SQLUpperCase
        controls::SqlEngine engine = controls::SqlEngine::Generic;
        QString dateFormat; //!< the session's short date format
    };
    //! The WHERE text of a file's SQL pairs (column, stored value): "Where cod_empr = 5 and (..) ...".
    //! Raises for a column the dataset lacks (platform's field error) or a value that does not read.
    static QString savedFilterWhere(const QList<QPair<QString, QString>>& pairs, const FieldTypeOf& typeOf,
                                    const Session& session);
    //! The ORDER BY text of a file's ORDER values ("NUM_DIAS - DESC" -> "ORDER BY NUM_DIAS DESC");
    //! values that name no column or direction are left out; empty when none is left.
    static QString savedFilterOrder(const QStringList& values);

    //! The audit-date WHERE text (parameters :P_COD_EMPR, :P_FEC_INIC, :P_FEC_FINA).
    static QString auditWhere(const QString& alias);
    //! The audit-date ORDER BY text.
    static QString auditOrder(const QString& alias);
};
