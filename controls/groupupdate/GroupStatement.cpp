/*
 * Cuts a SELECT into table, alias and condition and builds a DELETE or UPDATE over the same rows.
 * Searches run on a masked copy of equal length, and the positions found there cut the original
 * text, so quoted words and comments are never taken for keywords. An update takes three steps:
 * ArmarUpdate() writes the placeholders, UpdateValues() converts the typed texts under matching
 * names, and StatementValues() puts them in binding order. The first two must select the same
 * items, or a placeholder would have no value.
 */
#include "controls/groupupdate/GroupStatement.h"

#include "controls/datebutton/SessionDateFormat.h"
#include "platform/data/Exceptions.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace controls {

namespace {

// Neither a word character nor a blank, so masked text cannot form part of a keyword or a
// placeholder name.
constexpr QChar kMasked = QChar(0x01);

// Accented letters count as well, since QChar tests Unicode letters.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// First position of keyword (words separated by blanks) as a whole word in the masked text, -1 when none.
int findKeyword(const QString& masked, const QString& keyword, int from = 0) {
    QString pattern = QRegularExpression::escape(keyword);
    // escape() puts a backslash before the blank; that pair becomes "one or more blanks", so ORDER
    // and BY are found together even across a line break.
    pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    // The lookarounds reject a longer name such as FROM_DATE and consume nothing, so the match
    // starts exactly at the keyword's first letter.
    const QRegularExpression re(QStringLiteral("(?<![\\w$])") + pattern + QStringLiteral("(?![\\w$])"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(masked, from);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}

QString fieldName(const TArregloCampos& item) {
    return item.lStNombCampo.trimmed();
}

// Shared by ArmarUpdate() and UpdateValues(), which keeps placeholders and values in step.
bool typed(const TArregloCampos& item) {
    return item.lStTipoCampo == QLatin1String("S") || item.lStTipoCampo == QLatin1String("N") ||
           item.lStTipoCampo == QLatin1String("D");
}

} // namespace

// One pass from left to right, so whichever of a quote or a comment opens first hides the other:
// "--" inside a literal does not start a comment.
QString SqlMask(const QString& sql) {
    QString out = sql;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // In 'O''X' the quotes at positions 2 and 3 are skipped as a pair, the literal
                    // closes at 5, and positions 0 to 5 are masked, delimiters included.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    } // doubled quote
                    break;
                }
                ++j;
            }
            // For a quote that is never closed j equals n, and the second test stops the loop at
            // the end of the text.
            for (int k = i; k <= j && k < n; ++k)
                out[k] = kMasked;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = i;
            // The line break itself is not masked, so it still separates the words around the
            // comment.
            while (j < n && sql.at(j) != QLatin1Char('\n'))
                out[j++] = kMasked;
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const int j = end < 0 ? n : end + 2;
            for (int k = i; k < j; ++k)
                out[k] = kMasked;
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList PlaceholderNames(const QString& sql) {
    const QString masked = SqlMask(sql);
    QStringList names;
    const int n = int(masked.size());
    for (int i = 0; i < n; ++i) {
        if (masked.at(i) != QLatin1Char(':'))
            continue;
        if (i + 1 < n && masked.at(i + 1) == QLatin1Char(':')) {
            ++i;
            continue;
        } // a cast (::), not a name
        // Reached in a run of three colons: in ":::x" the first two are skipped as a cast and the
        // third is dropped here.
        if (i > 0 && masked.at(i - 1) == QLatin1Char(':'))
            continue;
        int j = i + 1;
        while (j < n && isWordChar(masked.at(j)))
            ++j;
        if (j == i + 1)
            continue;
        const QString name = sql.mid(i + 1, j - i - 1);
        bool seen = false;
        for (const QString& known : names)
            seen = seen || known.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen)
            names.append(name);
        // The loop's own increment then continues at the character after the name.
        i = j - 1;
    }
    return names;
}

// For "SELECT * FROM CLI C WHERE C.COD = 1 ORDER BY C.NOM" the table part is "CLI C", the table
// CLI, the alias C and the condition "WHERE COD = 1". Without a WHERE the condition stays empty.
MasterQueryParts PartirSelect(const QString& commandText) {
    MasterQueryParts parts;
    const QString masked = SqlMask(commandText);
    const int from = findKeyword(masked, QStringLiteral("FROM"));
    const int where = findKeyword(masked, QStringLiteral("WHERE"), from < 0 ? 0 : from);
    if (from >= 0) {
        const int start = from + 4;
        parts.tablePart =
            (where >= 0 ? commandText.mid(start, where - start) : commandText.mid(start)).trimmed();
    }
    parts.severalTables =
        parts.tablePart.contains(QLatin1Char(',')) || findKeyword(masked, QStringLiteral("JOIN")) >= 0;
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const int gap = int(parts.tablePart.indexOf(blank));
    if (gap >= 0) {
        parts.table = parts.tablePart.left(gap).trimmed();
        parts.alias = parts.tablePart.mid(gap).trimmed();
        if (parts.alias.startsWith(QLatin1String("AS "), Qt::CaseInsensitive))
            parts.alias = parts.alias.mid(3).trimmed();
    } else {
        parts.table = parts.tablePart;
    }
    if (where < 0)
        return parts;
    const int order = findKeyword(masked, QStringLiteral("ORDER BY"), where);
    QString condition = order >= 0 ? commandText.mid(where, order - where) : commandText.mid(where);
    QString conditionMask = order >= 0 ? masked.mid(where, order - where) : masked.mid(where);
    // with a sub-select the alias may belong to it: the condition is kept as it is
    if (!parts.alias.isEmpty() && !parts.severalTables &&
        findKeyword(conditionMask, QStringLiteral("SELECT")) < 0) {
        const QRegularExpression prefix(QStringLiteral("(?<![\\w$])") +
                                            QRegularExpression::escape(parts.alias) + QStringLiteral("\\."),
                                        QRegularExpression::CaseInsensitiveOption);
        QList<QPair<int, int>> cuts;
        for (auto it = prefix.globalMatch(conditionMask); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            cuts.append({int(m.capturedStart()), int(m.capturedLength())});
        }
        // Cuts are made from last to first, because each removal shifts the text after it and
        // would spoil later positions. They were found in the mask, so an alias inside a literal
        // is kept.
        for (auto c = cuts.crbegin(); c != cuts.crend(); ++c)
            condition.remove(c->first, c->second);
    }
    parts.condition = condition.trimmed();
    return parts;
}

