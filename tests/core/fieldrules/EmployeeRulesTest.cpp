// The employee, entity, type, employer-substitution and provider rules of the incapacity record against
// the real application server: the contract chosen for an employee, every refusal of the employee rule
// (and the record left as it was), the retired-contract question of a central user, and the paying
// entity routed by type for countries 1 and 2.
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "tests/core/fieldrules/FieldRulesFixture.h"

using namespace incapacitytest;
namespace msg = fieldrulemessages;

namespace {

// Starts an insert on the demo data in each test, assigns fields as a user would, and compares
// what the rules filled in, refused or left alone. Assigning the employee picks the contract, and
// assigning the type then reads that contract's account for the default paying entity, so employee
// comes before type wherever a default is expected. Rows are arranged with sql(), which writes
// straight to the database and not through the data module's connection. Refusals are exceptions
// whose text refusalOf() returns. The central-user flag is a global, so tests that set it must
// reset it.
class EmployeeRulesTest : public FieldRulesTest {
protected:
    void SetUp() override {
        FieldRulesTest::SetUp();
        // GTEST_SKIP or a failed ASSERT in the base SetUp returns from that function alone, so
        // without this check openCompany() would run on a connection that is not logged in.
        if (IsSkipped() || HasFatalFailure())
            return;
        openCompany();
    }
    //! A second active contract of the first employee, started after C00001.
    void addLaterContract() {
        sql(QStringLiteral(
            "insert into nm_contr (cod_empr, cod_empl, nro_cont, cod_gpro, cod_carg, cod_ccos, ind_acti, "
            "tip_remu, sue_basi, fec_ingr, fec_cont) values (1, 1001000, 'C00009', 1, 1, 10, 'A', 'M', "
            "1500000, '2024-02-01 00:00:00', '2024-02-01 00:00:00')"));
        // Accounts are kept per contract, so the new one needs its own EPS row. It names entity
        // 11, where the account of C00001 names 10.
        sql(QStringLiteral(
            "insert into nm_cuent (cod_empr, cod_empl, nro_cont, tip_enti, cod_enti) values (1, 1001000, "
            "'C00009', 'EPS', 11)"));
    }
};

// nro_cont is still empty when the employee is assigned, so the rule chooses between two active
// contracts and takes C00009 for its later start.
TEST_F(EmployeeRulesTest, TakesTheContractWithTheLatestStartWhenNoneWasChosen) {
    addLaterContract();
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    EXPECT_EQ(field("nro_cont").AsString(), QStringLiteral("C00009"));
    EXPECT_FALSE(dtm_.gBoCancel);
}

// The contract has to be assigned before the employee: the rule then finds an active contract of
// that employee and keeps it, although C00009 starts later.
TEST_F(EmployeeRulesTest, KeepsTheActiveContractTheUserChose) {
    addLaterContract();
    append();
    field("nro_cont").setAsString(QStringLiteral("C00001"));
    field("cod_empl").setAsFloat(firstEmployee());
    EXPECT_EQ(field("nro_cont").AsString(), QStringLiteral("C00001"));
}

// A contract already in the record counts as a choice if it belongs to the employee. C00002 does
// not, so the rule searches again, and without a later contract that gives C00001.
TEST_F(EmployeeRulesTest, ReplacesAChosenContractThatIsNotTheEmployeesOwn) {
    append();
    field("nro_cont").setAsString(QStringLiteral("C00002")); // the second employee's contract
    field("cod_empl").setAsFloat(firstEmployee());
    EXPECT_EQ(field("nro_cont").AsString(), QStringLiteral("C00001"));
}

struct EmployeeRefusal {
    const char* name;
    // One SQL statement, run just before the assignment, that breaks a single condition, so the
    // message shows which check answered.
    const char* arrange;
    QString message;
};

class EmployeeRefusalTest : public EmployeeRulesTest,
                            public ::testing::WithParamInterface<EmployeeRefusal> {};

// Contract and entity are derived from the employee, so a refusal must not leave a mix of two
// employees. Employee 1001001, C00002 and 11 are in place before the refused assignment and
// expected after it.
TEST_P(EmployeeRefusalTest, RefusesTheEmployeeAndLeavesTheRecordAsItWas) {
    // The record starts with the second employee, its contract and entity.
    append();
    field("cod_empl").setAsFloat(firstEmployee() + 1);
    field("tip_inca").setAsString(QStringLiteral("IGE"));
    ASSERT_EQ(field("nro_cont").AsString(), QStringLiteral("C00002"));
    ASSERT_EQ(field("cod_enti").AsInteger(), 11);
    // The data is spoiled after the second employee has been accepted. NoPeriodParameters deletes
    // the parameters of the whole company, so an earlier run could upset the starting state as
    // well.
    sql(QString::fromLatin1(GetParam().arrange));

    EXPECT_EQ(refusalOf([&] { field("cod_empl").setAsFloat(firstEmployee()); }), GetParam().message);
    EXPECT_EQ(field("cod_empl").AsFloat(), firstEmployee() + 1);
    EXPECT_EQ(field("nro_cont").AsString(), QStringLiteral("C00002"));
    EXPECT_EQ(field("cod_enti").AsInteger(), 11);
}

// The last case moves the EPS account to 99, a code outside the EPS list. It shows that the
// default entity is checked again when the employee changes under a type already set.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmployeeRefusalTest,
    ::testing::Values(
        EmployeeRefusal{"NoActiveContract", "update nm_contr set ind_acti = 'R' where cod_empl = 1001000",
                        msg::sinContratosActivos()},
        EmployeeRefusal{"PostMissing", "update nm_contr set cod_carg = 99 where cod_empl = 1001000",
                        msg::identificacionNoExiste(QStringLiteral("1001000"))},
        EmployeeRefusal{"NoPrototypeGroup", "update nm_contr set cod_gpro = null where cod_empl = 1001000",
                        msg::sinGrupoPrototipos()},
        EmployeeRefusal{"NoPeriodParameters", "delete from nm_pares where cod_empr = 1",
                        msg::sinParametrosGrupo()},
        EmployeeRefusal{"DefaultEntityNotInList",
                        "update nm_cuent set cod_enti = 99 where cod_empl = 1001000 and "
                        "tip_enti = 'EPS'",
                        msg::entidadEpsNoExiste()}),
    [](const auto& info) { return std::string(info.param.name); });

