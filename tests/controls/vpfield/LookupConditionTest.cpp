// The picker's condition in a lookup statement: always a parenthesised AND term at the top level, so no
// OR, sub-query, quoted text or comment of the statement can widen it.
#include "controls/vpfield/LookupCondition.h"

#include <gtest/gtest.h>

namespace {

using controls::LookupCondition;

// One statement and the exact text expected once the condition is added. The name becomes the
// suffix of the test name, so it must be unique and made of letters, digits or underscores.
struct ConditionCase {
    const char* name;
    const char* statement;
    const char* expected;
};

// GoogleTest finds this by argument lookup and prints the name on a failure, instead of the raw
// bytes of the struct.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class LookupConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// The condition is the same for every case, and the comparison is exact, so spaces and line breaks
// count.
TEST_P(LookupConditionTest, AddsTheConditionAsAParenthesisedAndTerm) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(LookupCondition::addCondition(QString::fromUtf8(c.statement), QStringLiteral("col = :p"))
                  .toStdString(),
              std::string(c.expected));
}

// An existing WHERE keeps its own terms in parentheses because AND binds tighter than OR: without
// them, "(col = :p) AND x = 1 or x = 2" would accept any row with x = 2. The closing parenthesis
// stands on a new line so that a trailing -- comment cannot swallow it. A union becomes a derived
// table, since a condition appended to it would reach only its last select.
INSTANTIATE_TEST_SUITE_P(
    Statements, LookupConditionTest,
    ::testing::Values(
        ConditionCase{"NoWhere", "select a from t", "select a from t\nWHERE (col = :p)"},
        ConditionCase{"NoWhereBeforeOrderBy", "select a from t order by a",
                      "select a from t \nWHERE (col = :p)\norder by a"},
        ConditionCase{"WhereWithOr", "select a from t where x = 1 or x = 2",
                      "select a from t WHERE (col = :p) AND ( x = 1 or x = 2\n)"},
        ConditionCase{"LowerCaseWhereOnSecondLine", "select a\nfrom t\nwhere x = 1",
                      "select a\nfrom t\nWHERE (col = :p) AND ( x = 1\n)"},
        ConditionCase{"WhereEndsBeforeGroupBy", "select a from t where x = 1 group by a",
                      "select a from t WHERE (col = :p) AND ( x = 1 \n)\ngroup by a"},
        ConditionCase{"SubqueryWhereIsNotTheStatements",
                      "select a, (select max(b) from u where u.k = t.k) from t",
                      "select a, (select max(b) from u where u.k = t.k) from t\nWHERE (col = :p)"},
        ConditionCase{"WordWhereInsideQuotedText", "select a from t where n = 'where x order by'",
                      "select a from t WHERE (col = :p) AND ( n = 'where x order by'\n)"},
        ConditionCase{"LineCommentAtTheEnd", "select a from t where x = 1 -- or everything",
                      "select a from t WHERE (col = :p) AND ( x = 1 -- or everything\n)"},
        ConditionCase{"TrailingSemicolon", "select a from t where x = 1;",
                      "select a from t WHERE (col = :p) AND ( x = 1\n)"},
        ConditionCase{"ColumnNamedLikeAClauseInTheSelectList", "select \"limit\", offset_x from t",
                      "select \"limit\", offset_x from t\nWHERE (col = :p)"},
        ConditionCase{"UnionIsWrappedWhole", "select a from t where x = 1 union select a from u",
                      "SELECT * FROM (\nselect a from t where x = 1 union select a from u\n) vpf_consulta "
                      "WHERE (col = :p)"}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST(LookupConditionWrap, OnlyASetOperationAtTheTopLevelWrapsTheStatement) {
    EXPECT_TRUE(LookupCondition::wrapsWhole(QStringLiteral("select a from t UNION ALL select a from u")));
    // This union stands inside parentheses and belongs to the sub-query, so the outer WHERE can
    // still take the condition.
    EXPECT_FALSE(LookupCondition::wrapsWhole(
        QStringLiteral("select a from t where a in (select a from u union select 1)")));
    // A keyword inside a quoted literal is data and must not count as a set operation.
    EXPECT_FALSE(LookupCondition::wrapsWhole(QStringLiteral("select 'union' from t")));
}

} // namespace