void GenerarSqlBorrado(const QString& commandText, QStringList& lines) {
    lines.append(QStringLiteral(" DELETE "));
    const MasterQueryParts parts = PartirSelect(commandText);
    if (parts.severalTables || parts.table.isEmpty())
        throw platform::Exception(QStringLiteral("La consulta principal debe ser de una única tabla."));
    // The condition may be empty, and then the statement covers every row of the table.
    lines.append(parts.table + QLatin1Char(' ') + parts.condition);
}

QString ArmarUpdate(const TArregloCamposList& items, const QString& commandText) {
    QString assignments;
    for (const TArregloCampos& item : items) {
        // An empty cell means "leave this field alone"; the group update cannot blank a field.
        if (item.lStValoCampo.isEmpty() || !typed(item))
            continue;
        assignments += (assignments.isEmpty() ? QStringLiteral("set ") : QStringLiteral(", ")) +
                       fieldName(item) + QStringLiteral(" = :PVA_") + fieldName(item);
    }
    if (assignments.isEmpty())
        return {};
    // Added after the check above, so the audit columns alone never make an update. UpdateValues()
    // does not supply these three parameters; the caller has to add them before StatementValues()
    // or it throws.
    assignments +=
        QStringLiteral(", ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA");
    const MasterQueryParts parts = PartirSelect(commandText);
    return QStringLiteral("Update ") + parts.table + QLatin1Char(' ') + assignments + QLatin1Char(' ') +
           parts.condition;
}

QVariant ItemValue(const TArregloCampos& item) {
    const QString text = item.lStValoCampo.trimmed();
    if (item.lStTipoCampo == QLatin1String("N")) {
        bool ok = false;
        // The decimal sign is the comma: "3,5" is read as 3.5.
        const double value = QLocale(QLocale::Spanish, QLocale::Colombia).toDouble(text, &ok);
        if (!ok)
            throw platform::Exception(QStringLiteral("El valor '%1' del campo %2 no es un número válido.")
                                          .arg(text, fieldName(item)));
        return value;
    }
    if (item.lStTipoCampo == QLatin1String("D")) {
        QDate date = SessionDateFormat::fromText(text);
        // A date without a time is bound as midnight.
        QDateTime moment = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
        if (!moment.isValid()) // a date with its time: the session's date, a blank, hh:mm[:ss]
            moment = QLocale(QLocale::Spanish, QLocale::Colombia)
                         .toDateTime(text, SessionDateFormat::qtPattern(SessionDateFormat::get()) +
                                               QStringLiteral(" HH:mm:ss"));
        if (!moment.isValid())
            throw platform::Exception(QStringLiteral("El valor '%1' del campo %2 no es una fecha válida.")
                                          .arg(text, fieldName(item)));
        return moment;
    }
    return text;
}

QVariantMap UpdateValues(const TArregloCamposList& items) {
    QVariantMap values;
    for (const TArregloCampos& item : items) {
        if (!item.lStValoCampo.isEmpty() && typed(item))
            values.insert(QStringLiteral("PVA_") + fieldName(item), ItemValue(item));
    }
    return values;
}

// For "A = :X AND B = :Y AND C = :x" two values come out, X and then Y. Entries of the map that
// the statement does not name are ignored.
QVariantList StatementValues(const QString& sql, const QVariantMap& values) {
    QVariantList out;
    for (const QString& name : PlaceholderNames(sql)) {
        bool found = false;
        for (auto it = values.constBegin(); it != values.constEnd() && !found; ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                out.append(it.value());
                found = true;
            }
        }
        if (!found)
            throw platform::Exception(QStringLiteral("Falta el valor del parámetro %1.").arg(name));
    }
    return out;
}

QString AuditTable(const QString& statement, const QString& operation) {
    const QString masked = SqlMask(statement);
    int at = -1;
    if (operation == QLatin1String("D")) {
        at = findKeyword(masked, QStringLiteral("DELETE"));
        if (at >= 0) {
            const int from = findKeyword(masked, QStringLiteral("FROM"), at);
            // Moves past the keyword: four letters of FROM, or six of DELETE when no FROM follows,
            // as in the text GenerarSqlBorrado() writes.
            at = from >= 0 ? from + 4 : at + 6;
        }
    } else {
        at = findKeyword(masked, QStringLiteral("UPDATE"));
        if (at >= 0)
            at += 6;
    }
    if (at < 0)
        return {};
    // The name must be followed by a blank. Dots are accepted, so a schema stays with its table.
    static const QRegularExpression word(QStringLiteral("^\\s*([\\w$.]+)\\s"));
    const QRegularExpressionMatch m = word.match(statement.mid(at));
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

} // namespace controls