// A case ends in one of three ways: accepted with a contract, refused with a message, or accepted
// with an empty contract and cancelled set, which is how the answer No shows without an exception.
struct RetiredCase {
    const char* name;
    QString orgMode;
    bool central;
    platform::TModalResult answer; // mrNone: no question expected
    QString message;               // expected refusal (empty: accepted)
    QString contract;              // expected contract when accepted
    bool cancelled;
};

class RetiredContractTest : public EmployeeRulesTest, public ::testing::WithParamInterface<RetiredCase> {
protected:
    // gBoUsuaCentral lives outside the fixture and would carry over into the next test of the
    // process. TearDown also runs after a failed assertion, so the reset does not depend on the
    // test body reaching its end.
    void TearDown() override {
        gBoUsuaCentral = false;
        EmployeeRulesTest::TearDown();
    }
};

TEST_P(RetiredContractTest, AsksACentralUserOnlyInOrganisationMode) {
    const RetiredCase& c = GetParam();
    // C00001 is the one contract the first employee has here, so retiring it leaves the rule to
    // refuse or to ask.
    sql(QStringLiteral("update nm_contr set ind_acti = 'R' where cod_empl = 1001000"));
    dtm_.gStValQorb = c.orgMode;
    gBoUsuaCentral = c.central;
    // A question is scripted where one is expected, and the base TearDown checks the script with
    // dialogs_.verify(). The mrNone cases script nothing, since the rule should refuse without
    // asking.
    if (c.answer != platform::mrNone)
        dialogs_.expectMessage(msg::contratoRetirado(), c.answer);
    append();
    EXPECT_EQ(refusalOf([&] { field("cod_empl").setAsFloat(firstEmployee()); }), c.message);
    EXPECT_EQ(dtm_.gBoCancel, c.cancelled);
    if (c.message.isEmpty()) {
        EXPECT_EQ(field("cod_empl").AsFloat(), firstEmployee());
        EXPECT_EQ(field("nro_cont").AsString(), c.contract);
    }
}

