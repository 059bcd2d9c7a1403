/*
 * Checks the SQL text that ExampleQueryText composes from strings and flags, without a database.
 * One parameterised suite covers the condition built from a single typed value; plain tests cover
 * the contract state list, the company condition and the joined statement. Joining takes two
 * calls: joinedStatement builds the select from a JoinInput, then joinedWithCondition takes that
 * same input, the built text and the form's condition. Most comparisons are exact, so doubled
 * spaces inside the expected strings count.
 */
#include "controls/qbe/ExampleQueryText.h"
#include "controls/Messages.h"
#include "platform/data/Exceptions.h"

#include <gtest/gtest.h>

using controls::ExampleQueryText;
using controls::ExtraFilterValues;

namespace {

// One row of the suite: table, column and typed value go in, expected comes out. An empty expected
// is a real result, meaning that no condition is added, and must not be confused with nullptr.
// Value and expected are read as UTF-8, table and column as Latin-1.
struct FilterCase {
    const char* table;
    const char* column;
    const char* value;
    const char* expected;
};

class CondicionFiltroCases : public ::testing::TestWithParam<FilterCase> {};

// expected nullptr: the value is refused with the user's message.
TEST_P(CondicionFiltroCases, BuildsTheConditionOfOneValue) {
    const FilterCase& c = GetParam();
    // Held in a lambda so that nothing runs before the branch is chosen: a refused value has to
    // throw inside EXPECT_THROW, not earlier.
    const auto build = [&] {
        return ExampleQueryText::CondicionFiltro(QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                                 QString::fromUtf8(c.value), controls::SqlEngine::SQLite,
                                                 QStringLiteral("dd/mm/yyyy"));
    };
    if (!c.expected) {
        EXPECT_THROW(build(), platform::Exception) << c.value;
        // Without this return the comparison below would call build() again and the exception
        // would escape the test.
        return;
    }
    EXPECT_EQ(build(), QString::fromUtf8(c.expected));
}

// The column and the typed operator decide the shape of the condition. A bare number is compared
// unquoted, bare text becomes a LIKE in upper case on both sides, and a date is rewritten as a
// quoted midnight timestamp: 31/01/1990 gives '1990-01-31 00:00:00'. An explicit operator on text
// keeps that operator and skips UPPER, so "= A1" gives = 'A1'. Blank input adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, CondicionFiltroCases,
    ::testing::Values(
        FilterCase{"NM_CONTR", "COD_NIV1", "> 5", " AND (NM_CONTR.COD_NIV1 > 5)"},
        FilterCase{"NM_CONTR", "COD_NIV1", "5", " AND (NM_CONTR.COD_NIV1=5)"},
        FilterCase{"NM_CONTR", "FEC_INGR", "2020-01-31", " AND (NM_CONTR.FEC_INGR = '2020-01-31 00:00:00')"},
        FilterCase{"BI_EMPLE", "FEC_NACI", "31/01/1990", " AND (BI_EMPLE.FEC_NACI = '1990-01-31 00:00:00')"},
        FilterCase{"BI_EMPLE", "FEC_NACI", "> 01/01/1990",
                   " AND (BI_EMPLE.FEC_NACI > '1990-01-01 00:00:00')"},
        FilterCase{"NM_CONTR", "COD_CARG", "GER%", " AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('GER%'))"},
        FilterCase{"BI_EMPLE", "APE_EMPL", "O'NEIL",
                   " AND (UPPER (BI_EMPLE.APE_EMPL) LIKE UPPER ('O''NEIL'))"},
        // A quote cannot close the literal: it is doubled.
        FilterCase{"BI_EMPLE", "NOM_EMPL", "x') OR ('1'='1",
                   " AND (UPPER (BI_EMPLE.NOM_EMPL) LIKE UPPER ('x'') OR (''1''=''1'))"},
        FilterCase{"NM_CONTR", "COD_CCOS", "IN (1,2)", " AND (NM_CONTR.COD_CCOS in (1,2))"},
        FilterCase{"NM_CONTR", "COD_CCOS", "= A1", " AND (NM_CONTR.COD_CCOS = 'A1')"},
        FilterCase{"NM_CONTR", "COD_CCOS", "", ""}, FilterCase{"NM_CONTR", "COD_CCOS", "   ", ""},
        // Typed text never continues the statement, and a date must be a date.
        FilterCase{"NM_CONTR", "COD_NIV1", "0) OR (1=1", nullptr},
        FilterCase{"NM_CONTR", "FEC_INGR", "2020'01", nullptr},
        FilterCase{"BI_EMPLE", "FEC_NACI", "1990 or 1=1", nullptr}));

