#include "tests/controls/qbeform/QStringPrinter.h"

#include "controls/qbeform/ExampleCondition.h"

#include <gtest/gtest.h>

using controls::ExampleCondition;
using controls::TArCampos;
using controls::TArCamposList;

namespace {

TArCampos field(const char* name, const char* type, const QString& value)
{
    return {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(type), value};
}

struct RowCase {
    const char* type;
    QString typed;
    QString expected; // the single condition written for the field F (no prefix, not SinWhere)
};

class RowCases : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCases, WritesTheConditionOfOneTypedValue)
{
    const RowCase& c = GetParam();
    const TArCamposList campos{field("F", c.type, c.typed)};
    EXPECT_EQ(ExampleCondition::build(campos, 1, false, {}, QStringLiteral("dd/mm/yyyy"), u'/', {}), c.expected)
        << c.typed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ExampleValues, RowCases,
    ::testing::Values(
        RowCase{"S", QStringLiteral("='ANA'"), QStringLiteral(" and (F ='ANA')")},
        RowCase{"S", QStringLiteral("in ('A','B')"), QStringLiteral(" and (F in ('A','B'))")},
        RowCase{"S", QStringLiteral("ANA"), QStringLiteral(" and (UPPER(F) like UPPER('ANA'))")},
        RowCase{"S", QStringLiteral("O'NEIL"), QStringLiteral(" and (UPPER(F) like UPPER('O''NEIL'))")},
        RowCase{"S", QStringLiteral("O''NEIL"), QString()},
        RowCase{"S", QStringLiteral("INES"), QStringLiteral(" and (F INES)")},
        RowCase{"S", QStringLiteral("IS NULL"), QStringLiteral(" and (UPPER(F) IS NULL)")},
        RowCase{"S", QStringLiteral("is null"), QStringLiteral(" and (UPPER(F) like UPPER('is null'))")},
        RowCase{"M", QStringLiteral("algo"), QStringLiteral(" and (F like 'algo')")},
        RowCase{"M", QStringLiteral("IS NOT NULL"), QStringLiteral(" and (F IS NOT NULL)")},
        RowCase{"M", QStringLiteral("IN ('A')"), QString()},
        RowCase{"I", QStringLiteral("EXPR(A.X IN (SELECT 1))"), QString()},
        RowCase{"I", QStringLiteral("EXPR(A.X > 1)"), QStringLiteral(" and (A.X > 1)")},
        RowCase{"S", QStringLiteral("expr (A.X = 'O''NEIL')"), QStringLiteral(" and (A.X = 'O''NEIL')")},
        RowCase{"I", QStringLiteral("-5"), QStringLiteral(" and (F -5)")},
        RowCase{"I", QStringLiteral(" 3 "), QStringLiteral(" and (F=3)")},
        RowCase{"I", QStringLiteral("between 1 and 9"), QStringLiteral(" and (F between 1 and 9)")},
        RowCase{"D", QStringLiteral("31/01/2020"), QStringLiteral(" and (F = '31/01/2020')")},
        RowCase{"D", QStringLiteral(">= '01/01/2020'"), QStringLiteral(" and (F >= '01/01/2020')")},
        RowCase{"D", QStringLiteral("dd/mm/yyyy"), QString()},
        RowCase{"D", QStringLiteral("31/mm/2020"), QString()},
        RowCase{"D", QStringLiteral("31/01/2020' or '1'='1"), QStringLiteral(" and (F = '31/01/2020'' or ''1''=''1')")}));

TEST(ExampleConditionText, OpensWithWhereAndJoinsTheNextConditionsWithAnd)
{
    const TArCamposList campos{field("NOM_EMPL", "S", QStringLiteral("ANA%")), field("NUM_DIAS", "I", QStringLiteral("3"))};
    EXPECT_EQ(ExampleCondition::build(campos, 2, true, {}, {}, u'/', {}),
              QStringLiteral(" where  (UPPER(NOM_EMPL) like UPPER('ANA%')) and (NUM_DIAS=3)"));
    EXPECT_EQ(ExampleCondition::build(campos, 2, false, {}, {}, u'/', {}),
              QStringLiteral(" and (UPPER(NOM_EMPL) like UPPER('ANA%')) and (NUM_DIAS=3)"));
}

TEST(ExampleConditionText, OpensWithWhereAtTheFirstRowThatYieldsACondition)
{
    const TArCamposList campos{field("OBS_INCA", "M", QStringLiteral("IN ('X')")), field("NUM_DIAS", "I", QStringLiteral("3"))};
    EXPECT_EQ(ExampleCondition::build(campos, 2, true, {}, {}, u'/', {}), QStringLiteral(" where  (NUM_DIAS=3)"));
}

TEST(ExampleConditionText, PrefixesPlainNamesWithTheTableButNotQualifiedOnes)
{
    const TArCamposList campos{field("NUM_DIAS", "I", QStringLiteral("3")), field("C.NRO_CONT", "I", QStringLiteral("1"))};
    EXPECT_EQ(ExampleCondition::build(campos, 2, false, QStringLiteral("NM_INCAP"), {}, u'/', {}),
              QStringLiteral(" and (NM_INCAP.NUM_DIAS=3) and (C.NRO_CONT=1)"));
    EXPECT_EQ(ExampleCondition::build(campos, 2, false, QStringLiteral("NM_INCAP."), {}, u'/', {}),
              QStringLiteral(" and (NM_INCAP.NUM_DIAS=3) and (C.NRO_CONT=1)"));
}

TEST(ExampleConditionText, OnlyBuildsTheOfferedCount)
{
    const TArCamposList campos{field("A", "I", QStringLiteral("1")), field("B", "I", QStringLiteral("2"))};
    EXPECT_EQ(ExampleCondition::build(campos, 1, false, {}, {}, u'/', {}), QStringLiteral(" and (A=1)"));
}

TEST(ExampleConditionText, AppendsTheSortFieldsInListOrder)
{
    EXPECT_EQ(ExampleCondition::build({}, 0, false, QStringLiteral("NM_INCAP."), {}, u'/',
                                      {QStringLiteral("NUM_DIAS - DESC"), QStringLiteral("FEC_DESD - ASC")}),
              QStringLiteral(" order by NM_INCAP.NUM_DIAS DESC,NM_INCAP.FEC_DESD ASC"));
}

} // namespace
