// The auxiliary day and value routines of the incapacity data module against the real application
// server on SQLite: the calendar walks of the demo company's Monday-to-Friday calendars, day-31
// situations, two-month periods, accumulated values and the next novelty sequence number.
#include "core/incapacity/rules/AuxiliaryRoutines.h"
#include "core/AbrirConsultaParametros.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "tests/core/daterules/DateRulesFixture.h"

#include <vector>

using platform::TDateTime;

// Prepares what the routines read from the data module: the open contract, the calendar of company
// 1 and a new record in progress. State shared between calls lies in the data module and the
// database, so the tests change rows there and then reopen the query concerned.
class AuxiliaryRoutinesTest : public DateRulesTest {
public:
    void SetUp() override {
        DateRulesTest::SetUp();
        // GoogleTest does not leave this method when the base SetUp skips or fails, so it has to
        // be asked before the data module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        openContract();
        AbrirConsultaParametros(dtm_->QryGnCalen, {1});
        beginNew();
    }
    // Closes the query first so that the contract is read again. Tests call it after updating the
    // tables behind it, as the open query would still show the old values.
    void openContract() {
        dtm_->QryNmContr.Close();
        AbrirConsultaParametros(dtm_->QryNmContr,
                                {1, incapacitytest::firstEmployee(), incapacitytest::firstContract()});
    }
    static TDateTime day(int y, int m, int d) { return TDateTime::encodeDate(y, m, d); }
    // A failure is recorded here with the server's text and also returned, so a caller can wrap
    // the call in ASSERT_TRUE and stop.
    bool exec(const QString& sql, const QVariantMap& params = {}) {
        const bool ok = server_->exec(sql, params);
        EXPECT_TRUE(ok) << server_->error().toStdString();
        return ok;
    }
    QVariantMap keys() const {
        return {{QStringLiteral("empl"), incapacitytest::firstEmployee()},
                {QStringLiteral("cont"), incapacitytest::firstContract()}};
    }
    // Every call gets a new object, so no check can depend on something an earlier one left in it.
    AuxiliaryRoutines routinesOf() { return AuxiliaryRoutines(*dtm_); }
};

