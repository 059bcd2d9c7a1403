// The calculated fields of the incapacity record against the real application server: a browse of the
// stored incapacities, a new one and an edited one; the ATEP data of each record's own concept and form;
// the ATEP record picked for a new incapacity kept across recalculations; the days in the next year;
// and the look-ups kept per key instead of asked again.
#include "core/incapacity/calc/IncapacityCalcFields.h"
#include "core/incapacity/IncapacityMessages.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "tests/core/fieldrules/FieldRulesFixture.h"

using namespace incapacitytest;
namespace msg = fieldrulemessages;

namespace {

// Assigns stored fields, or moves between records, and reads the calculated fields back. SetUp
// stores two ATEP records and links each to an incapacity by its number: a browsed work accident
// takes its data from that link, a new or edited one from the pick held in gInRmtAcci and
// gStNroForm. A pick is shown if the ATEP record belongs to the employee of the incapacity.
// Changes made with sql() bypass the open data sets, so tests that alter rows already read close
// the set concerned first.
class IncapacityCalcFieldsTest : public FieldRulesTest {
protected:
    void SetUp() override {
        FieldRulesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Demo incapacity 4 is a work accident (1054) of the first employee; 1 is a general illness.
        sql(QStringLiteral(
            "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) "
            "values (1, 41, 1001000, 'C00001', 'F-41', '2025-01-20 00:00:00', 'A')"));
        sql(QStringLiteral(
            "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) "
            "values (1, 42, 1001000, 'C00001', 'F-42', '2026-03-03 00:00:00', 'A')"));
        sql(QStringLiteral(
            "insert into so_inarp (cod_empr, num_reso, rmt_acci) values (1, 'INC-1-000004', 41)"));
        // Incapacity 1 is no work accident, yet it gets a link too. Its empty ATEP fields then
        // show that the presence of a link is not enough.
        sql(QStringLiteral(
            "insert into so_inarp (cod_empr, num_reso, rmt_acci) values (1, 'INC-1-000001', 42)"));
        // Opened after the inserts, so nothing read on opening can lack these rows.
        openCompany();
    }
    QString text(const char* name) { return field(name).AsString(); }
    //! The number of server requests logged so far.
    int requests() { return server_->logMark(); }
};

TEST_F(IncapacityCalcFieldsTest, ABrowsedIncapacityShowsItsNamesContractAndProvider) {
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 1));
    EXPECT_EQ(text("DtfNmbConce"), QStringLiteral("Incapacidad General"));
    EXPECT_EQ(text("DtfNmbEntidad"), QStringLiteral("EPS Salud Total"));
    EXPECT_EQ(text("DtfNomEmpl"), QStringLiteral("Ana María"));
    EXPECT_EQ(text("DtfApeEmpl"), QStringLiteral("Gómez Pérez"));
    EXPECT_EQ(text("DtfCodInte"), QStringLiteral("E000001"));
    EXPECT_EQ(field("DtfCodCcos").AsInteger(), 10);
    EXPECT_EQ(field("DtfFecIngr").AsDateTime().toDate(), QDate(2018, 1, 15));
    EXPECT_EQ(field("DtfCalNorm").AsInteger(), 1);
    EXPECT_EQ(text("DtfIniCaln"), QStringLiteral("N"));
    // The full name has 52 characters and the field keeps 50, so the shown text ends in
    // "superior".
    EXPECT_EQ(text("DtfNmbDiagnostico"),
              fitted(QStringLiteral("Infección aguda de las vías respiratorias superiores"), 50));
    EXPECT_EQ(text("DtfNmbIPS"), fitted(QStringLiteral("Clínica Central"), 10));
    EXPECT_TRUE(field("DtfDiasAno").IsNull());
    // Not a work accident: no ATEP data although SO_INARP has a row for its number.
    EXPECT_TRUE(field("DtfRmtAcci").IsNull());
    EXPECT_TRUE(field("DtfNumForm").IsNull());

    // Moving to incapacity 4 within the same browse switches from the EPS list to the ARP list, so
    // the entity name has to follow each record.
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 4));
    EXPECT_EQ(text("DtfNmbEntidad"), QStringLiteral("ARP Positiva"));
}