// The question needs both mode S and a central user. Taking away either one gives the plain
// refusal for having no active contract.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetiredContractTest,
    ::testing::Values(
        RetiredCase{"CentralAnswersYes", "S", true, platform::mrYes, {}, QStringLiteral("C00001"), false},
        RetiredCase{"CentralAnswersNo", "S", true, platform::mrNo, {}, QString(), true},
        RetiredCase{"CentralOutsideOrganisationMode",
                    "N",
                    true,
                    platform::mrNone,
                    msg::sinContratosActivos(),
                    {},
                    false},
        RetiredCase{"NotCentralInOrganisationMode",
                    "S",
                    false,
                    platform::mrNone,
                    msg::sinContratosActivos(),
                    {},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmployeeRulesTest, TheRelaxedContractListDoesNotOutliveOrganisationMode) {
    sql(QStringLiteral("update nm_contr set ind_acti = 'R' where cod_empl = 1001000"));
    dtm_.gStValQorb = QStringLiteral("S");
    gBoUsuaCentral = true;
    dialogs_.expectMessage(msg::contratoRetirado(), platform::mrYes);
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    // Gives up the accepted record, so the second insert starts empty on the same data module,
    // where a leftover of the relaxed list would show.
    dtm_.QryNmIncap.Cancel();

    // The user is still central and the contract still retired, so the refusal below has to come
    // from the changed mode.
    dtm_.gStValQorb = QStringLiteral("N");
    append();
    EXPECT_EQ(refusalOf([&] { field("cod_empl").setAsFloat(firstEmployee()); }), msg::sinContratosActivos());
    // The TearDown of EmployeeRulesTest does not reset this global, so the test puts it back
    // itself.
    gBoUsuaCentral = false;
}

// --- paying entity by type and country ------------------------------------------------------------------

struct Routing {
    const char* name;
    int company;
    const char* type;
    int defaultEntity; // from the contract's account of the routed kind
    int foreignEntity; // an entity of the other list, refused for this type
    QString refusal;
};

// Derives from FieldRulesTest directly because EmployeeRulesTest opens company 1 in SetUp, while
// each case here opens its own company.
class EntityRoutingTest : public FieldRulesTest, public ::testing::WithParamInterface<Routing> {};

TEST_P(EntityRoutingTest, TakesTheDefaultFromTheRoutedAccountAndRefusesTheOtherList) {
    const Routing& r = GetParam();
    openCompany(r.company);
    append();
    field("cod_empl").setAsFloat(firstEmployee(r.company));
    field("tip_inca").setAsString(QString::fromLatin1(r.type));
    EXPECT_EQ(field("cod_enti").AsInteger(), r.defaultEntity);
    // The grid's entity name comes from the same list.
    EXPECT_EQ(field("DtfNmbEntidad").AsString(),
              r.defaultEntity == 10 ? QStringLiteral("EPS Salud Total") : QStringLiteral("ARP Positiva"));

    EXPECT_EQ(refusalOf([&] { field("cod_enti").setAsInteger(r.foreignEntity); }), r.refusal);
    // A refused entity leaves the field empty and does not bring back the earlier default, unlike
    // a refused employee, where the old value stays.
    EXPECT_TRUE(field("cod_enti").IsNull());
    field("cod_enti").setAsInteger(r.defaultEntity);
    EXPECT_EQ(field("cod_enti").AsInteger(), r.defaultEntity);
}

// The country changes the route of ATR: country 1 takes 20 from the ARP list and refuses 10,
// country 2 takes 10 from the EPS list and refuses 20. EPR goes to the ARP list in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityRoutingTest,
    ::testing::Values(Routing{"Country1General", 1, "IGE", 10, 20, msg::entidadEpsNoExiste()},
                      Routing{"Country1Maternity", 1, "LMA", 10, 21, msg::entidadEpsNoExiste()},
                      Routing{"Country1WorkAccident", 1, "ATR", 20, 10, msg::entidadArpNoExiste()},
                      Routing{"Country1Professional", 1, "EPR", 20, 11, msg::entidadArpNoExiste()},
                      Routing{"Country2WorkAccident", 2, "ATR", 10, 20, msg::entidadEpsNoExiste()},
                      Routing{"Country2Professional", 2, "EPR", 20, 10, msg::entidadArpNoExiste()}),
    [](const auto& info) { return std::string(info.param.name); });

