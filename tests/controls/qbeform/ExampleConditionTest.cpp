/*
 * Feeds typed query-by-example values to ExampleCondition::build and compares the SQL text it
 * returns, character by character. The table of RowCase entries drives one parameterized test with
 * a single field at a time, while the ExampleConditionText tests cover what several fields share:
 * the opening word, the table prefix, the row count and the sort list. Both paths take their
 * settings from options(), so a change there moves every expected string in the table and below
 * it.
 */
#include "tests/controls/qbeform/QStringPrinter.h"

#include "controls/qbeform/ExampleCondition.h"

#include <gtest/gtest.h>

using controls::ExampleCondition;
using controls::TArCampos;
using controls::TArCamposList;

namespace {

// Repeats the name in the first two members of TArCampos. The value arrives as a QString, so only
// the name and type are limited to Latin-1 literals.
TArCampos field(const char* name, const char* type, const QString& value) {
    return {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(type), value};
}

// The members are set by position, so this list must follow the order in which Options declares
// them. The date mask and its '/' separator go together: the typed dates in the table are written
// for exactly this pair.
controls::ExampleCondition::Options options(controls::SqlEngine engine = controls::SqlEngine::SQLite) {
    return {{}, QStringLiteral("dd/mm/yyyy"), u'/', engine, QStringLiteral("dd/mm/yyyy")};
}

// Returns the text alone and drops the errors, so a test that must tell a refused row from one
// silently left out has to call build itself. It stays on the SQLite default; only the table cases
// pick another engine.
QString text(const TArCamposList& campos, int count, bool sinWhere, const QString& tabla = {}) {
    auto o = options();
    o.tabla = tabla;
    return ExampleCondition::build(campos, count, sinWhere, o, {}).text;
}

// One typed value and its outcome, of three kinds: a condition, nothing at all (empty expected,
// refused false), or a refusal (empty expected, refused true). The engine comes last with a
// default, so a case that names one must spell out refused first, as in "false, PG".
struct RowCase {
    const char* type;
    QString typed;
    QString expected;     // the single condition written for the field F (no prefix, not SinWhere)
    bool refused = false; // the text is refused with a message for the user
    controls::SqlEngine engine = controls::SqlEngine::SQLite;
};

// Needs no state of its own: it exists to give TEST_P a parameter type, and each RowCase in the
// list becomes a separate test.
class RowCases : public ::testing::TestWithParam<RowCase> {};

// sinWhere is false, so a condition that is built opens with " and " instead of " where ".
TEST_P(RowCases, WritesTheConditionOfOneTypedValue) {
    const RowCase& c = GetParam();
    const TArCamposList campos{field("F", c.type, c.typed)};
    const ExampleCondition::Built built = ExampleCondition::build(campos, 1, false, options(c.engine), {});
    EXPECT_EQ(built.text, c.expected) << c.typed.toStdString();
    // Checks the number of messages as well as the text, because a refused value and a skipped one
    // both yield empty text. "tres" in a number field must give one error, while "O''NEIL" in a
    // text field must give none.
    EXPECT_EQ(built.errors.size(), c.refused ? 1 : 0) << c.typed.toStdString();
}

// Builds the third kind of outcome: no text, one message. The engine keeps its default, so
// refusals are tried with SQLite only.
RowCase refused(const char* type, const QString& typed) {
    return {type, typed, QString(), true};
}

// Shortens the date cases that need the other engine: 31/01/2020 becomes '2020-01-31' here but
// '2020-01-31 00:00:00' under SQLite.
constexpr auto PG = controls::SqlEngine::PostgreSQL;

// Similar inputs part ways by type and spelling. In a text field, IS NULL in capitals is an
// operator but "is null" is searched for as a word, and INES is not taken for IN. A quote in plain
// text is doubled, so O'NEIL gives 'O''NEIL'; text already holding a doubled quote yields no
// condition. A date mask still partly unfilled, such as 31/mm/2020, is skipped without a message,
// whereas the impossible 31/02/2020 is refused.
INSTANTIATE_TEST_SUITE_P(
    ExampleValues, RowCases,
    ::testing::Values(
        // text
        RowCase{"S", QStringLiteral("='ANA'"), QStringLiteral(" and (F = 'ANA')")},
        RowCase{"S", QStringLiteral("<> ANA"), QStringLiteral(" and (F <> 'ANA')")},
        RowCase{"S", QStringLiteral("in ('A','B')"), QStringLiteral(" and (F in ('A','B'))")},
        RowCase{"S", QStringLiteral("ANA"), QStringLiteral(" and (UPPER(F) like UPPER('ANA'))")},
        RowCase{"S", QStringLiteral("O'NEIL"), QStringLiteral(" and (UPPER(F) like UPPER('O''NEIL'))")},
        RowCase{"S", QStringLiteral("x') OR ('1'='1"),
                QStringLiteral(" and (UPPER(F) like UPPER('x'') OR (''1''=''1'))")},
        RowCase{"S", QStringLiteral("O''NEIL"), QString()},
        RowCase{"S", QStringLiteral("INES"), QStringLiteral(" and (UPPER(F) like UPPER('INES'))")},
        RowCase{"S", QStringLiteral("IS NULL"), QStringLiteral(" and (UPPER(F) IS NULL)")},
        RowCase{"S", QStringLiteral("IS NOT NULL"), QStringLiteral(" and (UPPER(F) IS NOT NULL)")},
        RowCase{"S", QStringLiteral("is null"), QStringLiteral(" and (UPPER(F) like UPPER('is null'))")},
        RowCase{"S", QStringLiteral("='A' or ='B'"), QStringLiteral(" and (F = 'A' or F = 'B')")},
        refused("S", QStringLiteral("='A') OR (1=1")), refused("S", QStringLiteral("= 'A")),
        // memo
        RowCase{"M", QStringLiteral("algo"), QStringLiteral(" and (F like 'algo')")},
        RowCase{"M", QStringLiteral("IS NOT NULL"), QStringLiteral(" and (F IS NOT NULL)")},
        RowCase{"M", QStringLiteral("IN ('A')"), QString()},
        // number
        RowCase{"I", QStringLiteral(" 3 "), QStringLiteral(" and (F=3)")},
        RowCase{"I", QStringLiteral("-5"), QStringLiteral(" and (F=-5)")},
        RowCase{"I", QStringLiteral("2.5"), QStringLiteral(" and (F=2.5)")},
        RowCase{"I", QStringLiteral(">= 3"), QStringLiteral(" and (F >= 3)")},
        RowCase{"I", QStringLiteral("<>3"), QStringLiteral(" and (F <> 3)")},
        RowCase{"I", QStringLiteral("between 1 and 9"), QStringLiteral(" and (F between 1 and 9)")},
        RowCase{"I", QStringLiteral("not between 1 and 9"), QStringLiteral(" and (F not between 1 and 9)")},
        RowCase{"I", QStringLiteral("IN ( 1, 2 ,3)"), QStringLiteral(" and (F in (1,2,3))")},
        RowCase{"I", QStringLiteral("not in (1)"), QStringLiteral(" and (F not in (1))")},
        RowCase{"I", QStringLiteral("=5 or F=6"), QStringLiteral(" and (F = 5 or F = 6)")},
        RowCase{"I", QStringLiteral("> 1 and < 9"), QStringLiteral(" and (F > 1 and F < 9)")},
        RowCase{"I", QStringLiteral("IS NULL"), QStringLiteral(" and (F IS NULL)")},
        refused("I", QStringLiteral("0) OR (1=1")), refused("I", QStringLiteral("3 or 1=1")),
        refused("I", QStringLiteral("tres")), refused("I", QStringLiteral("3;")),
        refused("I", QStringLiteral("between 1")), refused("I", QStringLiteral("in (1,")),
        refused("I", QStringLiteral("= 1 or")), refused("I", QStringLiteral("'3'--")),
        // date, as each engine stores it
        RowCase{"D", QStringLiteral("31/01/2020"), QStringLiteral(" and (F = '2020-01-31 00:00:00')")},
        RowCase{"D", QStringLiteral("31/01/2020"), QStringLiteral(" and (F = '2020-01-31')"), false, PG},
        RowCase{"D", QStringLiteral(">= '01/01/2020'"), QStringLiteral(" and (F >= '2020-01-01 00:00:00')")},
        RowCase{"D", QStringLiteral("between 01/01/2020 and 31/01/2020"),
                QStringLiteral(" and (F between '2020-01-01' and '2020-01-31')"), false, PG},
        RowCase{"D", QStringLiteral("2020-01-31"), QStringLiteral(" and (F = '2020-01-31 00:00:00')")},
        RowCase{"D", QStringLiteral("dd/mm/yyyy"), QString()},
        RowCase{"D", QStringLiteral("31/mm/2020"), QString()}, refused("D", QStringLiteral("31/02/2020")),
        refused("D", QStringLiteral("31/01/2020' or '1'='1")), refused("D", QStringLiteral("> 5")),
        // free expressions: kept only when they close inside their own parentheses
        RowCase{"I", QStringLiteral("EXPR(A.X IN (SELECT 1))"), QString()},
        RowCase{"I", QStringLiteral("EXPR(A.X > 1)"), QStringLiteral(" and (A.X > 1)")},
        RowCase{"S", QStringLiteral("expr (A.X = 'O''NEIL')"), QStringLiteral(" and (A.X = 'O''NEIL')")},
        RowCase{"I", QStringLiteral("EXPR(A.X = ')')"), QStringLiteral(" and (A.X = ')')")},
        refused("I", QStringLiteral("EXPR(1=1) OR (1=1)")), refused("I", QStringLiteral("EXPR(A.X = 1")),
        refused("I", QStringLiteral("EXPR(A.X = 'a)")), refused("I", QStringLiteral("EXPR(A.X = 1; )")),
        refused("I", QStringLiteral("EXPR(A.X = 1 -- )"))));

TEST(ExampleConditionText, KeepsTheCompanyConditionOverEveryTypedRow) {
    // Whatever the rows hold, each term closes its own parentheses: the company condition the
    // button writes before them bounds the whole.
    const TArCamposList campos{field("NUM_DIAS", "I", QStringLiteral("0) OR (1=1")),
                               field("NOM_EMPL", "S", QStringLiteral("a') or 1=1 or ('")),
                               field("FEC_DESD", "D", QStringLiteral("01/01/2020) or (1=1"))};
    // Only the text row survives. Its two quotes are doubled and the whole value stays inside one
    // literal, so the "or 1=1" in it is searched for, not run.
    const ExampleCondition::Built built = ExampleCondition::build(campos, 3, false, options(), {});
    EXPECT_EQ(built.text, QStringLiteral(" and (UPPER(NOM_EMPL) like UPPER('a'') or 1=1 or ('''))"));
    // One message each for the number row and the date row. The text row adds none, since quoting
    // makes its value usable.
    EXPECT_EQ(built.errors.size(), 2);
}

// The same two rows are built both ways to show that sinWhere changes only the opening: " where  "
// (with two spaces) takes the place of the first " and ", and the second condition is joined alike
// in both.
TEST(ExampleConditionText, OpensWithWhereAndJoinsTheNextConditionsWithAnd) {
    const TArCamposList campos{field("NOM_EMPL", "S", QStringLiteral("ANA%")),
                               field("NUM_DIAS", "I", QStringLiteral("3"))};
    EXPECT_EQ(text(campos, 2, true),
              QStringLiteral(" where  (UPPER(NOM_EMPL) like UPPER('ANA%')) and (NUM_DIAS=3)"));
    EXPECT_EQ(text(campos, 2, false),
              QStringLiteral(" and (UPPER(NOM_EMPL) like UPPER('ANA%')) and (NUM_DIAS=3)"));
}

// The memo row comes first because an IN list in a memo field yields nothing. Were " where " tied
// to row 0 instead of to the first condition written, the result would open with " and " and be
// invalid SQL after a bare FROM.
TEST(ExampleConditionText, OpensWithWhereAtTheFirstRowThatYieldsACondition) {
    const TArCamposList campos{field("OBS_INCA", "M", QStringLiteral("IN ('X')")),
                               field("NUM_DIAS", "I", QStringLiteral("3"))};
    EXPECT_EQ(text(campos, 2, true), QStringLiteral(" where  (NUM_DIAS=3)"));
}

// A name that already holds a dot keeps its own qualifier, so C.NRO_CONT never becomes
// NM_INCAP.C.NRO_CONT. The table may be given with or without its trailing dot; both calls must
// produce the same text with a single dot.
TEST(ExampleConditionText, PrefixesPlainNamesWithTheTableButNotQualifiedOnes) {
    const TArCamposList campos{field("NUM_DIAS", "I", QStringLiteral("3")),
                               field("C.NRO_CONT", "I", QStringLiteral("1"))};
    EXPECT_EQ(text(campos, 2, false, QStringLiteral("NM_INCAP")),
              QStringLiteral(" and (NM_INCAP.NUM_DIAS=3) and (C.NRO_CONT=1)"));
    EXPECT_EQ(text(campos, 2, false, QStringLiteral("NM_INCAP.")),
              QStringLiteral(" and (NM_INCAP.NUM_DIAS=3) and (C.NRO_CONT=1)"));
}

// The count, not the length of the list, sets where building stops: field B has a valid value but
// lies past a count of 1.
TEST(ExampleConditionText, OnlyBuildsTheOfferedCount) {
    const TArCamposList campos{field("A", "I", QStringLiteral("1")), field("B", "I", QStringLiteral("2"))};
    EXPECT_EQ(text(campos, 1, false), QStringLiteral(" and (A=1)"));
}

// With no fields the result is the order clause alone, without a where. Each item is split into
// name and direction, so "NUM_DIAS - DESC" becomes NM_INCAP.NUM_DIAS DESC. "X;DROP - ASC" is not a
// plain column name and is left out, with no stray comma behind it.
TEST(ExampleConditionText, AppendsTheSortFieldsInListOrder) {
    auto o = options();
    o.tabla = QStringLiteral("NM_INCAP.");
    EXPECT_EQ(ExampleCondition::build({}, 0, false, o,
                                      {QStringLiteral("NUM_DIAS - DESC"), QStringLiteral("FEC_DESD - ASC"),
                                       QStringLiteral("X;DROP - ASC")})
                  .text,
              QStringLiteral(" order by NM_INCAP.NUM_DIAS DESC,NM_INCAP.FEC_DESD ASC"));
}

} // namespace
