// The statements of the master form's filters, as text: the base split around the company condition,
// a saved file's WHERE and ORDER BY texts.
#include "tests/controls/qbeform/QStringPrinter.h"

#include "platform/data/Exceptions.h"
#include "windows/MasterFilterText.h"

#include <gtest/gtest.h>

namespace {

using platform::FieldType;

// Checks the filter statements purely as text, with no window or server. incapacityField stands in
// for the dataset's field lookup: it ignores case and returns nothing for an unknown column, while
// session supplies company 5, an optional alias, the engine and the date pattern. The tests build
// a WHERE text from saved pairs, fit it to a base statement with splitBase, and require unreadable
// pairs to throw.
std::optional<FieldType> incapacityField(const QString& column) {
    const QString c = column.toUpper();
    if (c == QLatin1String("NUM_DIAS"))
        return FieldType::Integer;
    if (c == QLatin1String("NOM_EMPL"))
        return FieldType::String;
    if (c == QLatin1String("FEC_DESD"))
        return FieldType::DateTime;
    return std::nullopt;
}

// Without an alias the company condition reads cod_empr = 5; with A it reads A.cod_empr = 5. The
// dd/mm/yyyy pattern makes 06/01/2025 the sixth of January.
MasterFilterText::Session session(const QString& alias = {}) {
    return {QStringLiteral("5"), alias, false, controls::SqlEngine::SQLite, QStringLiteral("dd/mm/yyyy")};
}

TEST(MasterFilterText, AppliesASavedFileAfterTheHeadOfACompanyChangesBase) {
    // Three pairs give two conditions: the number gets an equals sign, the text with % becomes a
    // like, and the date that is still the bare mask yyyy/mm/dd is left out.
    QString where =
        MasterFilterText::savedFilterWhere({{QStringLiteral("NUM_DIAS"), QStringLiteral("3")},
                                            {QStringLiteral("NOM_EMPL"), QStringLiteral("ANA%")},
                                            {QStringLiteral("FEC_DESD"), QStringLiteral("yyyy/mm/dd")}},
                                           incapacityField, session());
    EXPECT_EQ(where, QStringLiteral("Where cod_empr = 5 and (NUM_DIAS=3) and (NOM_EMPL like 'ANA%')"));
    // The base is cut before its WHERE because the company is the first condition there. The old
    // tail, AND 1=0 included, disappears, and the new text supplies its own WHERE.
    const QString head = MasterFilterText::splitBase(
        QStringLiteral("select * from nm_incap WHERE COD_EMPR = 5 AND 1=0"), QStringLiteral("5"), {}, where);
    EXPECT_EQ(head, QStringLiteral("select * from nm_incap "));
    // An entry is kept only if it has a plain or qualified column and ASC or DESC. The last two
    // entries fail that and are dropped without an error.
    EXPECT_EQ(MasterFilterText::savedFilterOrder(
                  {QStringLiteral("NUM_DIAS - DESC"), QStringLiteral("A.NUM_DIAS - ASC"),
                   QStringLiteral("X;DROP - ASC"), QStringLiteral("NUM_DIAS - SIDEWAYS")}),
              QStringLiteral("ORDER BY NUM_DIAS DESC,A.NUM_DIAS ASC"));
}

TEST(MasterFilterText, KeepsTheCompanyWithoutConditionsAndContinuesAnEarlierWherePart) {
    EXPECT_EQ(MasterFilterText::savedFilterWhere({}, incapacityField, session(QStringLiteral("A"))),
              QStringLiteral("Where A.cod_empr = 5"));
    QString audit = MasterFilterText::auditWhere({});
    // Here another condition precedes the company, so the head keeps "WHERE X = 1 AND " and
    // splitBase removes the leading WHERE from audit, which it changes in place. Joined, the two
    // parts hold a single WHERE.
    const QString head = MasterFilterText::splitBase(
        QStringLiteral("select * from t WHERE X = 1 AND COD_EMPR =5"), QStringLiteral("5"), {}, audit);
    EXPECT_EQ(head, QStringLiteral("select * from t WHERE X = 1 AND "));
    EXPECT_EQ(audit, QStringLiteral(
                         " COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :P_FEC_INIC AND ACT_HORA < :P_FEC_FINA"));
    // The end of the range is exclusive, so the parameter bound to it must be later than the last
    // moment wanted.
    EXPECT_EQ(
        MasterFilterText::auditWhere(QStringLiteral("I")),
        QStringLiteral(
            "WHERE I.COD_EMPR = :P_COD_EMPR AND I.ACT_HORA >= :P_FEC_INIC AND I.ACT_HORA < :P_FEC_FINA"));
    EXPECT_EQ(MasterFilterText::auditOrder(QStringLiteral("I")), QStringLiteral("ORDER BY I.ACT_HORA"));
}

TEST(MasterFilterText, QuotesStoredTextsAndRefusesWhatDoesNotRead) {
    // A text without % compares with equals and has its quote doubled. Two pairs on the same
    // column both stay, joined with and, so together they narrow the result.
    EXPECT_EQ(
        MasterFilterText::savedFilterWhere({{QStringLiteral("NOM_EMPL"), QStringLiteral("O'NEIL")},
                                            {QStringLiteral("FEC_DESD"), QStringLiteral("06/01/2025")},
                                            {QStringLiteral("NUM_DIAS"), QStringLiteral("> 2")},
                                            {QStringLiteral("NUM_DIAS"), QStringLiteral("between 1 and 4")}},
                                           incapacityField, session()),
        QStringLiteral("Where cod_empr = 5 and (NOM_EMPL = 'O''NEIL') and (FEC_DESD = '2025-01-06 00:00:00') "
                       "and (NUM_DIAS > 2) and (NUM_DIAS between 1 and 4)"));
    // Each list holds one pair whose value or column name carries more than a single value or
    // simple condition, such as a closing parenthesis followed by OR. The whole call has to throw;
    // skipping the pair would silently widen the result.
    const QList<QPair<QString, QString>> refused[] = {
        {{QStringLiteral("NUM_DIAS"), QStringLiteral("0) OR (1=1")}},
        {{QStringLiteral("NUM_DIAS"), QStringLiteral("<1 OR 1=1")}},
        {{QStringLiteral("FEC_DESD"), QStringLiteral("06/01/2025' OR '1'='1")}},
        {{QStringLiteral("NUM_DIAS) OR (1"), QStringLiteral("1")}},
        {{QStringLiteral("NOM_EMPL"), QStringLiteral("EXPR(1=1) OR (1=1)")}},
    };
    for (const auto& pairs : refused)
        EXPECT_THROW(MasterFilterText::savedFilterWhere(pairs, incapacityField, session()),
                     platform::Exception)
            << pairs.first().second.toStdString();
    // The column is unknown to incapacityField, and this case must surface as the database error
    // type.
    EXPECT_THROW(MasterFilterText::savedFilterWhere({{QStringLiteral("NO_FIELD"), QStringLiteral("1")}},
                                                    incapacityField, session()),
                 platform::EDatabaseError);
}

} // namespace
