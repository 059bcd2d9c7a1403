// Statements from clients: exactly one read statement, and the one table it reads.
#include "appserver/StatementCheck.h"

#include <gtest/gtest.h>

using appserver::StatementCheck;
using Verdict = appserver::StatementCheck::Verdict;

namespace {

// The sql bytes go through fromUtf8 into checkRead and are also streamed as the failure message,
// so a failing row is found by its text.
struct CheckCase {
    const char* sql;
    Verdict verdict;
};

class CheckRead : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckRead, ClassifiesStatement)
{
    EXPECT_EQ(StatementCheck::checkRead(QString::fromUtf8(GetParam().sql)), GetParam().verdict) << GetParam().sql;
}

// The rows come as near twins. A semicolon splits a statement when it stands outside quotes,
// quoted names and comments: the one in 'it''s; fine' stays inside the literal because the doubled
// quote does not close it, and a single trailing one still gives Ok. The first word does not
// decide either: select ... into and a with clause that deletes are both NotRead.
INSTANTIATE_TEST_SUITE_P(
    Statements, CheckRead,
    testing::Values(CheckCase{"select * from nm_incap    ", Verdict::Ok},
                    CheckCase{"SELECT * FROM GN_LOGBO WHERE 1 = 0;", Verdict::Ok},
                    CheckCase{"with t as (select 1 x) select * from t", Verdict::Ok},
                    CheckCase{"select 'a;b', \"x;y\" from t -- ; drop table t", Verdict::Ok},
                    CheckCase{"select 'it''s; fine' from t", Verdict::Ok},
                    CheckCase{"   ", Verdict::Empty},
                    CheckCase{"select 1; select 2", Verdict::Batch},
                    CheckCase{"select 1; delete from nm_incap", Verdict::Batch},
                    CheckCase{"select 1 /* ; */ ; update t set a = 1", Verdict::Batch},
                    CheckCase{"delete from nm_incap", Verdict::NotRead},
                    CheckCase{"update nm_incap set val_inca = 0", Verdict::NotRead},
                    CheckCase{"insert into gn_logbo values (1)", Verdict::NotRead},
                    CheckCase{"select * into copia from nm_incap", Verdict::NotRead},
                    CheckCase{"with d as (delete from t returning *) select * from d", Verdict::NotRead},
                    CheckCase{"pragma table_info(nm_incap)", Verdict::NotRead},
                    CheckCase{"drop table nm_incap", Verdict::NotRead}));

// The name comes back in upper case, without schema or alias: public.nm_incap as i gives NM_INCAP.
TEST(SingleTable, NamesTheOneTableAStatementReads)
{
    EXPECT_EQ(StatementCheck::singleTable(QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0")), QStringLiteral("GN_LOGBO"));
    EXPECT_EQ(StatementCheck::singleTable(QStringLiteral("select a, b from nm_incap i order by a")), QStringLiteral("NM_INCAP"));
    EXPECT_EQ(StatementCheck::singleTable(QStringLiteral("select * from public.nm_incap as i where i.a = :a")),
              QStringLiteral("NM_INCAP"));
}

// An empty string is the answer for "no single table". The derived table (select * from a) q is in
// that group although it names just a, and so are select 1, which reads no table, and a delete.
TEST(SingleTable, IsEmptyForJoinsSubqueriesAndSeveralTables)
{
    for (const char* sql : {"select * from a, b", "select * from a join b on a.x = b.x",
                            "select * from a where x in (select x from b)", "select * from (select * from a) q",
                            "select 1", "delete from a", "select * from a union select * from b"})
        EXPECT_TRUE(StatementCheck::singleTable(QString::fromLatin1(sql)).isEmpty()) << sql;
}

} // namespace
