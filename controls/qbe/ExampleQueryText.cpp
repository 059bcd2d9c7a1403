/*
 * Builds the SQL that ties a main table's statement to the company, contract and employee filters.
 * joinParts turns the input into a FROM text, a company clause and join conditions;
 * joinedStatement strings them together behind a SELECT. joinedWithCondition takes such a
 * statement, adds the form's condition and, when tieneNroCont is false, wraps the statement as a
 * subquery. It works the pieces out again, so it needs the same input the statement was built
 * from. Most pieces open with their own connector, which makes their order matter.
 */
#include "controls/qbe/ExampleQueryText.h"

#include "controls/Messages.h"
#include "controls/qbe/ExamplePredicate.h"
#include "controls/qbe/SqlLiteral.h"
#include "platform/data/Exceptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace controls {

namespace {

bool anyNotBlank(const QList<QPair<QString, QString>>& pairs) {
    for (const auto& [column, value] : pairs) {
        if (!value.trimmed().isEmpty())
            return true;
    }
    return false;
}

// Adds ", TABLE" to the FROM text, before its WHERE part when it has one.
void addTable(QString& fromText, const QString& table) {
    // "FROM T WHERE A = 1" with NM_CONTR becomes "FROM T, NM_CONTR WHERE A = 1"; appended at the
    // end, the table would land inside the condition.
    const qsizetype where = fromText.indexOf(QStringLiteral("WHERE"), 0, Qt::CaseInsensitive);
    if (where < 0) {
        fromText += QStringLiteral(", ") + table;
        return;
    }
    fromText = fromText.left(where).trimmed() + QStringLiteral(", ") + table + u' ' + fromText.mid(where);
}

// A condition built for " where ..." (no WHERE yet) turned into one that follows a WHERE part.
QString followingWhere(const QString& condition) {
    static const QRegularExpression leadingWhere(QStringLiteral("^\\s*where\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Only a leading WHERE is replaced: " where (F=3)" becomes " and (F=3)". One inside a subquery
    // stays, and text without a leading WHERE comes back unchanged.
    QString text = condition;
    return text.replace(leadingWhere, QStringLiteral(" and"));
}

// The pieces of the joined statement.
struct JoinParts {
    QString fromText; // FROM ... with the added tables
    QString company;  // the company clause C
    QString join;     // the join and filter conditions J
};

JoinParts joinParts(const ExampleQueryText::JoinInput& in) {
    const QString& t = in.GStTabEmpr;
    const bool company = !in.code.isEmpty();
    JoinParts parts;
    // Drops the select list, which the callers write anew: "SELECT * FROM T" leaves "FROM T". Text
    // without FROM is kept whole.
    const qsizetype from = in.baseStatement.indexOf(QStringLiteral("FROM"), 0, Qt::CaseInsensitive);
    parts.fromText = (from < 0 ? in.baseStatement : in.baseStatement.mid(from)).trimmed();

    const ExtraFilterValues& f = in.filters;
    QString& j = parts.join;
    // State letters alone bring in the contract table, even with the contract flag off; the values
    // need both the flag and a filled entry.
    if ((f.FBoFiltroAdicionalContr && ExampleQueryText::anyContractValue(f)) ||
        !f.FStValorIndicador.isEmpty()) {
        if (!parts.fromText.toUpper().contains(QStringLiteral("NM_CONTR")))
            addTable(parts.fromText, QStringLiteral("NM_CONTR"));
        // The company clause stands before these conditions and ends without a connector. Without
        // a company nothing is added here, as the bare connector set at the end opens them.
        if (company)
            j += QStringLiteral(" AND ");
        j += u' ' + t + QStringLiteral(".COD_EMPR = NM_CONTR.COD_EMPR AND");
        if (in.tieneNroCont) {
            j += u' ' + t + QStringLiteral(".COD_EMPL = NM_CONTR.COD_EMPL AND");
            j += u' ' + t + QStringLiteral(".NRO_CONT = NM_CONTR.NRO_CONT");
        } else {
            j += u' ' + t + QStringLiteral(".COD_EMPL = NM_CONTR.COD_EMPL");
        }
        // CondicionFiltro opens each condition with " AND " and returns nothing for a blank value,
        // so the join condition above must end without a connector.
        for (const auto& [column, value] : f.contractPairs())
            j += ExampleQueryText::CondicionFiltro(QStringLiteral("NM_CONTR"), column, value, in.engine,
                                                   in.dateFormat);
        const QString states = ExampleQueryText::contractStateList(f.FStValorIndicador);
        if (!states.isEmpty())
            j += QStringLiteral(" AND NM_CONTR.IND_ACTI in ") + states;
    }
    if (f.FBoFiltroAdicionalEmple && ExampleQueryText::anyEmployeeValue(f)) {
        if (!parts.fromText.toUpper().contains(QStringLiteral("BI_EMPLE")))
            addTable(parts.fromText, QStringLiteral("BI_EMPLE"));
        // The contract part, when built, needs the connector as much as the company clause does.
        if (company || !j.isEmpty())
            j += QStringLiteral(" AND ");
        if (in.hasCodEmprField && company)
            j += u' ' + t + QStringLiteral(".COD_EMPR = BI_EMPLE.COD_EMPR AND");
        j += u' ' + t + QStringLiteral(".COD_EMPL = BI_EMPLE.COD_EMPL");
        for (const auto& [column, value] : f.employeePairs())
            j += ExampleQueryText::CondicionFiltro(QStringLiteral("BI_EMPLE"), column, value, in.engine,
                                                   in.dateFormat);
    }

    // With a company the clause is complete, such as " WHERE T.COD_EMPR =5". Without one it is
    // just the connector that the join conditions need, and it stays empty when there are none, so
    // no WHERE is left dangling.
    if (company) {
        parts.company =
            in.hasWhere ? (QStringLiteral(" AND ") + t + QStringLiteral(".COD_EMPR = ") + in.code).toUpper()
                        : (QStringLiteral(" WHERE ") + t + QStringLiteral(".COD_EMPR =") + in.code).toUpper();
    } else if (!j.isEmpty()) {
        parts.company = in.hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    }
    return parts;
}

} // namespace

QString ExampleQueryText::quoted(const QString& text) {
    return SqlLiteral::quoted(text);
}

QString ExampleQueryText::companyCode(const QString& FCodEmpr) {
    const QString code = FCodEmpr.trimmed();
    // Blank and "0" both mean no company; the other methods test for that with an empty code.
    if (code.isEmpty() || code == QStringLiteral("0"))
        return {};
    // The code goes into the SQL unquoted, so only digits with an optional minus sign pass;
    // anything else throws.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    if (!wholeNumber.match(code).hasMatch())
        throw platform::Exception(msg::invalidCompanyCode(code));
    return code;
}

QString ExampleQueryText::companyCondition(const QString& code, bool hasWhere, bool prefixed,
                                           const QString& GStTabEmpr) {
    if (code.isEmpty())
        return {};
    const QString connector = hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    const QString column =
        prefixed ? GStTabEmpr + QStringLiteral(".COD_EMPR = ") : QStringLiteral("COD_EMPR = ");
    return (connector + column + code).toUpper();
}

// The result opens with " AND " and so must follow an existing condition. Listed columns become a
// LIKE that ignores letter case; the others are read as comparisons, where "3 or 5" for column X
// of NM_CONTR gives " AND (NM_CONTR.X=3 or NM_CONTR.X=5)".
QString ExampleQueryText::CondicionFiltro(const QString& Tabla, const QString& Campo, const QString& Valor,
                                          SqlEngine engine, const QString& dateFormat) {
    if (Valor.trimmed().isEmpty())
        return {};
    static const QStringList likeColumns = {
        QStringLiteral("COD_CARG"), QStringLiteral("TIP_CONT"), QStringLiteral("TIP_SALA"),
        QStringLiteral("FOR_PAGO"), QStringLiteral("IDE_ARBO"), QStringLiteral("NOM_EMPL"),
        QStringLiteral("APE_EMPL"), QStringLiteral("TIP_DOCU"), QStringLiteral("COD_INTE"),
        QStringLiteral("SEX_EMPL"), QStringLiteral("NAC_IONA"), QStringLiteral("EST_CIVI")};
    const QString column = Tabla + u'.' + Campo;
    if (likeColumns.contains(Campo.toUpper()))
        return QStringLiteral(" AND (UPPER (") + column + QStringLiteral(") LIKE UPPER (") + quoted(Valor) +
               QStringLiteral("))");
    ExamplePredicate::Input in;
    in.column = column;
    in.label = Campo;
    const QString upper = Campo.toUpper();
    in.type = upper == QLatin1String("FEC_INGR") || upper == QLatin1String("FEC_NACI") ? u'D' : u'C';
    in.text = Valor;
    in.engine = engine;
    in.dateFormat = dateFormat;
    const ExampleTerm term = ExamplePredicate::comparisons(column, in);
    // Throws instead of skipping the filter, which would silently widen the query.
    if (!term.error.isEmpty())
        throw platform::Exception(term.error);
    return QStringLiteral(" AND ") + term.term;
}

QString ExampleQueryText::contractStateList(const QString& FStValorIndicador) {
    QStringList letters;
    // Walks the fixed letters rather than the input, so the order is constant, repeats count once
    // and other characters are ignored: "PAA" gives "('A','P')".
    for (const QChar letter : QStringLiteral("AIPJB")) {
        if (FStValorIndicador.contains(letter))
            letters.append(u'\'' + QString(letter) + u'\'');
    }
    if (letters.isEmpty())
        return {};
    return u'(' + letters.join(u',') + u')';
}

bool ExampleQueryText::anyContractValue(const ExtraFilterValues& values) {
    return anyNotBlank(values.contractPairs());
}

bool ExampleQueryText::anyEmployeeValue(const ExtraFilterValues& values) {
    return anyNotBlank(values.employeePairs());
}

QString ExampleQueryText::joinedStatement(const JoinInput& in) {
    const JoinParts parts = joinParts(in);
    const QString t = in.GStTabEmpr;
    // Without the contract number the join matches on the employee, who may have several
    // contracts; DISTINCT keeps one row for each code.
    const QString select = in.tieneNroCont
                               ? QStringLiteral("SELECT ") + t + QStringLiteral(".*")
                               : QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".COD_EMPL");
    return select + u' ' + parts.fromText + u' ' + parts.company + u' ' + parts.join;
}

QString ExampleQueryText::joinedWithCondition(const JoinInput& in, const QString& statement,
                                              const QString& Condicion) {
    const JoinParts parts = joinParts(in);
    const QString& t = in.GStTabEmpr;
    const bool company = !in.code.isEmpty();
    // Without a company the form opened its condition with " where "; the statement may have one already.
    const bool statementHasWhere = company || in.hasWhere || !parts.join.isEmpty();
    const QString condition = statementHasWhere ? followingWhere(Condicion) : Condicion;
    if (in.tieneNroCont)
        return statement + u' ' + condition;

    // The joined query picks the employees; the rows come from the main table.
    const QString inner = QStringLiteral("( ") + statement + u')';
    // The slice is the first blank and the eight characters after it: in "FROM BI_EMPLE, NM_CONTR"
    // the blank is at 4 and the result is BI_EMPLE. It relies on table names of that length.
    const qsizetype blank = parts.fromText.indexOf(u' ');
    const QString mainTable = parts.fromText.mid(blank < 0 ? 0 : blank, 9).trimmed();
    const QString head = QStringLiteral("SELECT ") + t + QStringLiteral(".* ") + u' ' +
                         QStringLiteral("FROM ") + mainTable + u' ' + t;
    // parts.company opens with WHERE only in this case and can then start the outer condition too.
    // When the base statement has a WHERE it opens with AND, so the code below writes its own
    // clause.
    if (company && !in.hasWhere) {
        return head + u' ' + parts.company + u' ' + QStringLiteral(" AND ") + t +
               QStringLiteral(".COD_EMPL IN ") + inner + u' ' + followingWhere(Condicion);
    }
    // The outer statement has no WHERE of its own: it opens one here.
    const QString outerCompany =
        company ? (QStringLiteral(" WHERE ") + t + QStringLiteral(".COD_EMPR = ") + in.code).toUpper()
                : QString();
    const QString connector = company ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    // The form's condition filters the outer rows, not the subquery, and follows the WHERE opened
    // just before, hence the change to "and".
    return head + outerCompany + connector + t + QStringLiteral(".COD_EMPL IN ") + inner + u' ' +
           followingWhere(Condicion);
}

} // namespace controls