TEST(ExampleQueryText, ListsContractStatesInTheFixedOrder) {
    // The order of the typed letters does not matter: the output runs A, I, P, J, B, so "IA" gives
    // ('A','I').
    EXPECT_EQ(ExampleQueryText::contractStateList(QStringLiteral("IA")), QStringLiteral("('A','I')"));
    EXPECT_EQ(ExampleQueryText::contractStateList(QStringLiteral("BJPIA")),
              QStringLiteral("('A','I','P','J','B')"));
    // No states gives empty text rather than "()", which would not be a valid IN list.
    EXPECT_EQ(ExampleQueryText::contractStateList(QString()), QString());
}

TEST(ExampleQueryText, BuildsTheCompanyCondition) {
    // With both flags false the condition opens with WHERE and leaves the column bare, although a
    // table name is passed.
    EXPECT_EQ(
        ExampleQueryText::companyCondition(QStringLiteral("5"), false, false, QStringLiteral("nm_incap")),
        QStringLiteral(" WHERE COD_EMPR = 5"));
    // With both flags true the condition continues with AND and prefixes the column with the table
    // name in upper case: "a" gives A.COD_EMPR.
    EXPECT_EQ(ExampleQueryText::companyCondition(QStringLiteral("5"), true, true, QStringLiteral("a")),
              QStringLiteral(" AND A.COD_EMPR = 5"));
    // Without a company code the result is empty whatever the flags say, so no dangling WHERE or
    // AND is left.
    EXPECT_EQ(ExampleQueryText::companyCondition(QString(), true, true, QStringLiteral("A")), QString());
}

TEST(ExampleQueryText, TakesZeroAndBlankAsNoCompanyAndRefusesOtherText) {
    EXPECT_EQ(ExampleQueryText::companyCode(QStringLiteral("0")), QString());
    EXPECT_EQ(ExampleQueryText::companyCode(QStringLiteral("  ")), QString());
    EXPECT_EQ(ExampleQueryText::companyCode(QStringLiteral(" 12 ")), QStringLiteral("12"));
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL is reached
    // only when the call returns normally.
    try {
        (void)ExampleQueryText::companyCode(QStringLiteral("1 OR 1=1"));
        FAIL() << "a company code that is no number was accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), controls::msg::invalidCompanyCode(QStringLiteral("1 OR 1=1")));
    }
}

// The common starting point of the join tests: a plain select over NM_INCAP for company 5. It
// returns a new value on each call, so a test can change its own input freely; the filters,
// tieneNroCont and hasWhere keep their defaults until a test sets them.
ExampleQueryText::JoinInput incapacityJoin() {
    ExampleQueryText::JoinInput in;
    in.GStTabEmpr = QStringLiteral("NM_INCAP");
    in.baseStatement = QStringLiteral("SELECT * FROM NM_INCAP");
    in.code = QStringLiteral("5");
    in.hasCodEmprField = true;
    return in;
}

TEST(ExampleQueryText, JoinsTheContractTableWithTheStatesAndTheContractNumber) {
    ExampleQueryText::JoinInput in = incapacityJoin();
    // With a contract number the tables are matched on company, employee and NRO_CONT, and the
    // rows of NM_INCAP are selected directly. The form's condition can then simply be appended.
    in.tieneNroCont = true;
    in.filters.FStValorIndicador = QStringLiteral("IA");
    const QString statement = ExampleQueryText::joinedStatement(in);
    EXPECT_EQ(
        statement,
        QStringLiteral("SELECT NM_INCAP.* FROM NM_INCAP, NM_CONTR  WHERE NM_INCAP.COD_EMPR =5  AND "
                       " NM_INCAP.COD_EMPR = NM_CONTR.COD_EMPR AND NM_INCAP.COD_EMPL = NM_CONTR.COD_EMPL"
                       " AND NM_INCAP.NRO_CONT = NM_CONTR.NRO_CONT AND NM_CONTR.IND_ACTI in ('A','I')"));
    EXPECT_EQ(
        ExampleQueryText::joinedWithCondition(in, statement, QStringLiteral(" and (NM_INCAP.NUM_DIAS=3)")),
        statement + QStringLiteral("  and (NM_INCAP.NUM_DIAS=3)"));
}

