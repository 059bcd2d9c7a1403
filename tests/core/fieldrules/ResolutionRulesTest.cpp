// The resolution-number, day-31, full-payment, state and diagnosis rules of the incapacity record
// against the real application server, with the editing flags they put on the server.
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "tests/core/fieldrules/FieldRulesFixture.h"

using namespace incapacitytest;
namespace msg = fieldrulemessages;

namespace {

// Checks the rules that run while a stored incapacity is edited or a new one gets its number, on
// three levels: the field, the flag in the data module and the flag held by the server session.
// Put elision is switched off in SetUp, so repeated values reach the log too and the lists of puts
// can be compared exactly. Tests that compare them take a log mark after the edit has started. The
// second contract added in SetUp lets the number cases tell employee and contract apart.
class ResolutionRulesTest : public FieldRulesTest {
protected:
    void SetUp() override {
        FieldRulesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // these cases follow every put the rules make, repeated values included
        window_.connection.remote().setPutElision(false);
        openCompany();
        // A second contract of the first employee, for numbers that repeat across contracts.
        sql(QStringLiteral(
            "insert into nm_contr (cod_empr, cod_empl, nro_cont, cod_gpro, cod_carg, cod_ccos, ind_acti, "
            "tip_remu, sue_basi, fec_ingr, fec_cont) values (1, 1001000, 'C00009', 1, 1, 10, 'A', 'M', "
            "1500000, '2010-02-01 00:00:00', '2010-02-01 00:00:00')"));
    }
    //! A new record of the first employee on the given contract (handlers of the contract untouched).
    void appendFor(const QString& contract) {
        append();
        // The contract goes in before the employee, because the employee rule keeps an active
        // contract of that employee and would otherwise choose one by its start date.
        field("nro_cont").setAsString(contract);
        field("cod_empl").setAsFloat(firstEmployee());
        ASSERT_EQ(field("nro_cont").AsString(), contract);
    }
};

struct NumberCase {
    const char* name;
    const char* contract;
    const char* number;
    QString orgMode;
    QString message;
};

class NewNumberTest : public ResolutionRulesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NewNumberTest, ANewNumberIsUniquePerEmployeeAndContract) {
    const NumberCase& c = GetParam();
    // Gives a stored incapacity of the first employee the number 0, so that typing 0 for C00001 is
    // a true repetition and the two modes can be told apart.
    sql(QStringLiteral("update nm_incap set num_reso = '0' where cod_empr = 1 and rmt_inca = 4"));
    dtm_.gStValQorb = c.orgMode;
    appendFor(QString::fromLatin1(c.contract));
    const QString number = QString::fromLatin1(c.number);
    EXPECT_EQ(refusalOf([&] { field("num_reso").setAsString(number); }), c.message);
    // A refused number leaves the new record without one, since the field was empty before.
    EXPECT_EQ(field("num_reso").AsString(), c.message.isEmpty() ? number : QString());
}

