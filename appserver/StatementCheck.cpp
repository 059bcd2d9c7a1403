#include "appserver/StatementCheck.h"

#include <QSet>
#include <QStringList>

namespace appserver {

namespace {

struct Token {
    QString text; // upper case for words
    bool word = false;
};

QVector<Token> tokens(const QString& sql)
{
    QVector<Token> out;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({QStringLiteral("'"), false});
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            const int end = sql.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? n : end;
            out.push_back({sql.mid(i + 1, stop - i - 1).toUpper(), true});
            i = stop + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')
                             || sql[j] == QLatin1Char('.')))
                ++j;
            out.push_back({sql.mid(i, j - i).toUpper(), true});
            i = j;
        } else {
            out.push_back({QString(c), false});
            ++i;
        }
    }
    return out;
}

const QSet<QString>& writeWords()
{
    static const QSet<QString> words{
        QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),   QStringLiteral("MERGE"),
        QStringLiteral("INTO"),    QStringLiteral("CREATE"),  QStringLiteral("DROP"),     QStringLiteral("ALTER"),
        QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),   QStringLiteral("ATTACH"),
        QStringLiteral("DETACH"),  QStringLiteral("PRAGMA"),  QStringLiteral("COPY"),     QStringLiteral("VACUUM"),
        QStringLiteral("REINDEX"), QStringLiteral("CALL"),    QStringLiteral("EXECUTE"),  QStringLiteral("LOCK"),
        QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"), QStringLiteral("BEGIN"),   QStringLiteral("SAVEPOINT")};
    return words;
}

} // namespace

StatementCheck::Verdict StatementCheck::checkRead(const QString& sql)
{
    QVector<Token> t = tokens(sql);
    while (!t.isEmpty() && t.last().text == QLatin1String(";"))
        t.removeLast();
    if (t.isEmpty())
        return Verdict::Empty;
    for (const Token& tok : t) {
        if (!tok.word && tok.text == QLatin1String(";"))
            return Verdict::Batch;
    }
    int first = 0;
    while (first < t.size() && t[first].text == QLatin1String("("))
        ++first;
    if (first >= t.size() || !t[first].word
        || (t[first].text != QLatin1String("SELECT") && t[first].text != QLatin1String("WITH")))
        return Verdict::NotRead;
    for (const Token& tok : t) {
        if (tok.word && writeWords().contains(tok.text))
            return Verdict::NotRead;
    }
    return Verdict::Ok;
}

QString StatementCheck::singleTable(const QString& sql)
{
    if (checkRead(sql) != Verdict::Ok)
        return {};
    const QVector<Token> t = tokens(sql);
    int fromAt = -1;
    for (int i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (!tok.word)
            continue;
        if (tok.text == QLatin1String("JOIN") || tok.text == QLatin1String("WITH") || tok.text == QLatin1String("UNION")
            || tok.text == QLatin1String("INTERSECT") || tok.text == QLatin1String("EXCEPT"))
            return {};
        if (tok.text == QLatin1String("FROM")) {
            if (fromAt >= 0)
                return {}; // a second FROM: a subquery
            fromAt = i;
        }
    }
    if (fromAt < 0 || fromAt + 1 >= t.size() || !t[fromAt + 1].word)
        return {};
    // after the table: optional alias, then the end or a clause keyword; a comma means several tables
    static const QSet<QString> clauses{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"),
                                       QStringLiteral("HAVING"), QStringLiteral("LIMIT"), QStringLiteral("OFFSET")};
    int i = fromAt + 2;
    if (i < t.size() && t[i].word && t[i].text == QLatin1String("AS"))
        ++i;
    if (i < t.size() && t[i].word && !clauses.contains(t[i].text))
        ++i;
    if (i < t.size() && !(t[i].word && clauses.contains(t[i].text)) && t[i].text != QLatin1String(";"))
        return {};
    QString table = t[fromAt + 1].text;
    const int dot = table.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        table = table.mid(dot + 1);
    return table;
}

bool StatementCheck::readsServerOnlyTable(const QString& sql)
{
    for (const Token& tok : tokens(sql)) {
        if (!tok.word)
            continue;
        // a qualified name (schema.table) names the table after its last dot
        const QString name = tok.text.section(QLatin1Char('.'), -1);
        if (name == QLatin1String("GN_CLAVE"))
            return true;
    }
    return false;
}

bool StatementCheck::isServerManagedTable(const QString& table)
{
    static const QSet<QString> managed{QStringLiteral("GN_CLAVE"), QStringLiteral("GN_UPROG"),
                                       QStringLiteral("GN_UEMPR"), QStringLiteral("GN_USUAR"),
                                       QStringLiteral("GN_CORMT")};
    return managed.contains(table.trimmed().toUpper());
}

} // namespace appserver