TEST_F(AuxiliaryRoutinesTest, CalendarWalksCountWorkingDays) {
    TDateTime end = day(2000, 1, 1);
    qint16 days = -1;
    // The start day counts. Two working days from Friday 6 March are that Friday and Monday the
    // 9th; the span from the 6th to the 9th is 4 calendar days.
    routinesOf().CalcularFecha(day(2026, 3, 6), 2, end, days); // from a Friday
    EXPECT_EQ(end.toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(days, 4);

    // This variant counts the weekend as well: two days from Friday end on Saturday the 7th, and
    // the count stays 2.
    routinesOf().CalcularFechaAusen(day(2026, 3, 6), 2, end, days);
    EXPECT_EQ(end.toDate(), QDate(2026, 3, 7));
    EXPECT_EQ(days, 2);

    const TDateTime unchanged = day(2000, 1, 1);
    // For zero days the end date is not touched, so the caller keeps the value it passed in, while
    // the day count is set to 0.
    end = unchanged;
    routinesOf().CalcularFecha(day(2026, 3, 6), 0, end, days);
    EXPECT_EQ(end, unchanged);
    EXPECT_EQ(days, 0);

    // The start day counts here too: Friday, Monday and Tuesday the 10th make three. Zero days
    // give an empty date instead of the start date.
    EXPECT_EQ(routinesOf().SumarDiasHabiles(day(2026, 3, 6), 3).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(routinesOf().SumarDiasHabiles(day(2026, 3, 6), 0), TDateTime());
}

// The range runs from Monday 2 to Sunday 8 March and holds 5 working days whatever the pay type.
// Only the hours per day change: 4 for "M", 8 for "C" and 6 for "6", and an unknown type gives 0,
// so "C" yields 5 * 8 = 40.
TEST_F(AuxiliaryRoutinesTest, RealDaysAndHoursFollowThePayType) {
    struct Case {
        const char* payType;
        double hours;
    };
    for (const Case& c : {Case{"M", 20}, Case{"C", 40}, Case{"6", 30}, Case{"x", 0}}) {
        SCOPED_TRACE(c.payType);
        ASSERT_TRUE(exec(QStringLiteral("update nm_contr set tip_remu = :t where cod_empl = :empl"),
                         {{QStringLiteral("t"), QString::fromLatin1(c.payType)},
                          {QStringLiteral("empl"), incapacitytest::firstEmployee()}}));
        // The pay type was changed in the table, so the contract has to be read again before the
        // routine runs.
        openContract();
        qint16 count = -1;
        double hours = -1;
        routinesOf().CalcularDiasReales(day(2026, 3, 2), day(2026, 3, 8), count, hours);
        EXPECT_EQ(count, 5);
        EXPECT_EQ(hours, c.hours);
    }
}

// Two different refusals: in 2030 the start date itself has no calendar, while a walk of 5 days
// from 30 December 2027 begins inside the calendar and runs out of it after the 31st.
TEST_F(AuxiliaryRoutinesTest, AWalkBeyondTheCalendarIsRefused) {
    TDateTime end;
    qint16 days = 0;
    EXPECT_EQ(refusalOf([&] { routinesOf().CalcularFecha(day(2030, 1, 1), 2, end, days); }),
              daterulesmessages::sinCalendarioEmpresa());
    EXPECT_EQ(refusalOf([&] { routinesOf().CalcularFecha(day(2027, 12, 30), 5, end, days); }),
              daterulesmessages::sinCalendarioDiasHabiles());
}

TEST_F(AuxiliaryRoutinesTest, DayThirtyOneIsFoundInAnyMonthBetweenTheDates) {
    struct Case {
        QDate from, to;
        bool expected;
    };
    // The 31st has to lie within the range, ends included: 1 to 31 March counts and 1 to 30 March
    // does not. Both tested months of the second case matter, since February has no 31st and the
    // range stops before the one in March.
    const std::vector<Case> cases = {
        {QDate(2026, 1, 15), QDate(2026, 2, 10), true},
        {QDate(2026, 2, 15), QDate(2026, 3, 10), false},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), true},
        {QDate(2026, 3, 1), QDate(2026, 3, 30), false},
        {QDate(2026, 2, 1), QDate(2026, 4, 15), true}, // 31 March lies between: neither start month nor end
                                                       // date
        {QDate(2026, 4, 1), QDate(2026, 4, 30), false},
        {QDate(2026, 4, 1), QDate(2026, 6, 30), true}, // 31 May
    };
    for (const Case& c : cases)
        EXPECT_EQ(routinesOf().ExisteDia31enFechas(TDateTime::fromDate(c.from), TDateTime::fromDate(c.to)),
                  c.expected)
            << c.from.toString(Qt::ISODate).toStdString();
    // With this setting at "N" the answer is false, even for the first pair of dates above, which
    // gave true. The query is closed so that the old row is not used again.
    ASSERT_TRUE(exec(QStringLiteral("update nm_eparc set inc_d31n = 'N'")));
    dtm_->QryNmEparc.Close();
    EXPECT_FALSE(routinesOf().ExisteDia31enFechas(day(2026, 1, 15), day(2026, 2, 10)));
}

