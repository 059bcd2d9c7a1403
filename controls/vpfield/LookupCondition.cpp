#include "controls/vpfield/LookupCondition.h"

#include "platform/sql/SqlText.h"

#include <QStringList>

#include <vector>

namespace controls {

namespace {

// One word of the statement's top level, with its position.
struct TopWord {
    QString upper;
    qsizetype begin = 0;
};

// The words outside quoted text, quoted names, comments and parentheses, read by the one SQL
// tokenizer (every string and comment form of both engines).
std::vector<TopWord> topLevelWords(const QString& s) {
    using Kind = platform::SqlText::Kind;
    std::vector<TopWord> words;
    int depth = 0;
    for (const platform::SqlText::Token& t : platform::SqlText::tokens(s)) {
        if (t.kind == Kind::Symbol && s.at(t.start) == u'(')
            ++depth;
        else if (t.kind == Kind::Symbol && s.at(t.start) == u')')
            depth = qMax(0, depth - 1);
        else if (t.kind == Kind::Word && depth == 0)
            words.push_back({t.text, t.start});
    }
    return words;
}

bool isClauseAfterWhere(const QString& word) {
    static const QStringList clauses{QStringLiteral("GROUP"),  QStringLiteral("ORDER"),
                                     QStringLiteral("HAVING"), QStringLiteral("LIMIT"),
                                     QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                     QStringLiteral("FOR"),    QStringLiteral("WINDOW")};
    return clauses.contains(word);
}

bool isSetOperation(const QString& word) {
    return word == QLatin1String("UNION") || word == QLatin1String("INTERSECT") ||
           word == QLatin1String("EXCEPT");
}

// The statement without trailing blanks and semicolons.
QString withoutTail(const QString& statement) {
    QString s = statement;
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == u';'))
        s.chop(1);
    return s;
}

} // namespace

bool LookupCondition::wrapsWhole(const QString& statement) {
    for (const TopWord& w : topLevelWords(statement)) {
        if (isSetOperation(w.upper))
            return true;
    }
    return false;
}

QString LookupCondition::addCondition(const QString& statement, const QString& condition) {
    const QString s = withoutTail(statement);
    const std::vector<TopWord> words = topLevelWords(s);
    for (const TopWord& w : words) {
        if (isSetOperation(w.upper))
            return QStringLiteral("SELECT * FROM (\n") + s + QStringLiteral("\n) ") + wrapAlias() +
                   QStringLiteral(" WHERE (") + condition + QStringLiteral(")");
    }

    qsizetype where = -1;
    qsizetype clauseEnd = s.size();
    bool seenFrom = false; // clause words count only after FROM (a select list may name such a column)
    for (const TopWord& w : words) {
        if (w.upper == QLatin1String("FROM")) {
            seenFrom = true;
            continue;
        }
        if (!seenFrom)
            continue;
        if (where < 0 && w.upper == QLatin1String("WHERE")) {
            where = w.begin;
            continue;
        }
        if (isClauseAfterWhere(w.upper)) {
            // only a clause after the WHERE part (or anywhere, when there is none) ends it
            clauseEnd = w.begin;
            break;
        }
    }

    const QString rest = s.mid(clauseEnd);
    const QString tail = rest.isEmpty() ? QString() : QStringLiteral("\n") + rest;
    if (where < 0)
        return s.left(clauseEnd) + QStringLiteral("\nWHERE (") + condition + QStringLiteral(")") + tail;

    const qsizetype bodyBegin = where + 5; // after the word WHERE
    const QString body = s.mid(bodyBegin, clauseEnd - bodyBegin);
    // the existing condition closes on a line of its own, so that a comment ending it closes first
    return s.left(where) + QStringLiteral("WHERE (") + condition + QStringLiteral(") AND (") + body +
           QStringLiteral("\n)") + tail;
}

} // namespace controls
