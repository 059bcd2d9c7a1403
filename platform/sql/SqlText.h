// The one reader of SQL text client and server share: a tokenizer that knows the comments and every quoted
// form of SQLite and PostgreSQL, for the features that need the text itself (placeholder names,
// the DELETE-without-FROM mending, the table a simple read names).
//
// Rules of use: nothing here decides whether a statement is safe; the engines do (SQLite's
// authorizer, PostgreSQL's roles, read-only transactions and row security). Unterminated strings
// or comments run to the end of the text. Words are compared without letter case.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {

class SqlText {
public:
    enum class Kind {
        Word,       //!< keyword or bare name (letters, digits, '_', '$')
        QuotedName, //!< "..", U&"..", [..], `..`
        String,     //!< '..', E'..', U&'..', X'..', $tag$..$tag$
        Number,
        Placeholder, //!< :name (text holds the name) or '?' (empty text)
        Symbol,      //!< any other character (';', '(', ...); "::" is one symbol
        Comment      //!< -- .. or /* .. */ (nested on PostgreSQL's terms)
    };
    struct Token {
        Kind kind;
        int start; //!< offset in the text
        int length;
        QString text; //!< a Word in upper case; a QuotedName unquoted; a Placeholder's name
    };

    //! Every token of sql, comments included.
    static QVector<Token> tokens(const QString& sql);
    //! Names of the ":name" placeholders in order of first use (each once, any letter case).
    static QStringList placeholderNames(const QString& sql);
    //! sql with every ":name" placeholder replaced by "$n" (n from 1, by order of first use).
    static QString numberedPlaceholders(const QString& sql);
    //! A DELETE written without FROM ("DELETE NM_INCAP WHERE ...") gets its FROM; other text is
    //! answered unchanged.
    static QString withDeleteFrom(const QString& sql);
    //! How many statements the text holds (';'-separated runs with any token but comments).
    static int statementCount(const QString& sql);
    //! The one table (upper case) a plain "SELECT .. FROM table [alias] [WHERE|GROUP|ORDER ..]"
    //! names, or empty for a join, a subquery, several tables or anything else.
    static QString singleTable(const QString& sql);
};

} // namespace platform