TEST_F(AuxiliaryRoutinesTest, DayThirtyOneIsFoundAlongAChainOfPayrollDays) {
    // Numbers the rows 1, 2 and 3 in the order they are added; the update further down relies on
    // the second one having number 2.
    int rmt = 0;
    auto addDays = [&](QDate from, QDate to) {
        QVariantMap p = keys();
        p.insert(QStringLiteral("rmt"), ++rmt);
        p.insert(QStringLiteral("desd"), QDateTime(from, QTime(0, 0)));
        p.insert(QStringLiteral("hast"), QDateTime(to, QTime(0, 0)));
        return exec(QStringLiteral(
                        "insert into nm_diasn (cod_empr, rmt_dias, cod_empl, nro_cont, cod_conc, fec_desd, "
                        "fec_hast, act_usua, act_esta) values (1, :rmt, :empl, :cont, 1050, :desd, :hast, "
                        "'admin', 'A')"),
                    p);
    };
    // Three ranges that follow one another without a gap, the first of them ending on a 31st.
    ASSERT_TRUE(addDays(QDate(2026, 1, 20), QDate(2026, 1, 31)));
    ASSERT_TRUE(addDays(QDate(2026, 2, 1), QDate(2026, 2, 10)));
    ASSERT_TRUE(addDays(QDate(2026, 2, 11), QDate(2026, 2, 20)));
    const double empl = incapacitytest::firstEmployee();
    const QString cont = incapacitytest::firstContract();
    // Rows end on both 31 January and 10 February, but only the first date is a 31st. No row ends
    // on 9 February, so that date gives false as well.
    EXPECT_TRUE(routinesOf().VerificaContinuidadEnDias(1, empl, cont, day(2026, 1, 31)));
    EXPECT_FALSE(routinesOf().VerificaContinuidadEnDias(1, empl, cont, day(2026, 2, 10)));
    EXPECT_FALSE(routinesOf().VerificaContinuidadEnDias(1, empl, cont, day(2026, 2, 9)));
    // From the latest row back: 11-20 Feb, 1-10 Feb, 20-31 Jan (a 31st).
    EXPECT_TRUE(routinesOf().ExisteDesplazamientoDia31(1, empl, cont, day(2026, 2, 20)));
    // The latest row itself is never tested.
    EXPECT_FALSE(routinesOf().ExisteDesplazamientoDia31(1, empl, cont, day(2026, 1, 31)));
    // Moving the start of the second row to 2 February leaves the 1st uncovered. The chain breaks
    // there, and the January row with its 31st is no longer reached.
    ASSERT_TRUE(
        exec(QStringLiteral("update nm_diasn set fec_desd = '2026-02-02 00:00:00' where rmt_dias = 2")));
    EXPECT_FALSE(routinesOf().ExisteDesplazamientoDia31(1, empl, cont, day(2026, 2, 20)));
}

// The year is cut into fixed pairs of months beginning with January and February. The last two
// results bound the pair that holds the date, the first two the pair before it: 15 February 2021
// gives 1 January to 28 February 2021, and 1 November to 31 December 2020. The cases also cover
// the change of year, a leap February and the last day of a pair.
TEST_F(AuxiliaryRoutinesTest, TwoMonthPeriodsOfTheSettlementDate) {
    struct Case {
        QDate date, inic, fina, inba, fiba;
    };
    const std::vector<Case> cases = {
        {QDate(2021, 2, 15), QDate(2020, 11, 1), QDate(2020, 12, 31), QDate(2021, 1, 1), QDate(2021, 2, 28)},
        {QDate(2024, 4, 30), QDate(2024, 1, 1), QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(2024, 4, 30)},
        {QDate(2026, 7, 1), QDate(2026, 5, 1), QDate(2026, 6, 30), QDate(2026, 7, 1), QDate(2026, 8, 31)},
        {QDate(2026, 12, 31), QDate(2026, 9, 1), QDate(2026, 10, 31), QDate(2026, 11, 1),
         QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        TDateTime inic, fina, inba, fiba;
        AuxiliaryRoutines::FechasBimestreMexico(TDateTime::fromDate(c.date), inic, fina, inba, fiba);
        EXPECT_EQ(inic.toDate(), c.inic) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(fina.toDate(), c.fina);
        EXPECT_EQ(inba.toDate(), c.inba);
        EXPECT_EQ(fiba.toDate(), c.fiba);
    }
}

TEST_F(AuxiliaryRoutinesTest, TheExtraBaseCountsOnlyTheOvertimeBeyondTheCeiling) {
    QVariantMap p = keys();
    // Concept 1200 is marked 'S' and is measured against the ceiling; 1201 is marked 'N' and
    // counts in full.
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_proto (cod_empr, cod_prot, cod_conc, inc_vari, act_usua, act_esta) "
                       "values (1, 7, 1200, 'S', 'admin', 'A'), (1, 7, 1201, 'N', 'admin', 'A')")));
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, can_acum, "
                       "val_acum, act_usua, act_esta) values (1, :empl, :cont, 1200, '2026-03-10 00:00:00', "
                       "10, 100, 'admin', 'A'), (1, :empl, :cont, 1201, '2026-03-11 00:00:00', 1, 50, "
                       "'admin', 'A')"),
        p));
    struct Case {
        double ceiling, base;
    };
    // Concept 1200 has 10 units worth 100, so 10 each. With a ceiling of 8, two units exceed it
    // and add 20 to the 50 of concept 1201, which makes 70; with a ceiling of 12 nothing exceeds
    // it and 50 remains.
    for (const Case& c : {Case{8, 20 + 50}, Case{12, 50}}) {
        ASSERT_TRUE(
            exec(QStringLiteral("update nm_pares set max_hexp = :m"), {{QStringLiteral("m"), c.ceiling}}));
        openContract();
        double base = -1;
        routinesOf().CalculoBaseExtra(incapacitytest::firstEmployee(), incapacitytest::firstContract(),
                                      day(2026, 3, 1), day(2026, 3, 31), 7, base);
        EXPECT_DOUBLE_EQ(base, c.base) << c.ceiling;
    }
}

