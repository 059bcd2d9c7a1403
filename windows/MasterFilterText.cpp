/*
 * Turns a saved query and the audit-date range into the WHERE and ORDER BY texts of the master
 * statement, running nothing itself. The saved filter's condition text is joined to the head that
 * splitBase returns, and splitBase may edit that text, so the condition has to exist before the
 * base is split. Column types come from a callback and values pass through ExamplePredicate, while
 * the audit texts hold named parameters that must be bound before the statement runs.
 */
#include "windows/MasterFilterText.h"

#include "controls/qbe/ExamplePredicate.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Messages.h"

#include <QRegularExpression>
#include <QStringList>

// T is edited only when the company condition is found later in the WHERE part. With company 5 and
// a base ending in "where X = 1 and COD_EMPR = 5", the head ends in "X = 1 and " and T, now
// without its WHERE, continues it.
QString MasterFilterText::splitBase(const QString& B, const QString& companyCode, const QString& alias,
                                    QString& T) {
    const QString upper = B.toUpper();
    const qsizetype where = upper.indexOf(QLatin1String("WHERE"));
    if (where < 0)
        return B;
    QString rest = B.mid(where + 5);
    rest.replace(u'=' + companyCode, QStringLiteral("= ") + companyCode);
    const QString k =
        (alias.isEmpty() ? QStringLiteral("COD_EMPR = ") : alias.toUpper() + QStringLiteral(".COD_EMPR = ")) +
        companyCode;
    if (rest.trimmed().toUpper().startsWith(k))
        return B.left(where);
    QString spaced = B;
    spaced.replace(u'=' + companyCode, QStringLiteral("= ") + companyCode);
    // The position is searched and cut in spaced, not in B, because each inserted blank shifts the
    // text after it.
    const qsizetype company = spaced.toUpper().indexOf(k);
    if (company < 0)
        return B.left(where); // no company condition to continue after: the base's conditions go
    // The word boundaries keep a name that merely contains "where" intact.
    static const QRegularExpression whereWord(QStringLiteral("\\bwhere\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    T.remove(whereWord);
    return spaced.left(company);
}

namespace {

// Leftover year letters mark a date nobody completed, so "15/03/yyyy" adds no condition. The test
// is case-sensitive.
bool isUnfilledDateMask(const QString& v) {
    return v == QLatin1String("yyyy/mm/dd") || v.contains(QLatin1String("yyyy")) ||
           v.contains(QLatin1String("/yy")) || v.contains(QLatin1String("yy/"));
}

// Types not listed, numeric ones among them, are read as 'I'.
QChar typeLetter(platform::FieldType type) {
    switch (type) {
    case platform::FieldType::Date:
    case platform::FieldType::DateTime:
        return u'D';
    case platform::FieldType::String:
    case platform::FieldType::FixedChar:
    case platform::FieldType::WideString:
    case platform::FieldType::Memo:
        return u'S';
    default:
        return u'I';
    }
}

} // namespace

// Terms follow the company condition in file order, joined by "and". The first unknown column or
// unreadable value throws, so no partial filter comes back.
QString MasterFilterText::savedFilterWhere(const QList<QPair<QString, QString>>& pairs,
                                           const FieldTypeOf& typeOf, const Session& session) {
    QStringList terms;
    for (const auto& [column, value] : pairs) {
        if (isUnfilledDateMask(value))
            continue;
        // A column stored with its table's alias names the dataset's field without it.
        const QString fieldName = column.mid(column.lastIndexOf(u'.') + 1);
        const std::optional<platform::FieldType> type = typeOf(fieldName);
        if (!type)
            throw platform::EDatabaseError(platform::msg::fieldNotFound(fieldName));
        controls::ExamplePredicate::Input in;
        // The term keeps the alias, since the statement may need it, although the type was looked
        // up without it.
        in.column = column;
        in.label = column;
        in.type = typeLetter(*type);
        in.text = value;
        in.engine = session.engine;
        in.dateFormat = session.dateFormat;
        const controls::ExampleTerm term = controls::ExamplePredicate::filterTerm(in);
        if (!term.error.isEmpty())
            throw platform::Exception(term.error);
        // An empty term is dropped, otherwise the text would hold an "and" with nothing after it.
        if (!term.term.isEmpty())
            terms.append(term.term);
    }
    QString company = session.upperCase ? QStringLiteral("COD_EMPR") : QStringLiteral("cod_empr");
    if (!session.alias.isEmpty())
        company = session.alias + u'.' + company;
    // The code goes in unquoted, so companyCode must already be a decimal number.
    QString where = QStringLiteral("Where ") + company + QStringLiteral(" = ") + session.companyCode;
    for (const QString& term : terms)
        where += QStringLiteral(" and ") + term;
    return where;
}

// "A.NUM_DIAS - desc" splits into "A.NUM_DIAS" and "DESC". Both parts enter the statement as plain
// text, which is why the column must pass isColumnName and the direction must be ASC or DESC.
QString MasterFilterText::savedFilterOrder(const QStringList& values) {
    QStringList items;
    for (const QString& value : values) {
        // Cut at the separator, so that names of any length (A.NUM_DIAS) keep whole.
        const qsizetype separator = value.lastIndexOf(QLatin1String(" - "));
        if (separator < 0)
            continue;
        const QString column = value.left(separator).trimmed();
        const QString direction = value.mid(separator + 3).trimmed().toUpper();
        if (!controls::SqlLiteral::isColumnName(column) ||
            (direction != QLatin1String("ASC") && direction != QLatin1String("DESC")))
            continue;
        items.append(column + u' ' + direction);
    }
    if (items.isEmpty())
        return {};
    return QStringLiteral("ORDER BY ") + items.join(u',');
}

// The end is exclusive: a row stamped exactly :P_FEC_FINA is left out, so covering a whole last
// day takes the start of the next day as the bound value.
QString MasterFilterText::auditWhere(const QString& alias) {
    if (alias.isEmpty())
        return QStringLiteral(
            "WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :P_FEC_INIC AND ACT_HORA < :P_FEC_FINA");
    return QStringLiteral("WHERE ") + alias + QStringLiteral(".COD_EMPR = :P_COD_EMPR AND ") + alias +
           QStringLiteral(".ACT_HORA >= :P_FEC_INIC AND ") + alias +
           QStringLiteral(".ACT_HORA < :P_FEC_FINA");
}

QString MasterFilterText::auditOrder(const QString& alias) {
    return alias.isEmpty() ? QStringLiteral("ORDER BY ACT_HORA")
                           : QStringLiteral("ORDER BY ") + alias + QStringLiteral(".ACT_HORA");
}
