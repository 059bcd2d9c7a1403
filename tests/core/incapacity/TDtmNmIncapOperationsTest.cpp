// The data module's public operations against the real application server over SQLite: the concept
// list by user, the company's country, the central-user check, and the state group and workflow case
// that follow the cursor.
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"

#include <gtest/gtest.h>

using Control = IncapacityWindow::Control;
using namespace incapacitytest;

namespace {

// gtest builds a new fixture object for each test, so a company code, mode flag or flow code set
// on window_ or dtm_ in one test does not carry over to the next.
class IncapacityOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs its queries over a
        // connection that did not open. TearDown still runs.
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        QString error;
        ASSERT_TRUE(server_.connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_.setWindow(&window_);
    }
    // The fixture's members are destroyed only after TearDown, so the data module lets go of the
    // window while both still exist.
    void TearDown() override { dtm_.setWindow(nullptr); }

    // Opens QryConce with whatever SQL GenerarSQLConceptos last left in it and returns one
    // "code:type" entry per row, such as "1051:IGH". The query stays open on return, so a caller
    // that generates SQL again closes it first.
    QStringList concepts() {
        AbrirConsultaParametros(dtm_.QryConce, {dtm_.currentCompany()});
        QStringList codes;
        for (dtm_.QryConce.First(); !dtm_.QryConce.Eof(); dtm_.QryConce.Next())
            codes << dtm_.QryConce.FieldByName(QStringLiteral("cod_conc")).AsString() + QLatin1Char(':') +
                         dtm_.QryConce.FieldByName(QStringLiteral("tip_inca")).AsString();
        // Sorting makes the comparison independent of the order in which the server returns the
        // rows. Text order equals numeric order here because the codes all have four digits.
        codes.sort();
        return codes;
    }

    IncapacityServer server_{testsupport::clientSuiteBackend()};
    RecordingWindow window_;
    TDtmNmIncap dtm_;
};

TEST_F(IncapacityOperationsTest, TheConceptListDependsOnTheUserType) {
    const QStringList all{"1050:IGE", "1051:IGH", "1052:LMA", "1053:EPR", "1054:ATR"};
    struct Case {
        const char* user;
        QStringList expected;
    };
    const Case cases[] = {
        {"admin", all}, // type D: every concept with parameters
        {"consulta", {"1050:IGE", "1051:IGH", "1052:LMA", "1054:ATR"}}, // its NM_UCONC rows
        {"auditor", {}},                                                // no NM_UCONC rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        dtm_.GenerarSQLConceptos(QString::fromLatin1(c.user));
        // Generating the SQL must leave the query closed; concepts() is what opens it, with the
        // company as parameter.
        EXPECT_FALSE(dtm_.QryConce.Active());
        EXPECT_EQ(concepts(), c.expected);
        dtm_.QryConce.Close();
    }
}

TEST_F(IncapacityOperationsTest, AUserCodeWithAQuoteIsMatchedLiterally) {
    // Inside an SQL literal a doubled quote stands for one, so the stored user code is o'neil, the
    // same text passed to GenerarSQLConceptos below.
    ASSERT_TRUE(
        server_.exec(QStringLiteral("insert into gn_usuar (cod_usua, nom_usua, tip_usua) values ('o''neil', "
                                    "'Usuario Prueba', 'C')")));
    ASSERT_TRUE(
        server_.exec(QStringLiteral("insert into nm_uconc (cod_empr, cod_conc, cod_usua) values (1, 1051, "
                                    "'o''neil')")));
    dtm_.GenerarSQLConceptos(QStringLiteral("o'neil"));
    EXPECT_EQ(concepts(), QStringList{QStringLiteral("1051:IGH")});
    dtm_.QryConce.Close();
    // Put between quotes without escaping, this text would read 'o' or ''='', a condition true for
    // every row. Matched as a plain code it belongs to no user, so the list is empty.
    dtm_.GenerarSQLConceptos(QStringLiteral("o' or ''='"));
    EXPECT_TRUE(concepts().isEmpty());
}

