// The date and day-count rules of QryNmIncap against the real application server on SQLite: start,
// end, day count and initial date kept consistent; every refusal with its text, leaving the record as
// it was; the initial date of a saved incapacity; the paternity-leave end date from the company
// calendar; the yearly days of country 6; and the day-count handlers attached again after an error.
#include "core/incapacity/rules/DateRulesMessages.h"
#include "core/incapacity/rules/DateRulesSettings.h"
#include "tests/core/daterules/DateRulesFixture.h"

#include <functional>
#include <vector>

namespace msg = daterulesmessages;

namespace {

// Assigns fields of a new or saved incapacity and checks what the attached date handlers compute,
// refuse or leave alone. The table-driven tests start a fresh record for each case, run its edit
// and cancel, so cases do not affect one another. Refusals arrive as exceptions that refusalOf
// turns into text, and a Snapshot taken before the edit shows by memberwise comparison whether the
// dates, count or base moved. Later tests first write earlier incapacities, payroll rows or
// concept settings to the database, because the rules under test depend on them. Several tests
// also check that the day-count handlers are attached again afterwards.
struct Snapshot {
    QVariant desd, hast, dias, inic, base;
    bool operator==(const Snapshot&) const = default;
};

} // namespace

class DateRulesConsistencyTest : public DateRulesTest {
protected:
    // Takes the raw variants, so a field that turns from null into zero or a date also counts as a
    // change.
    Snapshot snapshot() {
        return {field("fec_desd").Value(), field("fec_hast").Value(), field("num_dias").Value(),
                field("fec_inic").Value(), field("bas_liqu").Value()};
    }
};

TEST_F(DateRulesConsistencyTest, StartEndCountAndInitialDateStayConsistent) {
    struct Case {
        const char* name;
        // The edit gets the fixture by reference and can use field() because it is public there;
        // C++ would not let the test's lambdas reach a protected member through a
        // DateRulesConsistencyTest reference.
        std::function<void(DateRulesConsistencyTest&)> edit;
        QDate end;
        double days;
        QDate initial;
    };
    const std::vector<Case> cases = {
        {"start then count gives the end",
         [](DateRulesConsistencyTest& t) {
             // Both the first and the last day count, so the end is start + count - 1: March 10 +
             // 5 - 1 = March 14.
             t.field("fec_desd").setValue(at(2026, 3, 10));
             t.field("num_dias").setAsFloat(5);
         },
         QDate(2026, 3, 14), 5, QDate(2026, 3, 10)},
        {"start then end gives the count",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 3, 10));
             // The same relation solved for the count: March 10 to March 14 is 4 days apart, plus
             // 1 gives 5.
             t.field("fec_hast").setValue(at(2026, 3, 14));
         },
         QDate(2026, 3, 14), 5, QDate(2026, 3, 10)},
        {"moving the start keeps the count and moves the end and the initial date",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 3, 10));
             t.field("num_dias").setAsFloat(5);
             // The count of 5 wins over the old end: starting on March 12, the end moves from
             // March 14 to March 16 instead of the count shrinking to 3.
             t.field("fec_desd").setValue(at(2026, 3, 12));
         },
         QDate(2026, 3, 16), 5, QDate(2026, 3, 12)},
        {"moving the start earlier also sets the initial date",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 3, 10));
             t.field("num_dias").setAsFloat(5);
             t.field("fec_desd").setValue(at(2026, 3, 2));
         },
         QDate(2026, 3, 6), 5, QDate(2026, 3, 2)},
        {"an end date that matches the count leaves the count",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 3, 10));
             t.field("num_dias").setAsFloat(5);
             t.field("fec_hast").setValue(at(2026, 3, 14));
         },
         QDate(2026, 3, 14), 5, QDate(2026, 3, 10)},
        {"a new count over a month end",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 2, 25));
             // February 2026 has 28 days, so February 25 to 28 uses 4 of the 10 days and the other
             // 6 end on March 6.
             t.field("num_dias").setAsFloat(10);
         },
         QDate(2026, 3, 6), 10, QDate(2026, 2, 25)},
        {"a count of 180 is accepted",
         [](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(at(2026, 1, 5));
             // The highest count allowed outside organisation mode; 181 is refused in the next
             // test. January 5 plus 179 days is July 3.
             t.field("num_dias").setAsFloat(180);
         },
         QDate(2026, 7, 3), 180, QDate(2026, 1, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginNew();
        c.edit(*this);
        EXPECT_EQ(dateOf("fec_hast"), c.end);
        EXPECT_EQ(field("num_dias").AsFloat(), c.days);
        EXPECT_EQ(dateOf("fec_inic"), c.initial);
        // A handler that writes a dependent field may detach the count's handlers meanwhile, so
        // each case checks that they are back once the edit is over.
        EXPECT_TRUE(dateRules().dayCountHandlersAttached());
        EXPECT_TRUE(dtm_->gBoCambiosDatos);
        // Drops the unsaved record, so the next case appends to the same record set without an
        // earlier case's dates.
        dtm_->QryNmIncap.Cancel();
    }
}