TEST_F(AuxiliaryRoutinesTest, ValuesAndSequenceNumbersOfTheRecordsContract) {
    // Without any stored novelty the sequence begins at 1. Once a row with number 4 exists, the
    // next number must be above it, so the answer becomes 5.
    EXPECT_EQ(routinesOf().GenerarSecuencialConcepto(1050).toInt(), 1);
    QVariantMap p = keys();
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_noved (cod_empr, cod_empl, nro_cont, cod_conc, sec_conc, act_usua, "
                       "act_esta) values (1, :empl, :cont, 1050, 4, 'admin', 'A')"),
        p));
    EXPECT_EQ(routinesOf().GenerarSecuencialConcepto(1050).toInt(), 5);
    // the server hands out each number once: a second clerk asking before the first saves gets the next
    EXPECT_EQ(routinesOf().GenerarSecuencialConcepto(1050).toInt(), 6);

    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, can_acum, "
                       "val_acum, act_usua, act_esta) values (1, :empl, :cont, 1300, '2026-03-10 00:00:00', "
                       "1, 100, 'admin', 'A')"),
        p));
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_preno (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum, "
                       "act_usua, act_esta) values (1, :empl, :cont, 1300, '2026-03-12 00:00:00', 25, "
                       "'admin', 'A')"),
        p));
    const double empl = incapacitytest::firstEmployee();
    const QString cont = incapacitytest::firstContract();
    // The value is the sum over both tables, with the dates limiting each of them: 100 of 10 March
    // plus 25 of 12 March make 125. Starting on the 11th leaves only the 25, and April, with no
    // rows, gives 0.
    EXPECT_DOUBLE_EQ(routinesOf().ValorConcepto(empl, cont, day(2026, 3, 1), day(2026, 3, 31), 1300), 125);
    EXPECT_DOUBLE_EQ(routinesOf().ValorConcepto(empl, cont, day(2026, 3, 11), day(2026, 3, 31), 1300), 25);
    EXPECT_DOUBLE_EQ(routinesOf().ValorConcepto(empl, cont, day(2026, 4, 1), day(2026, 4, 30), 1300), 0);
    {
        // a failed read is reported, not answered as a value of 0
        ASSERT_TRUE(exec(QStringLiteral("alter table nm_preno rename to nm_preno_fuera")));
        const QString refusal = refusalOf(
            [&] { routinesOf().ValorConcepto(empl, cont, day(2026, 3, 1), day(2026, 3, 31), 1300); });
        // Only the beginning is compared, because the text of the database error follows it.
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Error Calculando Valor del Concepto!!!\r")))
            << refusal.toStdString();
        ASSERT_TRUE(exec(QStringLiteral("alter table nm_preno_fuera rename to nm_preno")));
    }

    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_hocof (cod_empr, cod_empl, nro_cont, num_conc, fec_nove, val_conc, "
                       "act_usua, act_esta) values (1, :empl, :cont, 4, '2026-01-01 00:00:00', 300, 'admin', "
                       "'A'), (1, :empl, :cont, 4, '2026-03-01 00:00:00', 400, 'admin', 'A')"),
        p));
    // The value in force is that of the latest row dated on or before the day asked for: 300 in
    // February, 400 from 1 March, and 0 before the first row.
    EXPECT_DOUBLE_EQ(routinesOf().ValorOtroConceptoFijo(4, day(2026, 2, 15)), 300);
    EXPECT_DOUBLE_EQ(routinesOf().ValorOtroConceptoFijo(4, day(2026, 3, 15)), 400);
    EXPECT_DOUBLE_EQ(routinesOf().ValorOtroConceptoFijo(4, day(2025, 12, 31)), 0);

    EXPECT_FALSE(routinesOf().ExisteNovedadIncapacidad(empl, day(2026, 3, 31)));
    // A row for this employee on exactly the date asked for, with 'X' in ige_nove and a blank in
    // ima_nove, is enough for the answer to turn true.
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_autol (cod_empr, cod_empl, fec_proc, tip_plan, ige_nove, ima_nove, "
                       "act_usua, act_esta) values (1, :empl, '2026-03-31 00:00:00', 'N', 'X', ' ', "
                       "'admin', 'A')"),
        {{QStringLiteral("empl"), empl}}));
    EXPECT_TRUE(routinesOf().ExisteNovedadIncapacidad(empl, day(2026, 3, 31)));
    EXPECT_FALSE(routinesOf().ManejaVistaOracle());
}