// The contract's account is asked once per record: typing the type again takes the entity already
// answered, but a change of employee, a new record, a write or a flag put through the connection asks
// the server again and sees an account changed meanwhile.
enum class Between { AnotherEmployee, NewRecord, WriteThroughTheConnection, FlagPut };

struct AccountCase {
    const char* name;
    Between between;
};

class AccountAskedAgainTest : public EmployeeRulesTest, public ::testing::WithParamInterface<AccountCase> {};

// The first answer is 10 and the account is then moved to 11, so the last assertion tells a fresh
// answer from a kept one: 10 would mean that the step in between did not drop it.
TEST_P(AccountAskedAgainTest, TheDefaultEntityFollowsAnAccountChangedBeforeTheQuestionIsAskedAgain) {
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    field("tip_inca").setAsString(QStringLiteral("IGE"));
    ASSERT_EQ(field("cod_enti").AsInteger(), 10);
    const QString moveAccount =
        QStringLiteral("UPDATE NM_CUENT SET COD_ENTI = 11 WHERE COD_EMPR = 1 AND COD_EMPL = "
                       "1001000 AND NRO_CONT = 'C00001' AND TIP_ENTI = 'EPS'");
    // In the write case the change itself goes through the connection and is the event under test.
    // The other cases use sql(), so the step in the switch is left to cause the new question.
    if (GetParam().between == Between::WriteThroughTheConnection) {
        QVariantList in{moveAccount}, out;
        QString error;
        ASSERT_EQ(window_.connection.AppServer().EjecutarSQL(in, out, error), 0) << error.toStdString();
    } else {
        sql(moveAccount);
    }
    switch (GetParam().between) {
    case Between::AnotherEmployee: // the first employee's answer must not stand in for the second's
        field("cod_empl").setAsFloat(firstEmployee() + 1);
        EXPECT_EQ(field("cod_enti").AsInteger(), 11);
        field("cod_empl").setAsFloat(firstEmployee());
        break;
    case Between::NewRecord:
        dtm_.QryNmIncap.Cancel();
        append();
        field("cod_empl").setAsFloat(firstEmployee());
        break;
    case Between::WriteThroughTheConnection:
        break;
    case Between::FlagPut:
        // Putting the opposite of the current flag makes this a real change of value, not a
        // repeated put.
        dtm_.putLiqProrro100(!dtm_.gBoLiqProrro100);
        break;
    }
    // Except after NewRecord the type is already IGE, so the rule has to run on an assignment that
    // repeats the value.
    field("tip_inca").setAsString(QStringLiteral("IGE"));
    EXPECT_EQ(field("cod_enti").AsInteger(), 11);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccountAskedAgainTest,
                         ::testing::Values(AccountCase{"AnotherEmployee", Between::AnotherEmployee},
                                           AccountCase{"NewRecord", Between::NewRecord},
                                           AccountCase{"WriteThroughTheConnection",
                                                       Between::WriteThroughTheConnection},
                                           AccountCase{"FlagPut", Between::FlagPut}),
                         [](const auto& info) { return std::string(info.param.name); });

