// The condition of one field that a query-by-example expression stands for: the typed text read as a
// small grammar (comparisons, IS [NOT] NULL, [NOT] IN (...), [NOT] BETWEEN ... AND ..., LIKE, joined by
// OR / AND) and written back as one parenthesised term of that field alone.
//
// Rules of use: a numeric field takes only numbers, a date field only dates (written as the session's
// engine stores them), every text value is quoted (SqlLiteral::quoted). A free expression EXPR(...)
// is kept only when its parentheses and quotes close inside it and it holds no statement separator,
// comment or statement keyword, so the term can never reach past its own parentheses. Whatever does
// not read so gives an error (the Spanish text for the user) and no term.
#pragma once

#include "controls/qbe/SqlLiteral.h"

#include <QString>

#include <optional>

namespace controls {

//! One field's term: "(F=3)" or empty, and the Spanish error when the text could not be read.
struct ExampleTerm {
    QString term;  //!< the parenthesised condition; empty when the text yields none
    QString error; //!< the user's message when the text is refused; empty otherwise
};

class ExamplePredicate {
public:
    ExamplePredicate() = delete;

    //! What one typed expression is read against.
    struct Input {
        QString column;    //!< the column as written into the statement (NAME or ALIAS.NAME)
        QString label;     //!< the field's label, named in the messages
        QChar type = u'S'; //!< "S" text, "M" memo, "D" date, "I" number or anything else, "C" a code
                           //!< (a number as such, anything else quoted)
        QString text;      //!< the expression as typed
        SqlEngine engine = SqlEngine::Generic;
        QString dateFormat; //!< the session's short date format ("dd/mm/yyyy")
    };

    //! The term the query-by-example form writes for a typed expression (after its own skips: empty
    //! rows, date placeholders, unfilled date masks).
    static ExampleTerm formTerm(const Input& in);
    //! The term the master form's saved filters write for a stored expression.
    static ExampleTerm filterTerm(const Input& in);
    //! The typed text read as comparisons of columnSql (the column, or UPPER(column)).
    static ExampleTerm comparisons(const QString& columnSql, const Input& in);
    //! EXPR(...) as its parenthesised inside, when it is self-contained; nothing otherwise.
    static std::optional<QString> freeExpression(const QString& text);
    //! True when text names EXPR and a statement keyword (SELECT, INSERT, DELETE, UPDATE, CREATE,
    //! ALTER, MODIFY, DROP): such a free expression is dropped without a message.
    static bool isDroppedExpression(const QString& text);
};

} // namespace controls