// INC-1-000001 is refused on C00001 and accepted on C00009, so the contract is part of the key.
// The repeated 0 is refused in mode N and accepted in mode S.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewNumberTest,
    ::testing::Values(NumberCase{"Repeated", "C00001", "INC-1-000001", "N", msg::numeroYaExiste()},
                      NumberCase{"SameNumberOtherContract", "C00009", "INC-1-000001", "N", {}},
                      NumberCase{"Fresh", "C00001", "INC-1-777777", "N", {}},
                      NumberCase{"ZeroOutsideOrganisationMode", "C00001", "0", "N", msg::numeroYaExiste()},
                      NumberCase{"ZeroInOrganisationMode", "C00001", "0", "S", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResolutionRulesTest, AnExistingNumberIsFrozenOutsideOrganisationMode) {
    edit(1);
    // Taken after edit(), so puts caused by starting the edit are not counted. The empty list
    // below then shows that the refusal comes before the server is told anything.
    const int mark = server_->logMark();
    EXPECT_EQ(refusalOf([&] { field("num_reso").setAsString(QStringLiteral("NUEVO-1")); }),
              msg::numeroNoModificable());
    EXPECT_EQ(field("num_reso").AsString(), QStringLiteral("INC-1-000001"));
    EXPECT_EQ(server_->putsAndApplies(mark), QStringList());
}

TEST_F(ResolutionRulesTest, InOrganisationModeAnExistingNumberChangesAndTheServerIsTold) {
    dtm_.gStValQorb = QStringLiteral("S");
    edit(1);
    const int mark = server_->logMark();
    field("num_reso").setAsString(QStringLiteral("NUEVO-1"));
    EXPECT_EQ(field("num_reso").AsString(), QStringLiteral("NUEVO-1"));
    EXPECT_EQ(server_->putsAndApplies(mark), QStringList{QStringLiteral("put ModNroInca")});
    // The log shows that the put was sent. The session properties show that the server kept the
    // value.
    EXPECT_NE(properties().find("ModNroInca=1"), std::string::npos) << properties();
}

struct Day31Case {
    const char* value;
    // Runs opposite to the indicator: S gives false, while N and an empty value give true.
    bool paid;
};

class Day31Test : public ResolutionRulesTest, public ::testing::WithParamInterface<Day31Case> {};

TEST_P(Day31Test, TheDay31IndicatorClearsAComputedValueAndTellsTheServer) {
    edit(1);
    // Without a computed value at the start, the empty val_inca below would prove nothing.
    ASSERT_GT(field("val_inca").AsFloat(), 0.0);
    field("des_di31").setAsString(QString::fromLatin1(GetParam().value));
    EXPECT_TRUE(field("val_inca").IsNull());
    EXPECT_EQ(dtm_.gBoDia31Pagos, GetParam().paid);
    EXPECT_NE(properties().find(GetParam().paid ? "Dia31Pagos=1" : "Dia31Pagos=0"), std::string::npos)
        << properties();
}

INSTANTIATE_TEST_SUITE_P(Cases, Day31Test,
                         ::testing::Values(Day31Case{"S", false}, Day31Case{"N", true}, Day31Case{"", true}),
                         [](const auto& info) {
                             // GoogleTest does not accept an empty test name, so the empty value
                             // gets a word of its own.
                             return std::string(*info.param.value ? info.param.value : "Empty");
                         });

TEST_F(ResolutionRulesTest, TheFullPaymentIndicatorFollowsItsValue) {
    edit(1);
    field("liq_100p").setAsString(QStringLiteral("S"));
    EXPECT_TRUE(dtm_.gBoLiqProrro100);
    EXPECT_NE(properties().find("LiqProrro100=1"), std::string::npos) << properties();
    // Set back within the same edit, so both the local flag and the server's have to return to 0
    // and not just start there.
    field("liq_100p").setAsString(QStringLiteral("N"));
    EXPECT_FALSE(dtm_.gBoLiqProrro100);
    EXPECT_NE(properties().find("LiqProrro100=0"), std::string::npos) << properties();
}

TEST_F(ResolutionRulesTest, AStateChangeMarksTheDataChangedAndToRecalculateInThisOrder) {
    edit(1);
    const int mark = server_->logMark();
    field("EST_INCA").setAsString(QStringLiteral("P"));
    EXPECT_TRUE(dtm_.gBoCambiosDatos);
    EXPECT_TRUE(dtm_.gBoModificar);
    // The comparison covers the order and rules out further puts. The outer parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(server_->putsAndApplies(mark),
              (QStringList{QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar")}));
}

TEST_F(ResolutionRulesTest, TheDiagnosisFillsItsGroupAndAMissingOneIsRefused) {
    edit(1);
    field("COD_DIAR").setAsString(QStringLiteral("K35"));
    EXPECT_EQ(field("GRU_ENFE").AsString().trimmed(), QStringLiteral("DIG"));

    EXPECT_EQ(refusalOf([&] { field("COD_DIAR").setAsString(QStringLiteral("Z99")); }),
              msg::diagnosticoNoExiste());
    // A refused diagnosis changes neither the code nor the group that K35 brought in.
    EXPECT_EQ(field("COD_DIAR").AsString().trimmed(), QStringLiteral("K35"));
    EXPECT_EQ(field("GRU_ENFE").AsString().trimmed(), QStringLiteral("DIG"));

    sql(QStringLiteral("update so_codia set gru_enfe = null where cod_empr = 1 and cod_diag = 'S93'"));
    // S93 is in the list but now has no group, so the rule accepts it and leaves DIG from K35 in
    // place.
    field("COD_DIAR").setAsString(QStringLiteral("S93"));
    EXPECT_EQ(field("GRU_ENFE").AsString().trimmed(), QStringLiteral("DIG"));

    // Clearing the diagnosis does clear the group, unlike choosing a diagnosis that has none.
    field("COD_DIAR").Clear();
    EXPECT_TRUE(field("GRU_ENFE").IsNull());
}

} // namespace