TEST_F(DateRulesConsistencyTest, ARefusedValueGetsItsMessageAndLeavesTheRecordAsItWas) {
    struct Case {
        const char* name;
        std::function<void(DateRulesConsistencyTest&)> edit;
        QString message;
    };
    // The limit is the current date, so this case is computed at run time; a fixed date would stop
    // being in the future.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const std::vector<Case> cases = {
        {"start after today",
         [tomorrow](DateRulesConsistencyTest& t) {
             t.field("fec_desd").setValue(QDateTime(tomorrow, QTime(0, 0)));
         },
         msg::fechaDesdeMayorHoy()},
        {"start after the end",
         [](DateRulesConsistencyTest& t) { t.field("fec_desd").setValue(at(2026, 3, 20)); },
         msg::fechaInicioInconsistente()},
        {"start before the hire date",
         [](DateRulesConsistencyTest& t) { t.field("fec_desd").setValue(at(2018, 1, 14)); },
         msg::fechaInicioIngreso()},
        {"end before the start",
         [](DateRulesConsistencyTest& t) { t.field("fec_hast").setValue(at(2026, 3, 9)); },
         msg::fechaFinalInconsistente()},
        {"a count of 181", [](DateRulesConsistencyTest& t) { t.field("num_dias").setAsFloat(181); },
         msg::diasSuperior180()},
        {"a count of 0", [](DateRulesConsistencyTest& t) { t.field("num_dias").setAsFloat(0); },
         msg::fechaFinalInconsistente()},
        {"an initial date before the start",
         [](DateRulesConsistencyTest& t) { t.field("fec_inic").setValue(at(2026, 3, 9)); },
         msg::fechaPagoMenor()},
        {"an empty filing date", [](DateRulesConsistencyTest& t) { t.field("fec_radi").Clear(); },
         msg::fechaRadicacion()},
        {"a filing date before the start",
         [](DateRulesConsistencyTest& t) { t.field("fec_radi").setValue(at(2026, 3, 1)); },
         msg::fechaRadicacion()},
        {"a start without employee",
         [](DateRulesConsistencyTest& t) {
             t.field("cod_empl").Clear();
             // March 11 would be acceptable by itself, since it lies after the hire date and
             // before the end of March 14. That leaves the missing employee as the reason for the
             // refusal. The cleared cod_empl is not part of the snapshot, so clearing it does not
             // count as a change.
             t.field("fec_desd").setValue(at(2026, 3, 11));
         },
         msg::seleccionarEmpleado()},
        {"a start without concept",
         [](DateRulesConsistencyTest& t) {
             t.field("cod_conc").Clear();
             t.field("fec_desd").setValue(at(2026, 3, 11));
         },
         msg::seleccionarConcepto()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginNew();
        // Each case starts from the same valid record, March 10 to 14 with 5 days. From there a
        // start of March 20 passes the end, and a count of 0 gives an end of March 9, before the
        // start, hence the same message as for a wrong end date.
        field("fec_desd").setValue(at(2026, 3, 10));
        field("num_dias").setAsFloat(5);
        field("bas_liqu").setAsFloat(1300000);
        const Snapshot before = snapshot();
        // An accepted edit returns an empty text and so fails here as well.
        EXPECT_EQ(refusalOf([&] { c.edit(*this); }), c.message);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(dateRules().dayCountHandlersAttached());
        dtm_->QryNmIncap.Cancel();
    }
}