TEST_F(IncapacityCalcFieldsTest, EachWorkAccidentShowsItsOwnAtepRecordAndForm) {
    // Turns incapacity 1 into a second work accident, so its link to 42 starts to count and two
    // accidents can be compared in one browse.
    sql(QStringLiteral(
        "update nm_incap set cod_conc = 1054, tip_inca = 'ATR' where cod_empr = 1 and rmt_inca = 1"));
    // The update went past the open data set, which has to be reopened to read the changed row.
    dtm_.QryNmIncap.Close();
    dtm_.QryNmIncap.Open();
    // Stands for a leftover pick: the browsed records must show their stored forms F-41 and F-42
    // instead.
    dtm_.gStNroForm = QStringLiteral("F-PICKED");
    dtm_.gSmCodConc = 1050; // the concept of the record saved last must not decide
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 4));
    EXPECT_EQ(field("DtfRmtAcci").AsInteger(), 41);
    EXPECT_EQ(text("DtfNumForm"), QStringLiteral("F-41"));
    EXPECT_EQ(field("DtfFecAtep").AsDateTime().toDate(), QDate(2025, 1, 20));
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 1));
    EXPECT_EQ(field("DtfRmtAcci").AsInteger(), 42);
    EXPECT_EQ(text("DtfNumForm"), QStringLiteral("F-42"));
}

TEST_F(IncapacityCalcFieldsTest, AWorkAccidentWhoseParametersAskNoAtepShowsNone) {
    sql(QStringLiteral("update nm_painc set res_atep = 'N' where cod_empr = 1 and cod_conc = 1054"));
    // Drops the parameter rows read before the update. The link to 41 is still stored, so the
    // empty fields below come from res_atep being 'N'.
    dtm_.QryNmPainc.Close();
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 4));
    EXPECT_TRUE(field("DtfRmtAcci").IsNull());
    EXPECT_TRUE(field("DtfFecAtep").IsNull());
}

TEST_F(IncapacityCalcFieldsTest, ANewIncapacityShowsItsDataAndKeepsThePickedAtepRecord) {
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    // The test assigns neither type nor entity, so the ARP name expected below follows from the
    // concept and the employee's account.
    field("cod_conc").setAsInteger(1054);
    EXPECT_EQ(text("DtfNomEmpl"), QStringLiteral("Ana María"));
    EXPECT_EQ(text("DtfNmbConce"), QStringLiteral("Accidente de Trabajo"));
    EXPECT_EQ(text("DtfNmbEntidad"), QStringLiteral("ARP Positiva"));
    EXPECT_TRUE(field("DtfRmtAcci").IsNull());

    // What the window's ATEP picker does.
    dtm_.gInRmtAcci = 42;
    dtm_.gStNroForm = QStringLiteral("F-42");
    // DtfRmtAcci is a calculated field, so a value assigned to it would not outlast the next
    // recalculation by itself. The pick in gInRmtAcci is what the later values are rebuilt from.
    field("DtfRmtAcci").setAsInteger(42);
    // Later assignments recompute the calculated fields: the pick stays.
    field("COD_COIP").setAsString(QStringLiteral("IPS002"));
    field("SUS_PATR").setAsString(QStringLiteral("S"));
    EXPECT_EQ(field("DtfRmtAcci").AsInteger(), 42);
    EXPECT_EQ(text("DtfNumForm"), QStringLiteral("F-42"));
    // The date was not part of the pick. It is read from ATEP record 42.
    EXPECT_EQ(field("DtfFecAtep").AsDateTime().toDate(), QDate(2026, 3, 3));
    EXPECT_EQ(text("DtfNmbIPS"), fitted(QStringLiteral("Hospital San Rafael"), 10));
}

