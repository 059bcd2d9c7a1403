/*
 * Reads and cuts SQL and host-condition text by plain searching, without parsing it. Callers walk
 * a condition by calling HallarVariyValor repeatedly on the same string, while the workflow
 * routines find their cut points by counting "|" through PosicionOcurrencia. That function returns
 * 1-based positions with 0 for none, so its results are lowered by one before they index a
 * QString.
 */
#include "windows/MasterQueryText.h"

#include <QStringList>

// The second "aa" in "aaa" is at position 2, because matches may overlap.
int MasterQueryText::PosicionOcurrencia(const QString& sub, const QString& s, int n) {
    if (n < 1 || sub.isEmpty() || s.isEmpty())
        return 0;
    qsizetype from = 0;
    qsizetype found = -1;
    for (int i = 0; i < n; ++i) {
        found = s.indexOf(sub, from);
        if (found < 0)
            return 0;
        from = found + 1; // the next search starts one character after this occurrence
    }
    return int(found) + 1;
}

// Works on an uppercased copy, so the alias comes back in capitals: "from EMPLEADO e, CARGO c"
// with main table CARGO gives "C". A table listed without an alias gives the empty text.
QString MasterQueryText::AliasTablaPrincipal(const QString& commandText, const QString& mainTable) {
    const QString upper = commandText.toUpper();
    const qsizetype from = upper.indexOf(QLatin1String("FROM"));
    if (from < 0)
        return {};
    QString tables = upper.mid(from + 4).trimmed();
    const qsizetype where = tables.indexOf(QLatin1String("WHERE"));
    if (where >= 0)
        tables = tables.left(where).trimmed();
    const QString table = mainTable.trimmed().toUpper();
    if (table.isEmpty())
        return {};
    for (const QString& rawElement : tables.split(QLatin1Char(','))) {
        const QString element = rawElement.trimmed();
        const qsizetype blank = element.indexOf(QLatin1Char(' '));
        if (element.contains(table) && blank >= 0)
            return element.mid(blank + 1).trimmed();
    }
    return {};
}

namespace {

QString removeAll(QString text, const QStringList& pieces) {
    for (const QString& piece : pieces)
        text.remove(piece, Qt::CaseInsensitive);
    return text;
}

} // namespace

// The caller sets more to true before the loop, as it is only ever cleared here. From "AND
// COD_EMPL = 55 AND COD_EMPR = 5" the first call yields COD_EMPL and 55, the second COD_EMPR and 5
// with more false.
void MasterQueryText::HallarVariyValor(QString& cadena, bool& more, QString& variable, QString& value) {
    const qsizetype firstAnd = cadena.indexOf(QLatin1String("AND"), 0, Qt::CaseInsensitive);
    // Without an AND the working text starts at the third character, past the two-character lead the
    // saved condition texts carry; the saved queries rely on that reading.
    const QString working = firstAnd >= 0 ? cadena.mid(firstAnd + 3) : cadena.mid(2);
    const qsizetype nextAnd = working.indexOf(QLatin1String("AND"), 0, Qt::CaseInsensitive);
    QString pair;
    if (nextAnd >= 1) { // 1-based position 2 or later
        pair = working.left(nextAnd);
        // The remainder keeps its leading AND, which the next call takes as its first one.
        cadena = working.mid(nextAnd);
    } else {
        pair = working;
        more = false;
    }
    // Every blank goes, including those inside the value.
    pair.remove(QLatin1Char(' '));
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    variable = equals >= 0 ? pair.left(equals) : QString();
    // Without "=" the whole piece is returned as the value and the name is empty.
    value = equals >= 0 ? pair.mid(equals + 1) : pair;
    variable = removeAll(variable, {QStringLiteral("UPPER"), QStringLiteral("("), QStringLiteral(")")});
    value = removeAll(
        value, {QStringLiteral("UPPER"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'")});
}

// A sign or a surrounding blank also makes it false, as in "-5" or "12 ".
bool MasterQueryText::isDigitsOnly(const QString& v) {
    if (v.trimmed().isEmpty())
        return false;
    for (const QChar c : v) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString MasterQueryText::valueAfterEquals(const QString& part) {
    const qsizetype equals = part.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : part.mid(equals + 1);
}

QString MasterQueryText::cutBeforeFlowClause(const QString& condition) {
    const qsizetype p = condition.indexOf(QLatin1String("COD_FLUJ="));
    if (p < 0)
        return condition;
    // The cut also drops the "|AND|" before the clause. In "AND|CAS_CONT=12|AND|COD_FLUJ=3" p is
    // 20, so 15 characters remain: "AND|CAS_CONT=12". A condition that opens with the flow clause
    // gives a negative length, raised to 0.
    return condition.left(qMax<qsizetype>(0, p + 1 - 6));
}

QString MasterQueryText::statementCondition(const QString& condition) {
    QString c = condition.trimmed();
    c.replace(QLatin1Char('|'), QLatin1Char(' '));
    return c;
}

QString MasterQueryText::caseNumberText(const QString& condition) {
    const qsizetype equals = condition.indexOf(QLatin1Char('='));
    const int secondBar = PosicionOcurrencia(QStringLiteral("|"), condition, 2);
    if (equals < 0)
        return {};
    // For "AND|CAS_CONT=12|AND|COD_FLUJ=3" the "=" is at index 12 and the second bar at 15, which
    // leaves "12". Without a second bar the number runs to the end of the text.
    const qsizetype end = secondBar > 0 ? secondBar - 1 : condition.size();
    return condition.mid(equals + 1, qMax<qsizetype>(0, end - equals - 1));
}

QString MasterQueryText::dependentCaseCondition(const QString& condition, int dependentCase) {
    const int secondBar = PosicionOcurrencia(QStringLiteral("|"), condition, 2);
    // The tail starts at the bar itself, so case 40 in place of 12 gives
    // "AND|CAS_CONT=40|AND|COD_FLUJ=3". Without a second bar nothing follows the number.
    const QString tail = secondBar > 0 ? condition.mid(secondBar - 1) : QString();
    return QStringLiteral("AND|CAS_CONT=") + QString::number(dependentCase) + tail;
}
