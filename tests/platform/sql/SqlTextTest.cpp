// The server's SQL tokenizer: comments and every quoted form of both engines are skipped when it
// looks for placeholders, mends a DELETE without FROM or names the one table a read names.
#include "platform/sql/SqlText.h"

#include <gtest/gtest.h>

using platform::SqlText;

namespace {

// One SQL text with the two results expected from it. An empty singleTable means that the text
// does not name exactly one table that can be reported.
struct TextCase {
    const char* sql;
    const char* placeholders; // names joined by ','
    const char* singleTable;
};

class Tokenizer : public testing::TestWithParam<TextCase> {};

TEST_P(Tokenizer, FindsPlaceholdersAndTheTableOutsideQuotesAndComments) {
    const QString sql = QString::fromUtf8(GetParam().sql);
    EXPECT_EQ(SqlText::placeholderNames(sql).join(QLatin1Char(',')),
              QString::fromUtf8(GetParam().placeholders))
        << GetParam().sql;
    EXPECT_EQ(SqlText::singleTable(sql), QString::fromUtf8(GetParam().singleTable)) << GetParam().sql;
}

// The first spelling of a name wins and case is ignored: ":P" and ":p" give "P" alone. Block
// comments nest, so ":otro" after the inner end is still skipped. In E'\' :no' the backslash keeps
// the string open, and a $tag$ string is closed by the same tag and not by $x$. "x::text" is a
// cast. Joins, comma lists, subqueries, WITH and a second statement give no table, but a closing
// semicolon does no harm. An unterminated string runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Forms, Tokenizer,
    testing::Values(
        TextCase{"select * from nm_incap where cod_empr = :cod_empr", "cod_empr", "NM_INCAP"},
        TextCase{"select * from nm_incap -- :viejo\n where cod_empr = :a", "a", "NM_INCAP"},
        TextCase{"select * from nm_incap /* :viejo /* anidado */ :otro */ where x = :b", "b", "NM_INCAP"},
        TextCase{"select ':no', 'it'':s :no' from t where a = :P and b = :p", "P", "T"},
        TextCase{"select E'\\' :no' from t where a = :si", "si", "T"},
        TextCase{"select U&'\\0061 :no', U&\":no\" from t where a = :si", "si", "T"},
        TextCase{"select $$ :no $$, $tag$ :no $x$ $tag$ from t where a = :si", "si", "T"},
        TextCase{"select [a :no], `b :no`, \"c\"\":no\" from t where a = :si", "si", "T"},
        TextCase{"select x::text from t where a = :si", "si", "T"},
        TextCase{"select * from main.nm_incap a where 1 = 1;", "", "NM_INCAP"},
        TextCase{"select * from \"nm_incap\"", "", "NM_INCAP"}, TextCase{"select * from a, b", "", ""},
        TextCase{"select * from a join b on a.x = b.x", "", ""},
        TextCase{"select * from (select * from a) q", "", ""},
        TextCase{"select * from a where x in (select x from b)", "", ""},
        TextCase{"with q as (select 1) select * from q", "", ""},
        TextCase{"select 1; select * from t", "", ""}, TextCase{"select 'unterminated :no", "", ""},
        TextCase{"select * from t where a = :uno and b = :dos and c = :UNO", "uno,dos", "T"}));

// Traced: :b becomes $1, the quoted ':a' is text and takes no number, :a becomes $2, :B repeats b
// and gets $1 again, and :c stays in its comment.
TEST(Tokenizer, NumbersPlaceholdersByFirstUse) {
    EXPECT_EQ(SqlText::numberedPlaceholders(QStringLiteral("select :b, ':a', :a, :B -- :c")),
              QStringLiteral("select $1, ':a', $2, $1 -- :c"));
}

TEST(Tokenizer, MendsADeleteWithoutFromOnly) {
    EXPECT_EQ(SqlText::withDeleteFrom(QStringLiteral("DELETE NM_INCAP WHERE cod_empr = 1")),
              QStringLiteral("DELETE FROM NM_INCAP WHERE cod_empr = 1"));
    // The leading comment is skipped to find the verb. The verb keeps its own case and the table
    // its quotes; just FROM is inserted.
    EXPECT_EQ(SqlText::withDeleteFrom(QStringLiteral("/* x */ delete \"nm_incap\" where 1 = 0")),
              QStringLiteral("/* x */ delete FROM \"nm_incap\" where 1 = 0"));
    // These come back unchanged. In the second the FROM inside the comment does not count, but a
    // real one follows; in the third DELETE is text inside a string.
    for (const char* same : {"DELETE FROM nm_incap", "delete -- from\n from nm_incap", "select 'DELETE x'",
                             "UPDATE t SET a = 1"})
        EXPECT_EQ(SqlText::withDeleteFrom(QString::fromLatin1(same)), QString::fromLatin1(same)) << same;
}

} // namespace