TEST_F(AuxiliaryRoutinesTest, VacationsOpenFromADateAndTheirDaysReachTheAbsenceRow) {
    QVariantMap p = keys();
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_vacac (cod_empr, cod_empl, nro_cont, fec_dis1, act_usua, act_esta) "
                       "values (1, :empl, :cont, '2026-01-10 00:00:00', 'admin', 'A'), (1, :empl, :cont, "
                       "'2026-06-01 00:00:00', 'admin', 'A')"),
        p));
    // Only vacations from the given date on are opened: from 1 March just the one of June, from 1
    // January both.
    routinesOf().AbrirVacaciones(day(2026, 3, 1));
    EXPECT_EQ(dtm_->QryNmVacac.RecordCount(), 1);
    routinesOf().AbrirVacaciones(day(2026, 1, 1));
    EXPECT_EQ(dtm_->QryNmVacac.RecordCount(), 2);

    // The days row and the absence row share the number 900 and the start date but differ in every
    // amount and in the end date, so each copied value can be recognised below.
    ASSERT_TRUE(
        exec(QStringLiteral(
                 "insert into nm_diasn (cod_empr, rmt_dias, cod_empl, nro_cont, cod_conc, fec_desd, "
                 "fec_hast, num_dias, dia_real, num_hora, act_usua, act_esta) values (1, 900, :empl, "
                 ":cont, 1100, '2026-06-01 00:00:00', '2026-06-15 00:00:00', 15, 11, 88, 'admin', 'A')"),
             p));
    ASSERT_TRUE(exec(
        QStringLiteral("insert into nm_ausen (cod_empr, rmt_dias, cod_empl, nro_cont, cod_conc, fec_desd, "
                       "fec_hast, can_ause, dia_real, num_hora, act_usua, act_esta) values (1, 900, :empl, "
                       ":cont, 1100, '2026-06-01 00:00:00', '2026-06-10 00:00:00', 10, 8, 64, 'admin', 'A')"),
        p));
    // The routine works on the rows of this query, so it has to be opened before the call.
    AbrirConsultaParametros(dtm_->QryUpdateDiasVacaciones,
                            {1, incapacitytest::firstEmployee(), incapacitytest::firstContract(),
                             QDateTime(QDate(2026, 6, 1), QTime(0, 0)), 1100});
    ASSERT_EQ(dtm_->QryUpdateDiasVacaciones.RecordCount(), 1);
    routinesOf().ActualizarDiasAusentimosVacaciones();
    // The 15 comes from num_dias of the days row and replaces the 10 in can_ause; the column names
    // differ between the two tables.
    EXPECT_EQ(
        server_->scalar(QStringLiteral("select can_ause from nm_ausen where rmt_dias = 900")).toDouble(),
        15.0);
    EXPECT_EQ(
        server_->scalar(QStringLiteral("select dia_real from nm_ausen where rmt_dias = 900")).toDouble(),
        11.0);
    EXPECT_EQ(
        server_->scalar(QStringLiteral("select num_hora from nm_ausen where rmt_dias = 900")).toDouble(),
        88.0);
    // The end date has to move along with the days, or the row would say 15 days for a range that
    // still ends on the 10th.
    EXPECT_EQ(server_->scalar(QStringLiteral("select fec_hast from nm_ausen where rmt_dias = 900"))
                  .toDateTime()
                  .date(),
              QDate(2026, 6, 15));

    // a days row without its absence row changes nothing
    ASSERT_TRUE(exec(QStringLiteral("delete from nm_ausen")));
    // The query is still open with the days row, so the routine does have something to process; it
    // may only update and must not insert the absence that is gone.
    routinesOf().ActualizarDiasAusentimosVacaciones();
    EXPECT_EQ(server_->scalar(QStringLiteral("select count(*) from nm_ausen")).toInt(), 0);
}
