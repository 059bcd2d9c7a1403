/*
 * Checks what StatementShape reads out of a SELECT text: the first table's name or alias, the join
 * and alias flags, the presence of BI_EMPLE or NM_CONTR, and the column names of a join. The
 * parameterised suite scans with a new object per statement; the last test reuses one object to
 * show what outlives a scan.
 */
#include "controls/qbe/StatementShape.h"

#include <gtest/gtest.h>

using controls::StatementShape;

namespace {

// The table member holds the alias when there is one, so "FROM NM_INCAP A" expects "A", in the
// letter case of the statement. The campos list is compared only when join is true, so other rows
// leave it empty.
struct ShapeCase {
    const char* sql;
    const char* table;
    bool join;
    bool alias;
    bool biEmple;
    bool nmContr;
    QStringList campos;
};

class StatementShapeCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StatementShapeCases, FindsTableAliasAndJoins) {
    const ShapeCase& c = GetParam();
    StatementShape shape;
    shape.scan(QString::fromLatin1(c.sql));
    EXPECT_EQ(shape.GStTabEmpr(), QString::fromLatin1(c.table));
    EXPECT_EQ(shape.FExJoin(), c.join);
    EXPECT_EQ(shape.FExAlias(), c.alias);
    EXPECT_EQ(shape.FBoBiEmple(), c.biEmple);
    EXPECT_EQ(shape.FBoNmContr(), c.nmContr);
    if (c.join) {
        EXPECT_EQ(shape.FCampos(), c.campos);
    }
}

// In a join's column list an AS name replaces the qualified one: C.NRO_CONT AS CONTRATO gives
// CONTRATO, and DISTINCT is not part of the first column. Line breaks separate words. A statement
// that ends at FROM gives an empty table name.
INSTANTIATE_TEST_SUITE_P(
    Statements, StatementShapeCases,
    ::testing::Values(
        ShapeCase{"SELECT * FROM NM_INCAP", "NM_INCAP", false, false, false, false, {}},
        ShapeCase{"select * from nm_incap", "nm_incap", false, false, false, false, {}},
        ShapeCase{"SELECT A.* FROM NM_INCAP A WHERE A.NUM_DIAS > 3", "A", false, true, false, false, {}},
        ShapeCase{"SELECT * FROM NM_INCAP WHERE COD_EMPR = 1", "NM_INCAP", false, false, false, false, {}},
        ShapeCase{"SELECT I.COD_EMPL, C.NRO_CONT AS CONTRATO FROM NM_INCAP I, NM_CONTR C",
                  "I",
                  true,
                  true,
                  false,
                  true,
                  {"I.COD_EMPL", "CONTRATO"}},
        ShapeCase{"SELECT DISTINCT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E, NM_INCAP I",
                  "E",
                  true,
                  true,
                  true,
                  false,
                  {"E.COD_EMPL", "E.NOM_EMPL"}},
        ShapeCase{"SELECT *\r\nFROM\r\nNM_INCAP\r\nWHERE X=1", "NM_INCAP", false, false, false, false, {}},
        // A tab is no separator: the tab and the name are one word glued to FROM.
        ShapeCase{"SELECT * FROM\tNM_INCAP", "", false, false, false, false, {}},
        // BI_EMPLE only in the WHERE part does not count.
        ShapeCase{"SELECT * FROM NM_INCAP WHERE COD_EMPL IN (SELECT COD_EMPL FROM BI_EMPLE)",
                  "NM_INCAP",
                  false,
                  false,
                  false,
                  false,
                  {}},
        ShapeCase{"SELECT * FROM", "", false, false, false, false, {}}));

TEST(StatementShape, KeepsTheJoinFlagUntilReset) {
    StatementShape shape;
    shape.scan(QStringLiteral("SELECT A.X, B.Y FROM T_ONE A, T_TWO B"));
    ASSERT_TRUE(shape.FExJoin());
    // This statement has one table, yet the join flag stays true from the scan before; only the
    // table name is replaced. Whoever reuses an object for another statement must call reset()
    // first.
    shape.scan(QStringLiteral("SELECT * FROM NM_INCAP"));
    EXPECT_TRUE(shape.FExJoin());
    EXPECT_EQ(shape.GStTabEmpr(), QStringLiteral("NM_INCAP"));
    shape.reset();
    shape.scan(QStringLiteral("SELECT * FROM NM_INCAP"));
    EXPECT_FALSE(shape.FExJoin());
    EXPECT_FALSE(shape.FExAlias());
}

} // namespace
