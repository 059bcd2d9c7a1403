/*
 * Checks how a condition text is reduced to its last clause that begins with AND. The text is
 * split at blanks into tokens, where a phrase in double quotes stays together and is trimmed; the
 * last token that starts with "and", in either case, is the result, or an empty text if there is
 * none.
 */
#include "core/DepurarCondicion.h"

#include <gtest/gtest.h>

namespace {

struct ConditionCase {
    const char* name;
    QString given;
    QString expected;
};

class DepurarCondicionTable : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DepurarCondicionTable, KeepsOnlyTheLastAndClause) {
    EXPECT_EQ(DepurarCondicion(GetParam().given), GetParam().expected);
}

// Only the beginning of a token is tested, so ANDCOD=1 qualifies as well. A pipe does not separate
// tokens, and an unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepurarCondicionTable,
    ::testing::Values(
        ConditionCase{"QuotedPhraseBetweenWords", QStringLiteral("X \"AND COD_EMPL = 5\" Y"),
                      QStringLiteral("AND COD_EMPL = 5")},
        ConditionCase{"PipeSeparatedTextIsOneToken", QStringLiteral("AND|CAS_CONT=7|AND|COD_FLUJ=2"),
                      QStringLiteral("AND|CAS_CONT=7|AND|COD_FLUJ=2")},
        ConditionCase{"NoAndTokenBecomesEmpty", QStringLiteral("X Y \"COD_EMPL = 5\""), QString()},
        ConditionCase{"LowerCaseAndQualifiesAndKeepsItsCase", QStringLiteral("x \"and cod_empl=5\""),
                      QStringLiteral("and cod_empl=5")},
        ConditionCase{"LastOfSeveralAndClausesWins", QStringLiteral("\"AND A=1\" \"AND B=2\" Z"),
                      QStringLiteral("AND B=2")},
        ConditionCase{"WordStartingWithAndQualifies", QStringLiteral("ANDCOD=1"), QStringLiteral("ANDCOD=1")},
        ConditionCase{"LeadingBlanksDoNoHarm", QStringLiteral("   \"AND A=1\""), QStringLiteral("AND A=1")},
        ConditionCase{"UnclosedQuoteTakesTheRestAsOneToken", QStringLiteral("X \"AND A = 1 AND B"),
                      QStringLiteral("AND A = 1 AND B")}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST(DepurarCondicion, SplitsWordsAndPhrasesIntoTrimmedTokens) {
    const QStringList expected{QStringLiteral("X"), QStringLiteral("AND COD_EMPL = 5"), QStringLiteral("Y")};
    EXPECT_EQ(tokensOfCondicion(QStringLiteral("X \"  AND COD_EMPL = 5 \" Y")), expected);
}

// Two leading blanks give one empty token, not two; it never starts with AND and so cannot become
// the result.
TEST(DepurarCondicion, LeadingBlanksProduceAnEmptyFirstToken) {
    const QStringList expected{QString(), QStringLiteral("A")};
    EXPECT_EQ(tokensOfCondicion(QStringLiteral("  A")), expected);
}

} // namespace