TEST_F(IncapacityOperationsTest, TheCountryOfACompanyWithoutOneIsZero) {
    EXPECT_EQ(dtm_.ConsultaPaisEmpresa(), 1);
    // Changing the window's company is enough: the data module reads it at each call, with no new
    // setWindow.
    window_.company = QStringLiteral("2");
    EXPECT_EQ(dtm_.ConsultaPaisEmpresa(), 2);
    ASSERT_TRUE(server_.exec(QStringLiteral("update gn_empre set pai_empr = null where cod_empr = 2")));
    // The same company gave 2 a moment ago, so this also shows that the country is read again and
    // not remembered.
    EXPECT_EQ(dtm_.ConsultaPaisEmpresa(), 0);
}

TEST_F(IncapacityOperationsTest, ACentralUserHasNoLevelOtherThanOneInOrganisationMode) {
    // "S" switches organisation mode on; without it the answer is false whatever the rows say, as
    // the next test shows.
    dtm_.gStValQorb = QStringLiteral("S");
    EXPECT_TRUE(dtm_.ValidadarUsuaCentral()); // no GN_REUSC row
    ASSERT_TRUE(server_.exec(
        QStringLiteral("insert into gn_reusc (cod_empr, cod_usua, num_nive) values (1, 'admin', 1)")));
    EXPECT_TRUE(dtm_.ValidadarUsuaCentral());
    ASSERT_TRUE(server_.exec(
        QStringLiteral("insert into gn_reusc (cod_empr, cod_usua, num_nive) values (1, 'admin', 3)")));
    // The level 1 row is still there beside the new level 3 row: a single row of another level is
    // enough to lose the central status.
    EXPECT_FALSE(dtm_.ValidadarUsuaCentral());
    window_.company = QStringLiteral("2");
    EXPECT_TRUE(dtm_.ValidadarUsuaCentral()); // the rows are of company 1
}

TEST_F(IncapacityOperationsTest, OutsideOrganisationModeNoUserIsCentralAndTheServerIsNotAsked) {
    ASSERT_TRUE(server_.exec(
        QStringLiteral("insert into gn_reusc (cod_empr, cod_usua, num_nive) values (1, 'admin', 3)")));
    RecordingWindow offline; // never connected: any server call would fail
    TDtmNmIncap dtm;
    dtm.setWindow(&offline);
    // gStValQorb keeps its initial value in this second data module, so the answer comes before
    // any query is made.
    EXPECT_FALSE(dtm.ValidadarUsuaCentral());
    dtm.setWindow(nullptr);
}

TEST_F(IncapacityOperationsTest, TheStateGroupIsEnabledOnlyForAPendingRecordWithoutAFlow) {
    ASSERT_TRUE(server_.exec(
        QStringLiteral("update nm_incap set est_inca = 'P', cas_cont = 77 where cod_empr = 1 and "
                       "rmt_inca = 2")));
    ASSERT_TRUE(server_.exec(
        QStringLiteral("update nm_incap set est_inca = 'N' where cod_empr = 1 and rmt_inca = 3")));
    ASSERT_TRUE(
        server_.exec(QStringLiteral("update nm_incap set est_inca = 'C', ind_prga = 'S' where cod_empr = 1 "
                                    "and rmt_inca = 4")));
    // The records are changed before the cursor opens, so the rows it reads already carry the new
    // states.
    open(dtm_);
    struct Case {
        int record;
        bool withFlow;
        bool enabled;
    };
    // Record 2 is the only one set to 'P', so it alone enables the group, and only while the flow
    // code is null. The order 1, 2, 3, 4 and again 1, 2, 3, 4 makes each case move the cursor to a
    // different record.
    const Case cases[] = {{1, false, false}, {2, false, true}, {3, false, false}, {4, false, false},
                          {1, true, false},  {2, true, false}, {3, true, false},  {4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << (c.withFlow ? " with flow" : ""));
        // The flow code is set before Locate because the group is updated when the cursor moves.
        window_.flowCode = c.withFlow ? QVariant(5) : platform::nullValue();
        ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), c.record));
        EXPECT_EQ(window_.enabled(Control::DBRGEST_INCA), c.enabled);
    }
}