// The type decides which list applies. With no type there is nothing to check against, so even 99,
// which other tests use as a code missing from the lists, is kept.
TEST_F(EmployeeRulesTest, AnEntityWithoutTypeIsNotChecked) {
    append();
    field("cod_enti").setAsInteger(99);
    EXPECT_EQ(field("cod_enti").AsInteger(), 99);
}

TEST_F(EmployeeRulesTest, ADefaultEntityMissingFromItsListLeavesTheEntityEmpty) {
    sql(QStringLiteral("update nm_cuent set cod_enti = 99 where cod_empl = 1001000 and tip_enti = 'ARP'"));
    append();
    // No type is set yet, so the employee is accepted despite the broken ARP account. The account
    // matters once ATR routes to it.
    field("cod_empl").setAsFloat(firstEmployee());
    EXPECT_EQ(refusalOf([&] { field("tip_inca").setAsString(QStringLiteral("ATR")); }),
              msg::entidadArpNoExiste());
    EXPECT_TRUE(field("cod_enti").IsNull());
    EXPECT_TRUE(field("tip_inca").IsNull());
}

TEST_F(EmployeeRulesTest, ATypeChangeRunsTheStartDateRuleWithTheStartDate) {
    QStringList calls;
    append();
    // Takes the place of the start date rule and records the field it is handed. The one-item list
    // below checks both that it ran once and that the sender was fec_desd, not tip_inca.
    field("fec_desd").OnChange = [&](platform::Field& sender) { calls << sender.FieldName(); };
    field("tip_inca").setAsString(QStringLiteral("IGH"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("fec_desd")});
}

// --- employer substitution, provider, reserved diagnosis -----------------------------------------------

TEST_F(EmployeeRulesTest, EmployerSubstitutionTakesOnlyCapitalSOrN) {
    append();
    for (const char* v : {"S", "N"}) {
        field("SUS_PATR").setAsString(QString::fromLatin1(v));
        EXPECT_EQ(field("SUS_PATR").AsString(), QString::fromLatin1(v));
    }
    // Lower case is refused, not converted. N is the value the loop above stored last, so it must
    // survive each refusal.
    for (const char* v : {"s", "n", "X"}) {
        EXPECT_EQ(refusalOf([&] { field("SUS_PATR").setAsString(QString::fromLatin1(v)); }),
                  msg::valoresSoN())
            << v;
        EXPECT_EQ(field("SUS_PATR").AsString(), QStringLiteral("N"));
    }
}

TEST_F(EmployeeRulesTest, AProviderMissingFromTheListIsShownAsMissingAndKept) {
    append();
    field("COD_COIP").setAsString(QStringLiteral("IPS002"));
    // The name field keeps 10 characters, so "Hospital San Rafael" is shown as "Hospital S".
    EXPECT_EQ(field("DtfNmbIPS").AsString(), fitted(QStringLiteral("Hospital San Rafael"), 10));
    // An unknown provider is not refused, unlike an unknown diagnosis: the code stays and the name
    // field carries the message, cut to the same length.
    field("COD_COIP").setAsString(QStringLiteral("IPS777"));
    EXPECT_EQ(field("COD_COIP").AsString(), QStringLiteral("IPS777"));
    EXPECT_EQ(field("DtfNmbIPS").AsString(), fitted(msg::noExisteIps(), 10));
}

TEST_F(EmployeeRulesTest, TheReservedColumnChecksTheDiagnosisOfTheRecord) {
    append();
    field("COD_DIAR").setAsString(QStringLiteral("J06"));
    field("cod_diag").setAsInteger(1);
    EXPECT_EQ(field("cod_diag").AsInteger(), 1);
    dtm_.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).OnValidate =
        nullptr; // store a code the list lacks
    field("COD_DIAR").setAsString(QStringLiteral("Z99"));
    // The rule looks up COD_DIAR, not the number being assigned: 1 passed while J06 was there, and
    // 2 fails because of Z99.
    EXPECT_EQ(refusalOf([&] { field("cod_diag").setAsInteger(2); }), msg::diagnosticoNoExiste());
    EXPECT_EQ(field("cod_diag").AsInteger(), 1);
}

} // namespace
