// Statement parameters: parsing, one parameter per name, typed values, re-parse.
#include "platform/data/ClientDataSet.h"
#include "platform/data/Messages.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A statement and the parameter names it should yield, in the order of their first use.
struct SqlCase {
    const char* sql;
    QStringList names;
};

class ParamParsing : public ::testing::TestWithParam<SqlCase> {};

TEST_P(ParamParsing, FindsTheParametersOfAStatement) {
    EXPECT_EQ(Params::namesInSql(QString::fromUtf8(GetParam().sql)), GetParam().names);
}

// Names that differ only in case count as one, and the first spelling is kept. A colon does not
// start a parameter inside quoted text, where a doubled quote does not end the text, nor inside a
// quoted identifier or either kind of comment. The cast "::int" and the time 10:30 yield nothing
// either.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParamParsing,
    ::testing::Values(
        SqlCase{"select * from bi_emple where cod_empr = :pCodEmpr and cod_empl = :pCodEmpl",
                {"pCodEmpr", "pCodEmpl"}},
        SqlCase{
            "select * from nm_pares where cod_gpro = :pcodgpro and cod_empr = :pcodempr and x = :PCODEMPR",
            {"pcodgpro", "pcodempr"}},
        SqlCase{"select ':no' , 'it''s :no' from t where a = :si", {"si"}},
        SqlCase{"select a::int from t where b = :b", {"b"}},
        SqlCase{"select 1 -- :comentario\n from t /* :otro */ where c = :c", {"c"}},
        SqlCase{"select \":quoted\" from t where d=:d1", {"d1"}},
        SqlCase{"select * from t where fec > :P_FEC_INIC and fec < :P_FEC_FINA",
                {"P_FEC_INIC", "P_FEC_FINA"}},
        SqlCase{"select 10:30 from t", {}}, SqlCase{"", {}}));

TEST(Params, ANameUsedTwiceIsOneParameterSentOnce) {
    platform::testing::FakeProvider provider;
    provider.packet = platform::testing::employeePacket();
    ClientDataSet ds;
    ds.setProvider(&provider);
    ds.setCommandText(QStringLiteral(
        "select * from nm_pares where cod_empr = :pcodempr and cod_pare in "
        "(select cod_pare from nm_gprot where cod_empr = :pcodempr and cod_gpro = :pcodgpro)"));
    // The statement has three markers but only two distinct names, so the company code needs to be
    // set only once.
    ASSERT_EQ(ds.Params().Count(), 2);
    // The lookup ignores case, and the setter also fixes the type, which the provider must receive
    // along with the value and the original spelling.
    ds.Params().ParamByName(QStringLiteral("PCODEMPR")).setAsSmallInt(3);
    ds.Params()[1].setAsString(QStringLiteral("G1"));
    ds.Open();
    ASSERT_EQ(provider.lastParams.size(), 2);
    EXPECT_EQ(provider.lastParams[0].name, QStringLiteral("pcodempr"));
    EXPECT_EQ(provider.lastParams[0].type, FieldType::SmallInt);
    EXPECT_EQ(provider.lastParams[0].value, QVariant(3));
    EXPECT_EQ(provider.lastParams[1].value, QVariant(QStringLiteral("G1")));
}

TEST(Params, ReparseKeepsTheValuesOfNamesThatStay) {
    ClientDataSet ds;
    ds.setCommandText(QStringLiteral("select * from t where a = :a and b = :b"));
    ds.Params().ParamByName(QStringLiteral("a")).setAsInteger(1);
    ds.Params().ParamByName(QStringLiteral("b")).setAsInteger(2);
    // Values follow names and not positions: b moves from index 1 to index 0 and keeps its 2. The
    // value of a is dropped with its name, and c starts without one.
    ds.setCommandText(QStringLiteral("select * from t where b = :b and c = :c"));
    ASSERT_EQ(ds.Params().Count(), 2);
    EXPECT_EQ(ds.Params()[0].Name(), QStringLiteral("b"));
    EXPECT_EQ(ds.Params()[0].AsInteger(), 2);
    EXPECT_FALSE(ds.Params()[1].Value().isValid());
    EXPECT_EQ(ds.Params().FindParam(QStringLiteral("a")), nullptr);
}

TEST(Params, MissingParameterRaisesTheSpanishMessage) {
    Params params;
    // The statement declares only x, so asking for y must throw. FindParam, used above, answers a
    // null pointer for a missing name instead.
    params.parseSql(QStringLiteral("select :x"));
    try {
        params.ParamByName(QStringLiteral("y"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), msg::paramNotFound(QStringLiteral("y")));
    }
}

TEST(Params, DeclaredTypeConvertsValuesAndRefusesTextThatIsNotANumber) {
    Params params;
    params.parseSql(QStringLiteral("select :n, :d"));
    // With the type declared first, the text "12" is converted and stored as the number 12.
    params[0].setDataType(FieldType::SmallInt);
    params[0].setValue(QStringLiteral("12"));
    EXPECT_EQ(params[0].Value(), QVariant(12));
    // The conversion fails before anything is stored, so the parameter still holds 12 afterwards.
    EXPECT_THROW(params[0].setValue(QStringLiteral("doce")), EConvertError);
    EXPECT_EQ(params[0].Value(), QVariant(12));
    params[1].setDataType(FieldType::DateTime);
    params[1].setAsDateTime(TDateTime::encodeDate(2024, 2, 29));
    EXPECT_EQ(params[1].Value().toDateTime().date(), QDate(2024, 2, 29));
    params[1].Clear();
    EXPECT_TRUE(params[1].IsNull());
}

} // namespace
