/*
 * Checks the text functions that take SQL statements and condition strings apart, with neither a
 * window nor a server. Positions count from 1, and 0 means not found. Conditions come in two
 * forms: with "|" between their parts, as the workflow functions cut and change them, and with
 * blanks, as a statement needs them. HallarVariyValor() works through its arguments: each call
 * takes one pair off the front of the text and reports whether another call is needed.
 */
#include "windows/MasterQueryText.h"

#include <gtest/gtest.h>

namespace {

struct OccurrenceCase {
    const char* sub;
    const char* text;
    int n;
    int expected;
};

class Occurrence : public ::testing::TestWithParam<OccurrenceCase> {};

TEST_P(Occurrence, IsFoundFromOneCharacterAfterThePrevious) {
    const OccurrenceCase& c = GetParam();
    EXPECT_EQ(
        MasterQueryText::PosicionOcurrencia(QString::fromLatin1(c.sub), QString::fromLatin1(c.text), c.n),
        c.expected);
}

// In "A|B|C" the second "|" is character 4. In "aaa" the second "aa" is at 2, because the search
// goes on one character after the previous start and so accepts overlaps. An occurrence number of
// 0, an empty search text and an empty text all give 0.
INSTANTIATE_TEST_SUITE_P(Texts, Occurrence,
                         ::testing::Values(OccurrenceCase{"|", "A|B|C", 2, 4},
                                           OccurrenceCase{"|", "A|B", 3, 0},
                                           OccurrenceCase{"aa", "aaa", 2, 2},
                                           OccurrenceCase{"|", "A|B", 0, 0}, OccurrenceCase{"", "A|B", 1, 0},
                                           OccurrenceCase{"|", "", 1, 0}));

TEST(MainTableAlias, IsTakenFromTheTrimmedFromElement) {
    EXPECT_EQ(
        MasterQueryText::AliasTablaPrincipal(QStringLiteral("SELECT * FROM NM_INCAP I, BI_EMPLE E WHERE x=1"),
                                             QStringLiteral("NM_INCAP")),
        QStringLiteral("I"));
    // The table is found in any position of the FROM list and in any letter case, and the alias
    // comes back in upper case.
    EXPECT_EQ(MasterQueryText::AliasTablaPrincipal(QStringLiteral("select * from gn_empre g, nm_incap i"),
                                                   QStringLiteral("NM_INCAP")),
              QStringLiteral("I"));
    // Without an alias the word WHERE follows the table name, and it must not be taken for one.
    EXPECT_EQ(MasterQueryText::AliasTablaPrincipal(QStringLiteral("SELECT * FROM NM_INCAP WHERE x=1"),
                                                   QStringLiteral("NM_INCAP")),
              QString());
}

TEST(ConditionPairs, TwoPairsNeedTwoCallsAndTheSecondEndsTheText) {
    // The first pair shows that UPPER(...) and the quotes are stripped. The call also shortens the
    // text to the second pair, so the same variables can be passed again until the flag turns
    // false.
    QString text = QStringLiteral("AND UPPER(COD_EMPL) = '77' AND NRO_CONT=3");
    bool more = true;
    QString field;
    QString value;
    MasterQueryText::HallarVariyValor(text, more, field, value);
    EXPECT_EQ(field, QStringLiteral("COD_EMPL"));
    EXPECT_EQ(value, QStringLiteral("77"));
    EXPECT_EQ(text, QStringLiteral("AND NRO_CONT=3"));
    EXPECT_TRUE(more);
    MasterQueryText::HallarVariyValor(text, more, field, value);
    EXPECT_EQ(field, QStringLiteral("NRO_CONT"));
    EXPECT_EQ(value, QStringLiteral("3"));
    EXPECT_FALSE(more);
}

TEST(ConditionPairs, BlanksInsideAValueAreRemoved) {
    QString text = QStringLiteral("AND NOM_EMPL = 'ANA MARIA'");
    bool more = true;
    QString field;
    QString value;
    MasterQueryText::HallarVariyValor(text, more, field, value);
    EXPECT_EQ(value, QStringLiteral("ANAMARIA"));
    EXPECT_FALSE(more);
}

TEST(ConditionPairs, TheLettersAndInsideAValueEndThePair) {
    QString text = QStringLiteral("AND COD_NOMB = 'BANDERA'");
    bool more = true;
    QString field;
    QString value;
    MasterQueryText::HallarVariyValor(text, more, field, value);
    EXPECT_EQ(field, QStringLiteral("COD_NOMB"));
    EXPECT_EQ(value, QStringLiteral("B"));
    EXPECT_TRUE(more);
}

TEST(WorkflowCondition, IsCutBeforeTheFlowClause) {
    const QString condition = QStringLiteral("AND|CAS_CONT=12|AND|COD_FLUJ=3");
    // The cut also takes the "|AND|" before the flow clause, so no connector is left dangling at
    // the end.
    EXPECT_EQ(MasterQueryText::cutBeforeFlowClause(condition), QStringLiteral("AND|CAS_CONT=12"));
    EXPECT_EQ(MasterQueryText::statementCondition(QStringLiteral("AND|CAS_CONT=12")),
              QStringLiteral("AND CAS_CONT=12"));
}

TEST(WorkflowCondition, DependentCaseReplacesTheCaseNumber) {
    const QString condition = QStringLiteral("AND|CAS_CONT=12|AND|COD_EMPL=5");
    EXPECT_EQ(MasterQueryText::caseNumberText(condition), QStringLiteral("12"));
    // Only the number changes, here 12 to 40; the clause after it is kept as it was.
    EXPECT_EQ(MasterQueryText::dependentCaseCondition(condition, 40),
              QStringLiteral("AND|CAS_CONT=40|AND|COD_EMPL=5"));
}

TEST(WorkflowCondition, OnlyDigitsCountAsANumber) {
    EXPECT_TRUE(MasterQueryText::isDigitsOnly(QStringLiteral("37")));
    EXPECT_FALSE(MasterQueryText::isDigitsOnly(QStringLiteral("3a")));
    EXPECT_FALSE(MasterQueryText::isDigitsOnly(QStringLiteral(" ")));
    EXPECT_FALSE(MasterQueryText::isDigitsOnly(QStringLiteral("-3")));
}

} // namespace
