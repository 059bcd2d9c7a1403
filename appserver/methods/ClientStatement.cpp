/*
 * Inspects the text of a SQL statement without parsing it fully. A private helper makes a copy in
 * which quotes and comments are blanked but every character keeps its position, so an index found
 * in the copy can be used to cut the original. The checks for a single statement, the first
 * keyword and the table names all search that copy, while the FROM repair works on the raw text.
 * No state is kept between calls apart from the compiled patterns.
 */
#include "appserver/methods/ClientStatement.h"

#include <QRegularExpression>

namespace appserver {

namespace {
// The text with quoted parts and comments blanked out (same length).
QString codeOnly(const QString& sql)
{
    // The copy is overwritten in place and never shortened; singleStatement() relies on equal
    // lengths when it cuts the original at an index found here.
    QString out = sql;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped quote, not the end: in 'it''s' the pair at 3
                    // and 4 is jumped over and the part closes at 6.
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // The k < n test matters for an unclosed quote, where j stops at n; the rest of the
            // text is then blanked.
            for (int k = i; k <= j && k < n; ++k)
                out[k] = QLatin1Char(' ');
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = i;
            // The line break itself stays, so code on the following line is still read.
            while (j < n && sql.at(j) != QLatin1Char('\n'))
                out[j++] = QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            for (int k = i; k < j; ++k)
                out[k] = QLatin1Char(' ');
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}
} // namespace

std::optional<QString> ClientStatement::singleStatement(const QString& sql)
{
    QString text = sql.trimmed();
    QString code = codeOnly(text);
    if (code.trimmed().endsWith(QLatin1Char(';'))) {
        // Text after the last ';' can only be blanks or comments here, and goes with it: "SELECT
        // 1; -- x" becomes "SELECT 1".
        const int last = code.lastIndexOf(QLatin1Char(';'));
        text = text.left(last).trimmed();
        code = codeOnly(text);
    }
    // Only one ';' was cut, so "SELECT 1;;" still holds one and is refused, as is a text of
    // comments alone.
    if (code.trimmed().isEmpty() || code.contains(QLatin1Char(';')))
        return std::nullopt;
    return text;
}

QString ClientStatement::operation(const QString& sql)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    // The first run of letters counts, so an opening parenthesis is passed over; a text with no
    // letters gives an empty string.
    const QRegularExpressionMatch m = word.match(codeOnly(sql));
    return m.hasMatch() ? m.captured(0).toUpper() : QString();
}

QString ClientStatement::withDeleteFrom(const QString& sql)
{
    static const QRegularExpression deleteWord(QStringLiteral("^\\s*DELETE\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fromWord(QStringLiteral("^FROM\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = deleteWord.match(sql);
    // The word boundary keeps a table whose name merely begins with FROM from being taken for the
    // keyword.
    if (!m.hasMatch() || fromWord.match(sql.mid(m.capturedEnd())).hasMatch())
        return sql;
    // "DELETE NM_INCAP" matches 7 characters, blank included, and becomes "DELETE FROM NM_INCAP".
    return sql.left(m.capturedEnd()) + QStringLiteral("FROM ") + sql.mid(m.capturedEnd());
}

QStringList ClientStatement::tablesNamed(const QString& sql)
{
    // Matching is by shape alone, two letters, '_' and five letters, as a whole word; the name is
    // not looked up in the schema.
    static const QRegularExpression table(QStringLiteral("\\b([A-Za-z]{2}_[A-Za-z]{5})\\b"));
    QStringList out;
    auto it = table.globalMatch(codeOnly(sql));
    while (it.hasNext()) {
        const QString t = it.next().captured(1).toUpper();
        // Names are compared after upper-casing, so gn_usuar and GN_USUAR give one entry, in order
        // of first appearance.
        if (!out.contains(t))
            out << t;
    }
    return out;
}

} // namespace appserver
