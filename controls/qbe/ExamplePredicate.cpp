/*
 * Turns the text typed for one column into one parenthesised SQL condition, or into an error
 * message without a condition. formTerm and filterTerm choose the route: a self-contained
 * EXPR(...) passes through freeExpression, a plain text becomes a LIKE or an equality, and the
 * rest goes to comparisons. There tokenize splits the text and ComparisonReader walks the tokens
 * once from left to right, writing its own keywords and sending values through SqlLiteral. A
 * failure at one token ends the whole reading, so a half-built condition does not get out.
 */
#include "controls/qbe/ExamplePredicate.h"

#include "controls/Messages.h"

#include <QList>
#include <QRegularExpression>

namespace controls {

namespace {

// Keywords have no kind of their own: OR, NULL or BETWEEN arrive as a Word and get their meaning
// from their position in ComparisonReader.
struct Token {
    enum Kind { Word, String, Operator, Open, Close, Comma } kind;
    QString text; // a String's text without its quotes, '' read as one quote
};

// A word is whatever the separators leave over, so "-3.5", "12/05/2020", "ALIAS.NAME" and "AB%"
// each stay in one piece.
bool isWordChar(QChar c) {
    return !c.isSpace() && c != u'\'' && c != u'(' && c != u')' && c != u',' && c != u'=' && c != u'<' &&
           c != u'>' && c != u'!';
}

// Splits text into tokens; nothing when a quote is left open or a character cannot start a token.
std::optional<QList<Token>> tokenize(const QString& text) {
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == u'\'') {
                    // A doubled quote is one quote of the text and does not end it: 'O''HARA'
                    // gives the value O'HARA. It must be tested before the closing quote, or the
                    // value would end at O.
                    if (i + 1 < n && text.at(i + 1) == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                return std::nullopt;
            tokens.append({Token::String, value});
        } else if (c == u'(') {
            tokens.append({Token::Open, QStringLiteral("(")});
            ++i;
        } else if (c == u')') {
            tokens.append({Token::Close, QStringLiteral(")")});
            ++i;
        } else if (c == u',') {
            tokens.append({Token::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            // A second character is taken only where it continues the operator: "<=" and "<>" are
            // one token, while "><" becomes two and is refused later because no value follows the
            // first.
            QString op(c);
            ++i;
            if (i < n && (text.at(i) == u'=' || (c == u'<' && text.at(i) == u'>')))
                op += text.at(i++);
            if (op == QLatin1String("!"))
                return std::nullopt;
            // Both spellings of "not equal" become "<>", so the reader can write an operator's
            // text into the SQL as it stands.
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            tokens.append({Token::Operator, op});
        } else {
            QString word;
            while (i < n && isWordChar(text.at(i)))
                word += text.at(i++);
            tokens.append({Token::Word, word});
        }
    }
    return tokens;
}

// Reads the comparisons of one column; the first failure stops it with the user's message.
class ComparisonReader {
public:
    ComparisonReader(const QList<Token>& tokens, const QString& columnSql, const ExamplePredicate::Input& in)
        : tokens_(tokens), column_(columnSql), in_(in) {}

    // Alternates clause and connector until the tokens run out. The connectors keep their typed
    // order without added grouping, so SQL's own precedence of AND over OR applies: ">3 and <10 or
    // 20" on a numeric F gives "(F > 3 and F < 10 or F=20)". The outer parentheses keep an OR from
    // reaching the conditions joined to this term.
    ExampleTerm read() {
        QString text;
        while (true) {
            const std::optional<QString> clause = readClause();
            if (!clause)
                return {{}, error_};
            text += *clause;
            if (atEnd())
                break;
            if (isKeyword(QStringLiteral("OR")))
                text += QStringLiteral(" or ");
            else if (isKeyword(QStringLiteral("AND")))
                text += QStringLiteral(" and ");
            else
                return {{}, invalid()};
            ++pos_;
            // A connector needs a clause after it, so "3 or" is refused here.
            if (atEnd())
                return {{}, invalid()};
        }
        return {u'(' + text + u')', {}};
    }

private:
    bool atEnd() const { return pos_ >= tokens_.size(); }
    // Null past the end, so callers test the pointer before the kind. The list is not changed
    // while reading, which keeps the pointer valid after pos_ moves on.
    const Token* peek(int ahead = 0) const {
        return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
    }
    // Matches unquoted words only: a quoted 'null' is a String token and stays a value.
    bool isKeyword(const QString& word, int ahead = 0) const {
        const Token* t = peek(ahead);
        return t && t->kind == Token::Word && t->text.compare(word, Qt::CaseInsensitive) == 0;
    }
    QString invalid() const { return msg::qbeInvalidExpression(in_.label, in_.text); }

    // The field's own name written in front of its comparison ("NUM_DIAS = 5 or NUM_DIAS = 6").
    bool isOwnColumn(const Token& t) const {
        if (t.kind != Token::Word)
            return false;
        // For ALIAS.NAME this is the part after the last dot. Without a dot lastIndexOf gives -1,
        // and mid(0) is the whole name.
        const QString bare = in_.column.mid(in_.column.lastIndexOf(u'.') + 1);
        return t.text.compare(in_.column, Qt::CaseInsensitive) == 0 ||
               t.text.compare(bare, Qt::CaseInsensitive) == 0;
    }

    // Stores the message and returns the empty result in one step; read() later hands error_ to
    // the caller.
    std::optional<QString> fail(const QString& message) {
        error_ = message;
        return std::nullopt;
    }

    // Consumes one token and returns it as SQL for the column's type. One value is one token, so
    // an unquoted JUAN PEREZ is refused: after JUAN, read() finds PEREZ where it wants OR or AND.
    // Quotes are accepted for numbers and dates too, as the same conversion is applied to both
    // kinds of token.
    std::optional<QString> value() {
        const Token* t = peek();
        if (!t || (t->kind != Token::Word && t->kind != Token::String))
            return fail(invalid());
        ++pos_;
        if (in_.type == u'I') {
            const std::optional<QString> number = SqlLiteral::number(t->text);
            if (!number)
                return fail(msg::qbeNotANumber(in_.label, t->text));
            return number;
        }
        if (in_.type == u'D') {
            const std::optional<QDate> date = SqlLiteral::parseDate(t->text, in_.dateFormat);
            if (!date)
                return fail(msg::qbeNotADate(in_.label, t->text,
                                             in_.dateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy")
                                                                      : in_.dateFormat));
            return SqlLiteral::date(*date, in_.engine);
        }
        // A code that reads as a number is written bare and anything else falls through to the
        // quoted form, so 12 stays 12 and A12 becomes 'A12'.
        if (in_.type == u'C') {
            if (const std::optional<QString> number = SqlLiteral::number(t->text))
                return number;
        }
        return SqlLiteral::quoted(t->text);
    }

    // Reads one clause and leaves pos_ on the token after it, which must be a connector or the
    // end. The order of the tests matters: the bare value comes last, since it would accept a
    // keyword such as IN as a word.
    std::optional<QString> readClause() {
        // The column's own name is skipped only when an operator or a clause keyword follows.
        // Standing alone, the same word is a value to compare with.
        if (const Token* t = peek();
            t && isOwnColumn(*t) && peek(1) &&
            (peek(1)->kind == Token::Operator || isKeyword(QStringLiteral("IS"), 1) ||
             isKeyword(QStringLiteral("IN"), 1) || isKeyword(QStringLiteral("NOT"), 1) ||
             isKeyword(QStringLiteral("BETWEEN"), 1) || isKeyword(QStringLiteral("LIKE"), 1)))
            ++pos_;
        const Token* t = peek();
        if (!t)
            return fail(invalid());
        if (t->kind == Token::Operator) {
            const QString op = t->text;
            ++pos_;
            const std::optional<QString> v = value();
            if (!v)
                return std::nullopt;
            return column_ + u' ' + op + u' ' + *v;
        }
        if (isKeyword(QStringLiteral("IS"))) {
            ++pos_;
            QString text = column_ + QStringLiteral(" IS ");
            if (isKeyword(QStringLiteral("NOT"))) {
                ++pos_;
                text += QStringLiteral("NOT ");
            }
            if (!isKeyword(QStringLiteral("NULL")))
                return fail(invalid());
            ++pos_;
            return text + QStringLiteral("NULL");
        }
        // From here NOT can only introduce IN, BETWEEN or LIKE; "not 5" is refused once none of
        // them has matched.
        QString negation;
        if (isKeyword(QStringLiteral("NOT"))) {
            ++pos_;
            negation = QStringLiteral("not ");
        }
        if (isKeyword(QStringLiteral("IN")))
            return inList(negation);
        if (isKeyword(QStringLiteral("BETWEEN")))
            return between(negation);
        // LIKE is a keyword only for columns compared as text. In an "I", "D" or "C" column the
        // word falls through and is read as a value or, after NOT, refused.
        if (isKeyword(QStringLiteral("LIKE")) && in_.type != u'I' && in_.type != u'D' && in_.type != u'C') {
            ++pos_;
            const std::optional<QString> v = value();
            if (!v)
                return std::nullopt;
            return column_ + u' ' + negation + QStringLiteral("like ") + *v;
        }
        if (!negation.isEmpty())
            return fail(invalid());
        const std::optional<QString> v = value();
        if (!v)
            return std::nullopt;
        // A bare value is an equality: numbers as "F=3", dates and texts as "F = '...'".
        return in_.type == u'I' || in_.type == u'C' ? column_ + u'=' + *v
                                                    : column_ + QStringLiteral(" = ") + *v;
    }

    // Entered with pos_ on IN. Each round takes a value and then wants a comma or the closing
    // parenthesis, so "in ()" and "in (1,)" fail in value() and "in (1 2)" fails at the end of the
    // loop. "not in (1, 2)" gives "F not in (1,2)".
    std::optional<QString> inList(const QString& negation) {
        ++pos_;
        if (!peek() || peek()->kind != Token::Open)
            return fail(invalid());
        ++pos_;
        QStringList values;
        while (true) {
            const std::optional<QString> v = value();
            if (!v)
                return std::nullopt;
            values.append(*v);
            const Token* t = peek();
            if (t && t->kind == Token::Comma) {
                ++pos_;
                continue;
            }
            if (t && t->kind == Token::Close) {
                ++pos_;
                break;
            }
            return fail(invalid());
        }
        return column_ + u' ' + negation + QStringLiteral("in (") + values.join(u',') + u')';
    }

    // Entered with pos_ on BETWEEN. The AND between the bounds is consumed here, so read() does
    // not take it for a connector: "between 1 and 5 or 9" gives "(F between 1 and 5 or F=9)". The
    // order of the bounds is not checked.
    std::optional<QString> between(const QString& negation) {
        ++pos_;
        const std::optional<QString> low = value();
        if (!low)
            return std::nullopt;
        if (!isKeyword(QStringLiteral("AND")))
            return fail(invalid());
        ++pos_;
        const std::optional<QString> high = value();
        if (!high)
            return std::nullopt;
        return column_ + u' ' + negation + QStringLiteral("between ") + *low + QStringLiteral(" and ") +
               *high;
    }

    // Held by reference: the tokens, the column text and the input must outlive the reader.
    // comparisons() meets this by building the reader and calling read() in one expression.
    const QList<Token>& tokens_;
    const QString& column_;
    const ExamplePredicate::Input& in_;
    // Index of the next unread token; it only moves forward.
    qsizetype pos_ = 0;
    QString error_;
};

} // namespace

// Both tests are substring searches in any letter case, so a keyword inside a longer name counts
// as well: EXPR(LAST_UPDATE = 1) is dropped.
bool ExamplePredicate::isDroppedExpression(const QString& text) {
    const QString upper = text.toUpper();
    if (!upper.contains(QLatin1String("EXPR")))
        return false;
    static const char* const keywords[] = {"SELECT", "INSERT", "DELETE", "UPDATE",
                                           "CREATE", "ALTER",  "MODIFY", "DROP"};
    for (const char* keyword : keywords) {
        if (upper.contains(QLatin1String(keyword)))
            return true;
    }
    return false;
}

// Returns the inside with its outer parentheses: "Expr (A = 1 or B = 2)" gives "(A = 1 or B = 2)".
// An empty result covers text of another shape as well as a refused one; the callers turn it into
// the message.
std::optional<QString> ExamplePredicate::freeExpression(const QString& text) {
    static const QRegularExpression expr(QStringLiteral("^expr\\s*(\\(.*\\))$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = expr.match(text.trimmed());
    // formTerm has already dropped keyword texts silently before it calls this. filterTerm has
    // not, so there the same text ends in an error.
    if (!match.hasMatch() || isDroppedExpression(text))
        return std::nullopt;
    const QString inside = match.captured(1);
    // The first parenthesis must close at the very end, outside any quote: then nothing typed can
    // continue the statement past the term.
    int depth = 0;
    bool inQuote = false;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        // Inside quotes parentheses and separators are plain text, so EXPR(A = ')') still
        // balances.
        if (inQuote) {
            if (c == u'\'')
                inQuote = false; // a doubled quote closes and opens again
            continue;
        }
        if (c == u'\'') {
            inQuote = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // "EXPR(A=1) or (B=2)" matches the pattern with "(A=1) or (B=2)" inside. Its depth is
            // back to 0 at index 4 of 14 characters, so it is refused.
            if (--depth == 0 && i != inside.size() - 1)
                return std::nullopt;
        } else if (c == u';' || c == u'\\' || (c == u'-' && inside.mid(i, 2) == QLatin1String("--")) ||
                   (c == u'/' && inside.mid(i, 2) == QLatin1String("/*"))) {
            return std::nullopt;
        }
    }
    if (inQuote || depth != 0)
        return std::nullopt;
    return inside;
}

// The name check looks at in.column because columnSql may be wrapped as UPPER(column). Blank text
// is an error here; callers for whom blank means "no condition" return before calling.
ExampleTerm ExamplePredicate::comparisons(const QString& columnSql, const Input& in) {
    if (!SqlLiteral::isColumnName(in.column))
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    const std::optional<QList<Token>> tokens = tokenize(in.text);
    if (!tokens || tokens->isEmpty())
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    return ComparisonReader(*tokens, columnSql, in).read();
}

// The order of the tests decides the outcome: blank and dropped texts give neither term nor error,
// and EXPR(...) is handled before the column check because its term does not use the column.
ExampleTerm ExamplePredicate::formTerm(const Input& in) {
    const QString trimmed = in.text.trimmed();
    if (trimmed.isEmpty() || isDroppedExpression(trimmed))
        return {};
    // The word boundary lets a text such as EXPRESO go on as an ordinary value.
    static const QRegularExpression exprStart(QStringLiteral("^expr\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (exprStart.match(trimmed).hasMatch()) {
        if (const std::optional<QString> free = freeExpression(trimmed))
            return {*free, {}};
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    }
    if (!SqlLiteral::isColumnName(in.column))
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    if (in.type == u'S' || in.type == u'M') {
        const bool memo = in.type == u'M';
        // "NULL" in capitals asks for the null test; "is null" in small letters is a text to look for.
        if (in.text.contains(QLatin1String("NULL")))
            return comparisons(memo ? in.column : QStringLiteral("UPPER(") + in.column + u')', in);
        if (memo) {
            // A memo text that starts with "in " yields neither a term nor a message.
            if (trimmed.toUpper().startsWith(QLatin1String("IN ")))
                return {};
            return {u'(' + in.column + QStringLiteral(" like ") + SqlLiteral::quoted(in.text) + u')', {}};
        }
        // Only these openings make a text column read as comparisons: "= 'ANA' or = 'LUIS'" gives
        // "(F = 'ANA' or F = 'LUIS')". Any other text, even one starting with ">", is a pattern to
        // look for.
        static const QRegularExpression operatorStart(QStringLiteral("^(?:in\\s*\\(|=|<>|!=)"),
                                                      QRegularExpression::CaseInsensitiveOption);
        if (operatorStart.match(trimmed).hasMatch())
            return comparisons(in.column, in);
        // Upper case on both sides makes the search ignore letter case. The text is used untrimmed
        // and no "%" is added, so a partial match needs one typed.
        return {QStringLiteral("(UPPER(") + in.column + QStringLiteral(") like UPPER(") +
                    SqlLiteral::quoted(in.text) + QStringLiteral("))"),
                {}};
    }
    return comparisons(in.column, in);
}

// Unlike formTerm this looks for EXPR and BETWEEN anywhere in the text, has no silent drop, and
// checks the column before everything but blank text.
ExampleTerm ExamplePredicate::filterTerm(const Input& in) {
    const QString trimmed = in.text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!SqlLiteral::isColumnName(in.column))
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    // Comes before the EXPR test, so dates and texts opening with "<" or ">" are read as
    // comparisons whatever else they contain.
    if (trimmed.startsWith(u'<') || trimmed.startsWith(u'>') || in.type == u'D')
        return comparisons(in.column, in);
    if (trimmed.toUpper().contains(QLatin1String("EXPR"))) {
        if (const std::optional<QString> free = freeExpression(trimmed))
            return {*free, {}};
        return {{}, msg::qbeInvalidExpression(in.label, in.text)};
    }
    if (trimmed.toUpper().contains(QLatin1String("BETWEEN")) || in.type == u'I')
        return comparisons(in.column, in);
    // A text: with "%" a pattern, otherwise the value itself.
    const QString op = in.text.contains(u'%') ? QStringLiteral(" like ") : QStringLiteral(" = ");
    // "ANA%" gives "(F like 'ANA%')" and "ANA" gives "(F = 'ANA')"; neither side is put in upper
    // case, unlike in formTerm.
    return {u'(' + in.column + op + SqlLiteral::quoted(in.text) + u')', {}};
}

} // namespace controls