TEST_F(DateRulesConsistencyTest, AStartDateOfTodayAndOfTheHireDateIsAccepted) {
    beginNew();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(today); }), QString());
    // Both limits are inclusive: today is not after today, and January 15, 2018 is the hire date
    // itself, one day later than the refused January 14. The initial date follows the second
    // start.
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(hireDate); }), QString());
    EXPECT_EQ(dateOf("fec_inic"), QDate(2018, 1, 15));
}

TEST_F(DateRulesConsistencyTest, OrganisationModeAcceptsAnyCountAndLocksTheInitialDate) {
    dtm_->gStValQorb = QStringLiteral("S");
    AbrirConsultaParametros(dtm_->QryNmPares, {1, 1}); // the employee rule's pay group
    beginNew();
    field("fec_desd").setValue(at(2026, 3, 10));
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 3, 10));
    // The lock is seen through the recording window, which must show both controls of the initial
    // date disabled.
    EXPECT_FALSE(window_.enabled(IncapacityWindow::Control::DBEfec_inic));
    EXPECT_FALSE(window_.enabled(IncapacityWindow::Control::VsFechafec_inic));
    // 200 days would break the limit of 180 in the normal mode. Here the count is accepted and
    // still moves the end: March 10 plus 199 days is September 25.
    EXPECT_EQ(refusalOf([&] { field("num_dias").setAsFloat(200); }), QString());
    EXPECT_EQ(dateOf("fec_hast"), QDate(2026, 9, 25));
    // Compares the whole property text of the server session, so a change in any one of the four
    // values fails the test.
    EXPECT_EQ(IncapacityServer::sessionProperties(window_.connection).toStdString(),
              "AuEps180=0;BoFecPerio=0;CambioDatos=1;Modificar=0");
}

TEST_F(DateRulesConsistencyTest, AnEndDateWithoutStartCountsFromTheZeroDateAndIsRefused) {
    beginNew();
    // With no start the span up to 2026 is far more than 180 days, so the refusal is the count
    // limit's and not one about a missing start. The end must stay null afterwards.
    EXPECT_EQ(refusalOf([&] { field("fec_hast").setValue(at(2026, 3, 14)); }), msg::diasSuperior180());
    EXPECT_TRUE(field("fec_hast").IsNull());
    EXPECT_TRUE(dateRules().dayCountHandlersAttached());
}

// --- the initial date of a saved incapacity ---------------------------------------------------------

class SavedIncapacityDatesTest : public DateRulesTest {
protected:
    void TearDown() override {
        // The setting is not held by the fixture and would carry over into later tests, so it is
        // emptied after each test, even a failed one.
        daterulessettings::setNitEmpresaEspecial(QString());
        DateRulesTest::TearDown();
    }
};

TEST_F(SavedIncapacityDatesTest, ASavedIncapacityKeepsItsStartAndInitialDates) {
    // The helper stores the start as fec_inic too, so both dates begin as March 2.
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 3, 2), QDate(2026, 3, 6), 5));
    editSaved(1);
    // A later and an earlier start are both tried, since the hold applies in either direction.
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(at(2026, 3, 3)); }), msg::numeroNoModificable());
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(at(2026, 3, 1)); }), msg::numeroNoModificable());
    EXPECT_EQ(refusalOf([&] { field("fec_inic").setValue(at(2026, 3, 4)); }), msg::numeroNoModificable());
    EXPECT_EQ(dateOf("fec_desd"), QDate(2026, 3, 2));
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 3, 2));
    EXPECT_EQ(dateOf("fec_hast"), QDate(2026, 3, 6));
    // The end date and the count may still change.
    EXPECT_EQ(refusalOf([&] { field("num_dias").setAsFloat(7); }), QString());
    // The end is recomputed from the unchanged start: March 2 + 7 - 1 = March 8.
    EXPECT_EQ(dateOf("fec_hast"), QDate(2026, 3, 8));
}