// Without a contract number the first call selects only distinct employee codes, and the second
// wraps that select in COD_EMPL IN (...). The IN test returns an NM_INCAP row once, however many
// joined rows match its employee.
TEST(ExampleQueryText, PicksTheEmployeesThroughASubqueryWithoutContractNumber) {
    ExampleQueryText::JoinInput in = incapacityJoin();
    in.filters.FBoFiltroAdicionalEmple = true;
    in.filters.FNomEmpl = QStringLiteral("ANA%");
    const QString statement = ExampleQueryText::joinedStatement(in);
    EXPECT_EQ(statement,
              QStringLiteral(
                  "SELECT DISTINCT NM_INCAP.COD_EMPL FROM NM_INCAP, BI_EMPLE  WHERE NM_INCAP.COD_EMPR =5"
                  "  AND  NM_INCAP.COD_EMPR = BI_EMPLE.COD_EMPR AND NM_INCAP.COD_EMPL = BI_EMPLE.COD_EMPL"
                  " AND (UPPER (BI_EMPLE.NOM_EMPL) LIKE UPPER ('ANA%'))"));
    // The condition goes after the closing parenthesis, so it filters the outer NM_INCAP rows and
    // not the choice of employees.
    EXPECT_EQ(
        ExampleQueryText::joinedWithCondition(in, statement, QStringLiteral(" and (NM_INCAP.NUM_DIAS=3)")),
        QStringLiteral("SELECT NM_INCAP.*  FROM NM_INCAP NM_INCAP  WHERE NM_INCAP.COD_EMPR =5  AND "
                       "NM_INCAP.COD_EMPL IN ( ") +
            statement + QStringLiteral(")  and (NM_INCAP.NUM_DIAS=3)"));
}

TEST(ExampleQueryText, ConnectsTheEmployeePartAfterTheContractPartWithoutCompany) {
    ExampleQueryText::JoinInput in = incapacityJoin();
    // An empty code drops the company condition, so the contract part comes first after WHERE and
    // the employee part has to connect to it with AND.
    in.code.clear();
    in.tieneNroCont = true;
    in.filters.FStValorIndicador = QStringLiteral("A");
    in.filters.FBoFiltroAdicionalEmple = true;
    in.filters.FSexEmpl = QStringLiteral("F");
    const QString statement = ExampleQueryText::joinedStatement(in);
    EXPECT_TRUE(
        statement.contains(QStringLiteral("IND_ACTI in ('A') AND  NM_INCAP.COD_EMPL = BI_EMPLE.COD_EMPL")))
        << statement.toStdString();
    EXPECT_TRUE(statement.contains(QStringLiteral(" WHERE   NM_INCAP.COD_EMPR = NM_CONTR.COD_EMPR")))
        << statement.toStdString();
    // The form opened its condition with "where" (no company): it follows the join's WHERE with "and".
    const QString full =
        ExampleQueryText::joinedWithCondition(in, statement, QStringLiteral(" where  (X=1)"));
    EXPECT_TRUE(full.endsWith(QStringLiteral(" and  (X=1)"))) << full.toStdString();
}

TEST(ExampleQueryText, AddsTheJoinedTableBeforeAWherePartOfTheBase) {
    ExampleQueryText::JoinInput in = incapacityJoin();
    in.baseStatement = QStringLiteral("SELECT * FROM NM_INCAP WHERE NUM_DIAS > 0");
    // The base has its own WHERE, so NM_CONTR must be inserted before it; appended at the end, the
    // table name would fall into the condition. The company condition then continues with AND.
    // Only the start of the text is compared, up to that point.
    in.hasWhere = true;
    in.tieneNroCont = true;
    in.filters.FStValorIndicador = QStringLiteral("A");
    const QString statement = ExampleQueryText::joinedStatement(in);
    EXPECT_TRUE(statement.startsWith(QStringLiteral(
        "SELECT NM_INCAP.* FROM NM_INCAP, NM_CONTR WHERE NUM_DIAS > 0  AND NM_INCAP.COD_EMPR = 5")))
        << statement.toStdString();
}

} // namespace
