#include "controls/qbeform/ExampleCondition.h"

#include <QRegularExpression>

namespace controls {

namespace {

bool isUnsafeExpression(const QString& e)
{
    const QString upper = e.toUpper();
    if (!upper.contains(QLatin1String("EXPR")))
        return false;
    static const char* const keywords[] = {"SELECT", "INSERT", "DELETE", "UPDATE", "CREATE", "ALTER", "MODIFY", "DROP"};
    for (const char* keyword : keywords) {
        if (upper.contains(QLatin1String(keyword)))
            return true;
    }
    return false;
}

bool isUnfilledDateMask(const QString& e, QChar ds)
{
    const QString upper = e.toUpper();
    for (QChar letter : {u'Y', u'M', u'D'}) {
        if (upper.contains(QString(ds) + letter) || upper.contains(QString(letter) + ds))
            return true;
    }
    return false;
}

} // namespace

QString ExampleCondition::prefixFor(const QString& tabla)
{
    if (tabla.trimmed().isEmpty() || tabla == QLatin1String("."))
        return {};
    if (tabla.contains(u'.'))
        return tabla;
    return tabla + u'.';
}

QString ExampleCondition::quoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'\'', QLatin1String("''"));
    return u'\'' + inner + u'\'';
}

QString ExampleCondition::rowCondition(const TArCampos& campo, const QString& prefix, const QString& placeholder,
                                       QChar dateSeparator, const QString& k)
{
    QString e = campo.lStValoCampo;
    const QString& t = campo.lStTipoCampo;
    const QString& n = campo.lStNombCampo;
    if (isUnsafeExpression(e))
        e.clear();
    if (e.isEmpty() || e.toUpper() == placeholder.toUpper())
        return {};
    if (t == QLatin1String("D") && isUnfilledDateMask(e, dateSeparator))
        return {};
    if (t == QLatin1String("S") && e.contains(QLatin1String("''")) && !e.toUpper().contains(QLatin1String("EXPR")))
        return {};
    const QString f = n.contains(u'.') ? n : prefix + n;

    static const QRegularExpression freeExpression(QStringLiteral("\\bexpr\\b\\s*\\(.*\\)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression exprWord(QStringLiteral("\\bexpr\\b\\s*"), QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = e.trimmed();
    if (freeExpression.match(trimmed).hasMatch())
        return k + QString(trimmed).remove(exprWord);

    if (t == QLatin1String("S") || t == QLatin1String("M")) {
        const bool memo = t == QLatin1String("M");
        if (e.contains(QLatin1String("NULL")))
            return memo ? k + u'(' + f + u' ' + e + u')' : k + QStringLiteral("(UPPER(") + f + QStringLiteral(") ") + e + u')';
        if (memo) {
            if (trimmed.toUpper().startsWith(QLatin1String("IN ")))
                return {};
            return k + u'(' + f + QStringLiteral(" like ") + quoted(e) + u')';
        }
        static const QRegularExpression operatorStart(QStringLiteral("^\\s*(?:in|=|<>)+\\s*.*$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        if (operatorStart.match(trimmed).hasMatch())
            return k + u'(' + f + u' ' + e + u')';
        return k + QStringLiteral("(UPPER(") + f + QStringLiteral(") like UPPER(") + quoted(e) + QStringLiteral("))");
    }

    if (trimmed.front().isDigit()) {
        if (t == QLatin1String("D"))
            return k + u'(' + f + QStringLiteral(" = ") + quoted(trimmed) + u')';
        return k + u'(' + f + u'=' + trimmed + u')';
    }
    return k + u'(' + f + u' ' + trimmed + u')';
}

QString ExampleCondition::sortPart(const QStringList& sortItems, const QString& prefix)
{
    if (sortItems.isEmpty())
        return {};
    QString text = QStringLiteral(" order by ");
    bool first = true;
    for (const QString& item : sortItems) {
        QString name;
        QString direction;
        if (item.contains(QLatin1String("- ASC"))) {
            name = item.left(item.size() - 6);
            direction = QStringLiteral(" ASC");
        } else if (item.contains(QLatin1String("- DESC"))) {
            name = item.left(item.size() - 7);
            direction = QStringLiteral(" DESC");
        } else {
            continue;
        }
        if (!first)
            text += u',';
        text += (name.contains(u'.') ? name : prefix + name) + direction;
        first = false;
    }
    return text;
}

QString ExampleCondition::build(const TArCamposList& campos, int count, bool sinWhere, const QString& tabla,
                                const QString& placeholder, QChar dateSeparator, const QStringList& sortItems)
{
    const QString prefix = prefixFor(tabla);
    QString result;
    bool written = false;
    const int rows = std::min<int>(count, static_cast<int>(campos.size()));
    for (int r = 0; r < rows; ++r) {
        const bool opensWhere = sinWhere && !written;
        const QString k = opensWhere ? QStringLiteral(" ") : QStringLiteral(" and ");
        const QString condition = rowCondition(campos[r], prefix, placeholder, dateSeparator, k);
        if (condition.isEmpty())
            continue;
        if (opensWhere)
            result += QStringLiteral(" where ");
        result += condition;
        written = true;
    }
    return result + sortPart(sortItems, prefix);
}

} // namespace controls