TEST_F(SavedIncapacityDatesTest, TheConfiguredCompanyHoldsOnlyAnIncapacityAlreadyInPayroll) {
    daterulessettings::setNitEmpresaEspecial(QStringLiteral("900123456-1"));
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 3, 2), QDate(2026, 3, 6), 5));
    editSaved(1);
    // The same kind of change is refused in the test above; here the setting lets it through
    // because no payroll rows exist yet for this employee, contract and concept.
    EXPECT_EQ(refusalOf([&] { field("fec_inic").setValue(at(2026, 3, 4)); }), QString());
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 3, 4));

    const QVariantMap keys{{QStringLiteral("empl"), incapacitytest::firstEmployee()},
                           {QStringLiteral("cont"), incapacitytest::firstContract()}};
    // The two tables take the same columns, so one statement serves both; the table name is
    // inserted as text because SQL parameters can only stand for values.
    for (const char* table : {"nm_diasn", "nm_ausen"})
        ASSERT_TRUE(server_->exec(
            QStringLiteral("insert into %1 (cod_empr, rmt_dias, cod_empl, nro_cont, cod_conc, "
                           "act_usua, act_esta) values (1, 1, :empl, :cont, 1050, 'admin', 'A')")
                .arg(QString::fromLatin1(table)),
            keys))
            << server_->error().toStdString();
    ASSERT_TRUE(server_->exec(
        QStringLiteral("insert into nm_noved (cod_empr, cod_empl, nro_cont, cod_conc, sec_conc, "
                       "act_usua, act_esta) values (1, :empl, :cont, 1050, 1, 'admin', 'A')"),
        keys))
        << server_->error().toStdString();
    // Discards the accepted March 4, which was never posted. The record is read again with its
    // stored March 2, the value the last check expects.
    dtm_->QryNmIncap.Cancel();
    editSaved(1);
    EXPECT_EQ(refusalOf([&] { field("fec_inic").setValue(at(2026, 3, 5)); }), msg::numeroNoModificable());
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 3, 2));
}

// --- paternity leave ----------------------------------------------------------------------------------

TEST_F(DateRulesTest, PaternityLeaveEndsOnTheEighthWeekdayOfTheCalendar) {
    ASSERT_TRUE(server_->exec(
        QStringLiteral("update nm_painc set lic_pate = 'S', val_cale = 'N' where cod_conc = 1050")));
    beginNew();
    field("fec_desd").setValue(at(2026, 3, 5)); // a Thursday
    // The eight weekdays are March 5, 6, 9, 10, 11, 12, 13 and 16.
    EXPECT_EQ(dateOf("fec_hast"), QDate(2026, 3, 16));
    // The count covers the whole span including the weekends, March 5 to 16, and not the 8
    // weekdays.
    EXPECT_EQ(field("num_dias").AsFloat(), 12.0);
}

TEST_F(DateRulesTest, PaternityLeaveByCalendarDaysTakesTheCountedCalendarDay) {
    ASSERT_TRUE(server_->exec(
        QStringLiteral("update nm_painc set lic_pate = 'S', val_cale = 'S' where cod_conc = 1050")));
    beginNew();
    // The count goes in before the start here, because it tells the rule how many calendar days to
    // take when the start arrives.
    field("num_dias").setAsFloat(3);
    field("fec_desd").setValue(at(2026, 3, 5));
    // Thursday, Friday, Monday: the calendar's holiday-type days are its working days.
    EXPECT_EQ(dateOf("fec_hast"), QDate(2026, 3, 9));
    // The 3 entered is replaced by the length of the span, March 5 to 9.
    EXPECT_EQ(field("num_dias").AsFloat(), 5.0);
}

