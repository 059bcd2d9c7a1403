#include "controls/qbe/StatementShape.h"

namespace controls {

namespace {

bool isSeparator(QChar c) {
    return c == u' ' || c == u'\r' || c == u'\n' || c == QChar(0);
}

// The state of one word scan. It carries over from the FROM scan to the select-list scan.
struct WordScan {
    bool separatorSeen = false;
    bool wordStarted = false;
    bool secondSeparator = false;

    // A separator ends the lead-in (the first one) or the word begun after it; true when c is one.
    bool separator(QChar c) {
        if (!isSeparator(c))
            return false;
        if (!separatorSeen)
            separatorSeen = true;
        else if (wordStarted)
            secondSeparator = true;
        return true;
    }
};

// The part of the statement that names the tables: from the first FROM to the first WHERE after it.
// Without FROM the whole statement takes its place.
QString fromPart(const QString& sql) {
    const qsizetype from = sql.indexOf(QStringLiteral("FROM"), 0, Qt::CaseInsensitive);
    QString part = from < 0 ? sql : sql.mid(from);
    const qsizetype where = part.indexOf(QStringLiteral("WHERE"), 0, Qt::CaseInsensitive);
    if (where >= 0)
        part.truncate(where);
    return part;
}

QString selectPart(const QString& sql) {
    const qsizetype at = sql.indexOf(QStringLiteral("FROM"), 0, Qt::CaseInsensitive);
    return at < 0 ? sql : sql.left(at);
}

} // namespace

void StatementShape::reset() {
    exJoin_ = false;
    exAlias_ = false;
}

void StatementShape::scan(const QString& commandText) {
    tabEmpr_.clear();
    const QString from = fromPart(commandText);
    const QString upperFrom = from.toUpper();
    boBiEmple_ = upperFrom.contains(QStringLiteral("BI_EMPLE"));
    boNmContr_ = upperFrom.contains(QStringLiteral("NM_CONTR"));
    if (from.contains(u','))
        exJoin_ = true;

    // The first word after FROM is the table; a later word before the comma replaces it (the alias).
    WordScan s;
    for (const QChar c : from) {
        if (s.separator(c))
            continue;
        if (c == u',')
            break;
        if (!s.separatorSeen)
            continue;
        if (s.secondSeparator) {
            exAlias_ = true;
            tabEmpr_ = QString(c);
            s.secondSeparator = false;
        } else {
            tabEmpr_ += c;
            s.wordStarted = true;
        }
    }
    if (!exJoin_)
        return;

    // Each select-list item gives its last word: its alias, or the expression itself.
    campos_.clear();
    QString name;
    const auto addName = [&] {
        if (!name.toUpper().contains(QStringLiteral("DISTINCT")))
            campos_.append(name);
        name.clear();
    };
    for (const QChar c : selectPart(commandText)) {
        if (s.separator(c))
            continue;
        if (c == u',') {
            s.secondSeparator = false;
            s.wordStarted = false;
            addName();
            continue;
        }
        if (!s.separatorSeen)
            continue;
        if (s.secondSeparator) {
            exAlias_ = true;
            name = QString(c);
            s.secondSeparator = false;
        } else {
            name += c;
            s.wordStarted = true;
        }
    }
    addName();
}

} // namespace controls
