/*
 * Splits SQL into tokens and answers questions about a statement, or rewrites it, from them.
 * tokens() does the scanning and the other methods call it, so a keyword, semicolon or colon
 * inside a string, comment or quoted name is not taken for syntax. Tokens carry their start and
 * length in the source text; the rewriting methods use these to splice in changes and leave the
 * rest as written.
 */
#include "platform/sql/SqlText.h"

#include <QSet>

namespace platform {

namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// End (one past) of a quoted run opened at `open` by `quote`, where a doubled quote stands for
// itself; backslashes escape when `backslash`.
int quotedEnd(const QString& s, int open, QChar quote, bool backslash) {
    const int n = int(s.size());
    int i = open + 1;
    while (i < n) {
        const QChar c = s[i];
        if (backslash && c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

} // namespace

QVector<SqlText::Token> SqlText::tokens(const QString& sql) {
    QVector<Token> out;
    const int n = int(sql.size());
    auto at = [&](int i) { return i < n ? sql[i] : QChar(); };
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out.push_back({Kind::Comment, start, i - start, {}});
            continue;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int depth = 1; // PostgreSQL nests block comments; SQLite ends at the first "*/", which
            i += 2;        // only matters for text the engine refuses anyway
            while (i < n && depth > 0) {
                if (sql[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else if (sql[i] == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            out.push_back({Kind::Comment, start, std::min(i, n) - start, {}});
            i = std::min(i, n);
            continue;
        }
        // prefixed strings and names: E'..', U&'..', U&"..", X'..', B'..', N'..'
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && at(i + 1) == QLatin1Char('\'')) {
            i = quotedEnd(sql, i + 1, QLatin1Char('\''), true);
            out.push_back({Kind::String, start, i - start, {}});
            continue;
        }
        if ((c == QLatin1Char('U') || c == QLatin1Char('u')) && at(i + 1) == QLatin1Char('&') &&
            (at(i + 2) == QLatin1Char('\'') || at(i + 2) == QLatin1Char('"'))) {
            const QChar q = at(i + 2);
            i = quotedEnd(sql, i + 2, q, false);
            const Kind kind = q == QLatin1Char('"') ? Kind::QuotedName : Kind::String;
            out.push_back({kind, start, i - start,
                           kind == Kind::QuotedName ? sql.mid(start + 3, i - start - 4) : QString()});
            continue;
        }
        if ((c == QLatin1Char('X') || c == QLatin1Char('x') || c == QLatin1Char('B') ||
             c == QLatin1Char('b') || c == QLatin1Char('N') || c == QLatin1Char('n')) &&
            at(i + 1) == QLatin1Char('\'')) {
            i = quotedEnd(sql, i + 1, QLatin1Char('\''), false);
            out.push_back({Kind::String, start, i - start, {}});
            continue;
        }
        if (c == QLatin1Char('\'')) {
            i = quotedEnd(sql, i, c, false);
            out.push_back({Kind::String, start, i - start, {}});
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = quotedEnd(sql, i, c, false);
            QString name = sql.mid(start + 1, std::max(0, i - start - 2));
            name.replace(QString(2, c), QString(c));
            out.push_back({Kind::QuotedName, start, i - start, name});
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = int(sql.indexOf(QLatin1Char(']'), i + 1));
            i = close < 0 ? n : close + 1;
            out.push_back(
                {Kind::QuotedName, start, i - start, sql.mid(start + 1, std::max(0, i - start - 2))});
            continue;
        }
        if (c == QLatin1Char('$')) {
            // dollar quoting: $$..$$ or $tag$..$tag$ (a tag is a name without '$')
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')) &&
                   !(j == i + 1 && sql[j].isDigit()))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                const int close = int(sql.indexOf(tag, j + 1));
                i = close < 0 ? n : close + int(tag.size());
                out.push_back({Kind::String, start, i - start, {}});
                continue;
            }
            // "$1" positional parameter of PostgreSQL
            j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            i = std::max(j, i + 1);
            out.push_back({Kind::Symbol, start, i - start, sql.mid(start, i - start)});
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            while (i < n &&
                   (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('.') || sql[i] == QLatin1Char('_')))
                ++i;
            out.push_back({Kind::Number, start, i - start, sql.mid(start, i - start)});
            continue;
        }
        if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.push_back({Kind::Word, start, i - start, sql.mid(start, i - start).toUpper()});
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (at(i + 1) == QLatin1Char(':')) {
                i += 2;
                out.push_back({Kind::Symbol, start, 2, QStringLiteral("::")});
                continue;
            }
            if (isWordChar(at(i + 1))) {
                int j = i + 1;
                while (j < n && isWordChar(sql[j]) && sql[j] != QLatin1Char('$'))
                    ++j;
                out.push_back({Kind::Placeholder, start, j - start, sql.mid(i + 1, j - i - 1)});
                i = j;
                continue;
            }
        }
        if (c == QLatin1Char('?')) {
            ++i;
            out.push_back({Kind::Placeholder, start, 1, {}});
            continue;
        }
        ++i;
        out.push_back({Kind::Symbol, start, 1, QString(c)});
    }
    return out;
}

QStringList SqlText::placeholderNames(const QString& sql) {
    QStringList names;
    for (const Token& t : tokens(sql)) {
        if (t.kind == Kind::Placeholder && !t.text.isEmpty() && !names.contains(t.text, Qt::CaseInsensitive))
            names.push_back(t.text);
    }
    return names;
}

QString SqlText::numberedPlaceholders(const QString& sql) {
    const QStringList names = placeholderNames(sql);
    QString out;
    int last = 0;
    for (const Token& t : tokens(sql)) {
        if (t.kind != Kind::Placeholder || t.text.isEmpty())
            continue;
        int index = 0;
        while (names[index].compare(t.text, Qt::CaseInsensitive) != 0)
            ++index;
        out += sql.mid(last, t.start - last);
        out += QLatin1Char('$') + QString::number(index + 1);
        last = t.start + t.length;
    }
    out += sql.mid(last);
    return out;
}

QString SqlText::withDeleteFrom(const QString& sql) {
    const QVector<Token> all = tokens(sql);
    int first = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].kind != Kind::Comment) {
            first = i;
            break;
        }
    }
    if (first < 0 || all[first].kind != Kind::Word || all[first].text != QLatin1String("DELETE"))
        return sql;
    int next = first + 1;
    while (next < all.size() && all[next].kind == Kind::Comment)
        ++next;
    if (next >= all.size() || (all[next].kind == Kind::Word && all[next].text == QLatin1String("FROM")))
        return sql;
    if (all[next].kind != Kind::Word && all[next].kind != Kind::QuotedName)
        return sql;
    return sql.left(all[next].start) + QStringLiteral("FROM ") + sql.mid(all[next].start);
}

