// The concept rules of the incapacity record against the real application server: the refusals, the
// type, name and entity a concept brings, the "E" concepts' resolution number, parental leaves'
// diagnosis, the ATEP picker, concept 1076, and an existing incapacity keeping its concept.
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "tests/core/fieldrules/FieldRulesFixture.h"

using namespace incapacitytest;
using Control = IncapacityWindow::Control;
namespace msg = fieldrulemessages;

namespace {

class ConceptRulesTest : public FieldRulesTest {
protected:
    // The company is opened for all tests of this class, but not when the base set-up skipped or
    // failed, since there may then be no server to open it on.
    void SetUp() override {
        FieldRulesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openCompany();
    }
    // Concept 1076 takes two rows: its name in nm_conce and its incapacity parameters in nm_painc,
    // from which the record takes the type ATR.
    void addConcept1076() {
        sql(QStringLiteral("insert into nm_conce (cod_empr, cod_conc, nom_conc, tip_conc) values (1, 1076, "
                           "'Accidente de Trabajo ATEP', 'I')"));
        sql(QStringLiteral(
            "insert into nm_painc (cod_empr, cod_conc, dia_empl, tip_inca, con_suel, por_reco, por_enti, "
            "liq_serp, gen_unpa, lic_pate, res_atep, val_cale) values (1, 1076, 0, 'ATR', 1, 100, 100, "
            "'N', 'N', 'N', 'S', 'N')"));
    }
};

// The second concept is set on the same record to show that type, entity and the state of the ATEP
// picker are replaced, not just filled in when empty.
TEST_F(ConceptRulesTest, AConceptBringsItsNameTypeAndDefaultEntity) {
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    field("cod_conc").setAsInteger(1054);
    EXPECT_EQ(field("tip_inca").AsString(), QStringLiteral("ATR"));
    EXPECT_EQ(field("DtfNmbConce").AsString(), QStringLiteral("Accidente de Trabajo"));
    EXPECT_EQ(field("cod_enti").AsInteger(), 20);
    EXPECT_TRUE(window_.enabled(Control::VPFldAtep));

    field("cod_conc").setAsInteger(1050);
    EXPECT_EQ(field("tip_inca").AsString(), QStringLiteral("IGE"));
    EXPECT_EQ(field("cod_enti").AsInteger(), 10);
    EXPECT_FALSE(window_.enabled(Control::VPFldAtep));
}

struct ConceptRefusal {
    const char* name;
    const char* user;
    int code;
    QString message;
};

// Built on FieldRulesTest and not on ConceptRulesTest, because each case opens the company as its
// own user and the other set-up would already have opened it.
class ConceptRefusalTest : public FieldRulesTest, public ::testing::WithParamInterface<ConceptRefusal> {};

TEST_P(ConceptRefusalTest, RefusesTheConceptAndKeepsTheRecord) {
    openCompany(1, QString::fromLatin1(GetParam().user));
    append();
    // A valid concept goes in first, so that a refusal has a concept and a type to fall back to.
    field("cod_conc").setAsInteger(1050);
    // Code 9999 does not exist for anyone, while 1053 is refused because of the user "consulta";
    // the messages keep the two apart.
    EXPECT_EQ(refusalOf([&] { field("cod_conc").setAsInteger(GetParam().code); }), GetParam().message);
    EXPECT_EQ(field("cod_conc").AsInteger(), 1050);
    EXPECT_EQ(field("tip_inca").AsString(), QStringLiteral("IGE"));
}

// The lambda takes the test names from the table, so each name must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConceptRefusalTest,
                         ::testing::Values(ConceptRefusal{"Unknown", "admin", 9999, msg::conceptoNoExiste()},
                                           ConceptRefusal{"NotAllowedToTheUser", "consulta", 1053,
                                                          msg::conceptoNoPermitido()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConceptRulesTest, AnEConceptForcesResolutionNumberZero) {
    // The concept is changed in the table before the record is opened, so that the rule meets it
    // as type "E" when it is chosen.
    sql(QStringLiteral("update nm_conce set tip_conc = 'E' where cod_empr = 1 and cod_conc = 1051"));
    append();
    field("cod_conc").setAsInteger(1050);
    // Concept 1050 leaves the number empty, which shows that the zero below comes from the "E"
    // concept.
    EXPECT_TRUE(field("num_reso").IsNull());
    field("cod_conc").setAsInteger(1051);
    EXPECT_EQ(field("num_reso").AsString(), QStringLiteral("0"));
}

TEST_F(ConceptRulesTest, AParentalLeaveConceptClearsTheDiagnosis) {
    sql(QStringLiteral("update nm_painc set lic_pate = 'S' where cod_empr = 1 and cod_conc = 1052"));
    append();
    field("COD_DIAR").setAsString(QStringLiteral("O80"));
    field("cod_conc").setAsInteger(1050);
    // An ordinary concept keeps the diagnosis. The value is trimmed because the stored code may
    // carry padding.
    EXPECT_EQ(field("COD_DIAR").AsString().trimmed(), QStringLiteral("O80"));
    dtm_.gInRmtAcci = 7;
    field("cod_conc").setAsInteger(1052);
    EXPECT_TRUE(field("COD_DIAR").IsNull());
    // The parental leave concept leaves the chosen accident number alone, while the change to 1050
    // below resets it to 0.
    EXPECT_EQ(dtm_.gInRmtAcci, 7);
    field("cod_conc").setAsInteger(1050);
    EXPECT_EQ(dtm_.gInRmtAcci, 0);
}

TEST_F(ConceptRulesTest, Concept1076NeedsAnApprovedAtepRecordOfTheEmployee) {
    addConcept1076();
    // State "P" is not yet approved, so the employee has an accident record but not one that
    // counts.
    sql(QStringLiteral(
        "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) "
        "values (1, 51, 1001000, 'C00001', 'F-51', '2026-03-02 00:00:00', 'P')"));
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    EXPECT_EQ(refusalOf([&] { field("cod_conc").setAsInteger(1076); }), msg::sinRegistrosAtp());
    // The record had no concept before, so the refusal puts it back to empty, and neither type nor
    // picker may show a trace of the attempt.
    EXPECT_TRUE(field("cod_conc").IsNull());
    EXPECT_TRUE(field("tip_inca").IsNull());
    EXPECT_FALSE(window_.enabled(Control::VPFldAtep));

    // Approval alone is enough: the same open record now accepts the concept, so the accident
    // records are looked up anew at each attempt.
    sql(QStringLiteral("update so_epact set est_regi = 'A' where rmt_acci = 51"));
    field("cod_conc").setAsInteger(1076);
    EXPECT_EQ(field("tip_inca").AsString(), QStringLiteral("ATR"));
    EXPECT_TRUE(window_.enabled(Control::VPFldAtep));
}

TEST_F(ConceptRulesTest, AnExistingIncapacityKeepsItsConcept) {
    edit(1);
    // The stored concept is read first, since the checks compare with what the saved row holds and
    // not with a fixed code.
    const int before = field("cod_conc").AsInteger();
    EXPECT_EQ(refusalOf([&] { field("cod_conc").setAsInteger(1051); }), msg::codigoNoModificable());
    EXPECT_EQ(field("cod_conc").AsInteger(), before);
    EXPECT_EQ(field("tip_inca").AsString(), QStringLiteral("IGE"));
    field("cod_conc").setAsInteger(before); // the same concept again is no change
    EXPECT_EQ(field("cod_conc").AsInteger(), before);
}

} // namespace