TEST_F(IncapacityCalcFieldsTest, AnAtepRecordPickedWhileEditingAStoredIncapacityOutlivesTheRecalculations) {
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 4));
    ASSERT_EQ(field("DtfRmtAcci").AsInteger(), 41);
    // The new ATEP record must belong to the employee of the incapacity, or the pick would not be
    // shown.
    const double employee = field("cod_empl").AsFloat();
    // The 'f' format without decimals is needed: by default QString::number keeps six significant
    // digits and would write 1001000 as 1.001e+06.
    sql(QStringLiteral(
            "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) "
            "values (1, 44, %1, 'C00001', 'F-44', '2026-03-09 00:00:00', 'A')")
            .arg(QString::number(employee, 'f', 0)));
    dtm_.QryNmIncap.Edit();
    dtm_.FState = platform::dsEdit;
    // What the window's ATEP picker does.
    dtm_.gInRmtAcci = 44;
    dtm_.gStNroForm = QStringLiteral("F-44");
    field("DtfRmtAcci").setAsInteger(44);
    // Unlike a new record, this one has a stored link, to 41, that competes with the pick. The
    // pick has to be remembered before the next assignment recalculates the fields.
    IncapacityCalcFields::of(dtm_)->rememberPick();
    field("SUS_PATR").setAsString(QStringLiteral("S")); // recalculates
    EXPECT_EQ(field("DtfRmtAcci").AsInteger(), 44);
    EXPECT_EQ(text("DtfNumForm"), QStringLiteral("F-44"));
    EXPECT_EQ(field("DtfFecAtep").AsDateTime().toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(dtm_.gInRmtAcci, 44) << "the stored link did not take the pick back";

    dtm_.QryNmIncap.Cancel();
    dtm_.FState = platform::dsBrowse;
    dtm_.gStNroForm.clear();
    // Recomputes the row now that the edit is over. The pick was not saved, so the link to 41
    // decides again.
    dtm_.QryNmIncap.Refresh();
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 4));
    EXPECT_EQ(field("DtfRmtAcci").AsInteger(), 41) << "after the edit the stored record shows its own again";
}

TEST_F(IncapacityCalcFieldsTest, TheAtepRecordPickedForANewIncapacityReachesTheBeforePostCheck) {
    sql(QStringLiteral(
        "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) "
        "values (1, 43, 1001000, 'C00001', 'F-43', '2026-03-06 00:00:00', 'A')"));
    append();
    // Fills a valid record first. The assignments after it turn that record into a work accident
    // with an ARP entity and a fitting diagnosis, so that the ATEP date is what stops the post.
    fillValid(dtm_);
    field("cod_conc").setAsInteger(1054);
    field("cod_enti").setAsInteger(20);
    field("COD_DIAR").setAsString(QStringLiteral("S62"));
    dtm_.gInRmtAcci = 43;
    dtm_.gStNroForm = QStringLiteral("F-43");
    // This assignment triggers the recalculation that loads the date of record 43. DtfRmtAcci
    // itself is not assigned here, so the pick in gInRmtAcci has to be enough.
    field("SUS_PATR").setAsString(QStringLiteral("N"));
    ASSERT_EQ(field("DtfFecAtep").AsDateTime().toDate(), QDate(2026, 3, 6));
    EXPECT_EQ(refusalOf([&] { dtm_.QryNmIncap.Post(); }), incapacitymessages::diasHabilesAtep());
    // A refused post leaves the insert open with its values. TearDown then cancels it.
    EXPECT_EQ(dtm_.QryNmIncap.State(), platform::dsInsert);
}

TEST_F(IncapacityCalcFieldsTest, APickOfAnotherEmployeesAtepRecordIsNotShown) {
    append();
    field("cod_empl").setAsFloat(firstEmployee() + 1);
    field("cod_conc").setAsInteger(1054);
    dtm_.gInRmtAcci = 42; // left over from the first employee's record
    // Recalculates with a pick that belongs to 1001000 while the record belongs to 1001001. The
    // employees differ, so number and date stay empty.
    field("SUS_PATR").setAsString(QStringLiteral("S"));
    EXPECT_TRUE(field("DtfRmtAcci").IsNull());
    EXPECT_TRUE(field("DtfFecAtep").IsNull());
}

TEST_F(IncapacityCalcFieldsTest, AnEditedIncapacityFollowsItsNewValues) {
    edit(1);
    field("COD_COIP").setAsString(QStringLiteral("IPS002"));
    EXPECT_EQ(text("DtfNmbIPS"), fitted(QStringLiteral("Hospital San Rafael"), 10));
    field("COD_DIAR").setAsString(QStringLiteral("K35"));
    EXPECT_EQ(text("DtfNmbDiagnostico"), QStringLiteral("Apendicitis aguda"));
    // Entity 11 is in the EPS list as well, so it passes the entity rule for this general illness
    // and the name can follow.
    field("cod_enti").setAsInteger(11);
    EXPECT_EQ(text("DtfNmbEntidad"), QStringLiteral("EPS Nueva Vida"));
    // If automatic calculation were left off after an assignment, later changes would no longer
    // refresh the calculated fields.
    EXPECT_TRUE(dtm_.QryNmIncap.AutoCalcFields());
}