TEST_F(DateRulesTest, PaternityLeaveWithoutCalendarIsRefused) {
    ASSERT_TRUE(server_->exec(
        QStringLiteral("update nm_painc set lic_pate = 'S', val_cale = 'N' where cod_conc = 1050")));
    // OnCalcFields reads this member whenever it runs, so it is set before the record is begun.
    calendarInitials = QStringLiteral("X");
    beginNew();
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(at(2026, 3, 5)); }), msg::errorCalendario());
}

// --- yearly days of country 6 ---------------------------------------------------------------------------

TEST_F(DateRulesTest, CountrySixAddsTheDaysOfTheYearFromTheLatestIncapacity) {
    dtm_->gSmPaiEmpr = 6;
    // The earlier incapacity crosses the year end: only January 1 to 5 fall in 2026, which gives 5
    // days, and its stored total of 40 is not carried over.
    ASSERT_TRUE(addIncapacity(1, QDate(2025, 12, 20), QDate(2026, 1, 5), 40));
    struct Case {
        const char* type;
        double expected;
    };
    // IGE adds the 3 new days to those 5 and gets 8, while EPR yields 5, without the new days.
    for (const Case& c : {Case{"IGE", 3 + 5}, Case{"EPR", 5}}) {
        SCOPED_TRACE(c.type);
        beginNew(1050, QString::fromLatin1(c.type));
        field("fec_desd").setValue(at(2026, 1, 10));
        field("num_dias").setAsFloat(3);
        EXPECT_EQ(field("num_diat").AsFloat(), c.expected);
        // The date kept is the end of the earlier incapacity, not its start.
        EXPECT_EQ(dtm_->gDtFechaInicio.toDate(), QDate(2026, 1, 5));
        dtm_->QryNmIncap.Cancel();
    }
}

TEST_F(DateRulesTest, CountrySixContinuesTheYearlyTotalOfAnIncapacityOfTheSameYear) {
    dtm_->gSmPaiEmpr = 6;
    // This one lies wholly in 2026, so its stored total of 25 is continued, not its own 10 days:
    // 25 + 4 = 29. The base of 2000000 differs from the helper's default to show that it is taken
    // from this row.
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 2), QDate(2026, 2, 11), 25, QStringLiteral("IGE"), 1050,
                              platform::nullValue(), QStringLiteral("RES"), 2000000));
    beginNew();
    field("fec_desd").setValue(at(2026, 3, 2));
    field("num_dias").setAsFloat(4);
    EXPECT_EQ(field("num_diat").AsFloat(), 29.0);
    EXPECT_EQ(field("bas_liqu").AsFloat(), 2000000.0);
}

// --- the day-count handlers after an error --------------------------------------------------------------

TEST_F(DateRulesTest, AnErrorInTheEndDateChainLeavesTheDayCountHandlersAttached) {
    // Ends on March 1, the day before the new start, so the new record can extend it: 7 + 5 = 12
    // days in total.
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 23), QDate(2026, 3, 1), 7));
    beginNew();
    field("fec_desd").setValue(at(2026, 3, 2));
    field("num_dias").setAsFloat(5);
    field("ind_prga").setAsString(QStringLiteral("S"));
    ASSERT_EQ(field("num_diat").AsFloat(), 12.0);
    // The earlier incapacity disappears: the end-date change's extension check now refuses, after the
    // end-date validation detached the count's handlers (the count was already right).
    ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap where rmt_inca = 1")));
    // March 6 is already the end that March 2 and 5 days give, so the dates agree and the refusal
    // comes from the extension check alone.
    EXPECT_EQ(refusalOf([&] { field("fec_hast").setValue(at(2026, 3, 6)); }),
              msg::sinIncapacidadesProrrogar());
    EXPECT_TRUE(dateRules().dayCountHandlersAttached());
    // Checks by effect as well: the limit of 180 is still enforced, so the count's validation
    // really runs after the error.
    EXPECT_EQ(refusalOf([&] { field("num_dias").setAsFloat(181); }), msg::diasSuperior180());
}