int SqlText::statementCount(const QString& sql) {
    int count = 0;
    bool open = false;
    for (const Token& t : tokens(sql)) {
        if (t.kind == Kind::Comment)
            continue;
        if (t.kind == Kind::Symbol && t.text == QLatin1String(";")) {
            open = false;
            continue;
        }
        if (!open)
            ++count;
        open = true;
    }
    return count;
}

QString SqlText::singleTable(const QString& sql) {
    QVector<Token> t;
    for (const Token& tok : tokens(sql)) {
        if (tok.kind != Kind::Comment)
            t.push_back(tok);
    }
    while (!t.isEmpty() && t.last().kind == Kind::Symbol && t.last().text == QLatin1String(";"))
        t.removeLast();
    if (t.isEmpty() || t.first().kind != Kind::Word || t.first().text != QLatin1String("SELECT"))
        return {};
    int fromAt = -1;
    for (int i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (tok.kind == Kind::Symbol &&
            (tok.text == QLatin1String(";") || tok.text == QLatin1String("(") && fromAt >= 0))
            return {};
        if (tok.kind != Kind::Word)
            continue;
        static const QSet<QString> several{QStringLiteral("JOIN"),   QStringLiteral("WITH"),
                                           QStringLiteral("UNION"),  QStringLiteral("INTERSECT"),
                                           QStringLiteral("EXCEPT"), QStringLiteral("SELECT")};
        if (i > 0 && several.contains(tok.text))
            return {};
        if (tok.text == QLatin1String("FROM")) {
            if (fromAt >= 0)
                return {};
            fromAt = i;
        }
    }
    if (fromAt < 0 || fromAt + 1 >= t.size())
        return {};
    int i = fromAt + 1;
    if (t[i].kind != Kind::Word && t[i].kind != Kind::QuotedName)
        return {};
    QString table = t[i].kind == Kind::Word ? t[i].text : t[i].text.toUpper();
    ++i;
    // schema.table
    if (i + 1 < t.size() && t[i].kind == Kind::Symbol && t[i].text == QLatin1String(".") &&
        (t[i + 1].kind == Kind::Word || t[i + 1].kind == Kind::QuotedName)) {
        table = t[i + 1].text.toUpper();
        i += 2;
    }
    static const QSet<QString> clauses{QStringLiteral("WHERE"), QStringLiteral("GROUP"),
                                       QStringLiteral("ORDER"), QStringLiteral("HAVING"),
                                       QStringLiteral("LIMIT"), QStringLiteral("OFFSET")};
    if (i < t.size() && t[i].kind == Kind::Word && t[i].text == QLatin1String("AS"))
        ++i;
    if (i < t.size() && (t[i].kind == Kind::Word || t[i].kind == Kind::QuotedName) &&
        !clauses.contains(t[i].text))
        ++i;
    if (i < t.size() && !(t[i].kind == Kind::Word && clauses.contains(t[i].text)))
        return {};
    return table;
}

} // namespace platform