TEST_F(IncapacityCalcFieldsTest, AnEmployeeMissingFromTheBaseIsShownAsMissingButRefusedOnANewRecord) {
    sql(QStringLiteral("update nm_incap set cod_empl = 999 where cod_empr = 1 and rmt_inca = 2"));
    dtm_.QryNmIncap.Close();
    dtm_.QryNmIncap.Open();
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 2));
    EXPECT_EQ(text("DtfNomEmpl"), msg::noExisteEnBase());
    EXPECT_EQ(text("DtfApeEmpl"), msg::noExisteEnBase());
    EXPECT_TRUE(field("DtfCodInte").IsNull());

    append();
    field("cod_empl").OnValidate = nullptr; // the employee rule would refuse it first
    // With the employee rule detached the refusal comes from the calculation, and the exception
    // must still leave automatic calculation on. A stored record with the same number is shown
    // with a message instead, so it can still be browsed.
    EXPECT_EQ(refusalOf([&] { field("cod_empl").setAsFloat(999); }), msg::identificacionNoExisteBase());
    EXPECT_TRUE(dtm_.QryNmIncap.AutoCalcFields());
}

// An empty value and 0 are different results: empty means the field is not shown, 0 that it
// applies but no day falls in the next year.
struct YearCase {
    const char* name;
    QDate start, end;
    int country;
    QVariant days; // Null: not shown
};

class DaysInNextYearTest : public IncapacityCalcFieldsTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(DaysInNextYearTest, CountsTheDaysPastTheFirstOfJanuaryInCountrySix) {
    const YearCase& c = GetParam();
    // Set after SetUp has opened company 1, so the case needs no company of that country.
    dtm_.gSmPaiEmpr = qint16(c.country);
    append();
    field("cod_empl").setAsFloat(firstEmployee());
    // Plain values: the date rules are not what this case is about.
    for (const char* name : {"fec_desd", "fec_hast"}) {
        field(name).OnValidate = nullptr;
        field(name).OnChange = nullptr;
    }
    field("fec_desd").setValue(QDateTime(c.start, QTime(0, 0)));
    field("fec_hast").setValue(QDateTime(c.end, QTime(0, 0)));
    if (platform::isNullValue(c.days))
        EXPECT_TRUE(field("DtfDiasAno").IsNull());
    else
        EXPECT_EQ(field("DtfDiasAno").AsFloat(), c.days.toDouble());
}

// From 20 December 2026 to 10 January 2027 the days 1 to 10 January count, which gives 10. An end
// on 31 December gives 0, and the first pair of dates in country 1 gives an empty field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysInNextYearTest,
    ::testing::Values(YearCase{"AcrossTheYear", QDate(2026, 12, 20), QDate(2027, 1, 10), 6, 10},
                      YearCase{"EndsOnNewYearsEve", QDate(2026, 12, 20), QDate(2026, 12, 31), 6, 0},
                      YearCase{"OtherCountry", QDate(2026, 12, 20), QDate(2027, 1, 10), 1,
                               platform::nullValue()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IncapacityCalcFieldsTest, ABrowseAsksTheServerOncePerEmployeeContractAndProvider) {
    auto browse = [&] {
        // Reading a calculated field on each row makes sure the row is computed during the pass.
        for (dtm_.QryNmIncap.First(); !dtm_.QryNmIncap.Eof(); dtm_.QryNmIncap.Next())
            (void)text("DtfNmbIPS");
    };
    browse();
    const int afterFirst = requests();
    dtm_.QryNmIncap.Resync();
    browse();
    // The request count is cumulative, so equality means that the second pass did not send a
    // single request.
    EXPECT_EQ(requests(), afterFirst);

    // Another company drops what was kept.
    IncapacityCalcFields::of(dtm_)->forget();
    dtm_.QryNmIncap.Resync();
    browse();
    EXPECT_GT(requests(), afterFirst);
}

} // namespace