TEST_F(IncapacityOperationsTest, TheCursorHandsEachRecordsCaseNumberAndExtensionStateToTheWindow) {
    ASSERT_TRUE(server_.exec(
        QStringLiteral("update nm_incap set cas_cont = 77, ind_prga = 'S' where cod_empr = 1 and "
                       "rmt_inca = 2")));
    open(dtm_);
    // last() on an empty list is not allowed, so the test stops here if opening the cursor handed
    // over no case.
    ASSERT_FALSE(window_.casesHanded.isEmpty());
    EXPECT_TRUE(platform::isNullValue(window_.casesHanded.last())); // record 1 has no case
    dtm_.QryNmIncap.Next();
    EXPECT_EQ(window_.casesHanded.last(), QVariant(77));
    EXPECT_FALSE(window_.enabled(Control::DBChckBxind_prga));
    EXPECT_EQ(window_.color(Control::DBEnum_inpr), platform::clBtnFace);
    // Record 3 has neither a case nor the 'S' mark, so moving to it must undo what record 2 left
    // in the window: the number, the disabled box and the grey colour.
    dtm_.QryNmIncap.Next();
    EXPECT_TRUE(platform::isNullValue(window_.casesHanded.last()));
    EXPECT_TRUE(window_.enabled(Control::DBChckBxind_prga));
    EXPECT_EQ(window_.color(Control::DBEnum_inpr), platform::clWindow);
}

TEST_F(IncapacityOperationsTest, TheCompanyNameIsLookedUpInTheWindowsCompanyList) {
    QClientDataSet companies;
    companies.setName(QStringLiteral("CdsGnEmpre"));
    companies.setProvider(&window_.connection);
    companies.setProviderName(QStringLiteral("DtsGnEmpre"));
    companies.setSQLText(QStringLiteral("select cod_empr, ini_empr from gn_empre"));
    companies.Open();
    window_.companies = &companies; // built after the window was handed to the data module
    open(dtm_);
    EXPECT_EQ(dtm_.QryNmIncap.FieldByName(QStringLiteral("DtfNmbEmpresa")).AsString(),
              QStringLiteral("DEMO"));
    // companies is a local object, destroyed when this body ends and before TearDown runs, so the
    // data module and the window must drop it here.
    dtm_.setWindow(nullptr);
    window_.companies = nullptr;
}

TEST_F(IncapacityOperationsTest, OnlyAPayGroupMarkedSDiscardsDayThirtyOne) {
    EXPECT_TRUE(dtm_.DesDia31(1));  // demo group 1: "S"
    EXPECT_FALSE(dtm_.DesDia31(9)); // no row
    ASSERT_TRUE(server_.exec(QStringLiteral("update nm_passo set des_di31 = 'N' where cod_empr = 1")));
    // Closing discards the rows read before the update, so the next call has to fetch the pay
    // group again.
    dtm_.QryNmPasso.Close();
    EXPECT_FALSE(dtm_.DesDia31(1));
}

TEST_F(IncapacityOperationsTest, TheEntityListsAreTheCompanysEpsAndArpOfBranchZero) {
    AbrirConsultaParametros(dtm_.QryNmEntid, {1});
    AbrirConsultaParametros(dtm_.QryNmEntidARP, {1});
    // The counts come first because the loops below would pass without checking anything on an
    // empty list.
    EXPECT_EQ(dtm_.QryNmEntid.RecordCount(), 2);
    EXPECT_EQ(dtm_.QryNmEntidARP.RecordCount(), 2);
    for (dtm_.QryNmEntid.First(); !dtm_.QryNmEntid.Eof(); dtm_.QryNmEntid.Next())
        EXPECT_EQ(dtm_.QryNmEntid.FieldByName(QStringLiteral("tip_enti")).AsString(), QStringLiteral("EPS"));
    for (dtm_.QryNmEntidARP.First(); !dtm_.QryNmEntidARP.Eof(); dtm_.QryNmEntidARP.Next())
        EXPECT_EQ(dtm_.QryNmEntidARP.FieldByName(QStringLiteral("tip_enti")).AsString(),
                  QStringLiteral("ARP"));
}

} // namespace
