/*
 * Checks the date arithmetic against tables of worked results: leap years, the 30-day month, day
 * counts by mode, correction of months and days out of range, and the adding of days, weeks,
 * months and years. Each larger table has a case struct, a PrintTo overload so that gtest shows a
 * failing case readably, and one parameterised test that runs every row. The last test repeats a
 * selection of the cases on TDateTime, whose overloads must agree with those on QDateTime.
 */
#include "core/DateRoutines.h"
#include "platform/data/Exceptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Midnight on the given day. Results are compared together with their time, so an expected value
// built here also states that the time is 0:00.
QDateTime d(int y, int m, int day) {
    return atMidnight(QDate(y, m, day));
}

// 1900 and 2100 are divisible by 100 but not by 400 and so are not leap years; 2000 and 2400 are.
TEST(EsBisiesto, FollowsTheGregorianRule) {
    const struct {
        std::uint16_t year;
        bool leap;
    } cases[] = {{2020, true},  {2021, false}, {2000, true}, {1900, false},
                 {2100, false}, {2400, true},  {2024, true}};
    for (const auto& c : cases)
        EXPECT_EQ(EsBisiesto(c.year), c.leap) << c.year;
}

// The last day of a month becomes 30, whether it is 28, 29 or 31. February 28 therefore gives 30
// in 2021 and 1900 but stays 28 in 2020, where the month ends on the 29th.
TEST(AjustarDia360, MovesMonthEndsToThirty) {
    const struct {
        std::uint16_t y, m, day, expected;
    } cases[] = {{2021, 1, 31, 30}, {2021, 1, 30, 30}, {2021, 2, 28, 30}, {2020, 2, 28, 28},
                 {2020, 2, 29, 30}, {2021, 4, 30, 30}, {2021, 3, 15, 15}, {1900, 2, 28, 30}};
    for (const auto& c : cases) {
        // The routine changes its arguments in place, so each row is copied first; year and month
        // must come back unchanged.
        std::uint16_t y = c.y, m = c.m, day = c.day;
        AjustarDia360(y, m, day);
        EXPECT_EQ(day, c.expected) << c.y << "-" << c.m << "-" << c.day;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
    }
}

// modo chooses the way of counting. The word "Comercial" counts as "C" does, while an unknown
// letter, an empty text and a lower-case "a" give 0 without an error.
struct DaysCase {
    const char* modo;
    QDateTime desde, hasta;
    int expected;
};

void PrintTo(const DaysCase& c, std::ostream* os) {
    *os << c.modo << " " << c.desde.toString(Qt::ISODate).toStdString() << " "
        << c.hasta.toString(Qt::ISODate).toStdString();
}

class DiasEntreFechasTable : public ::testing::TestWithParam<DaysCase> {};

TEST_P(DiasEntreFechasTable, CountsByMode) {
    const DaysCase& c = GetParam();
    EXPECT_EQ(DiasEntreFechas(QString::fromLatin1(c.modo), c.desde, c.hasta), c.expected)
        << c.modo << " " << c.desde.toString(Qt::ISODate).toStdString() << " "
        << c.hasta.toString(Qt::ISODate).toStdString();
}

// Both end days are counted. With "C" a whole month has 30 days, so January 1 to 31 and February 1
// to 28 both give 30 and a full year gives 360. With "A" the real days count: February 1 to March
// 1 of 2020 is 29 + 1 = 30, and exchanging the dates changes nothing. From 18:00 to 6:00 the next
// day is only half a day, so no whole day is added and the result is 1, although two calendar days
// are touched.
INSTANTIATE_TEST_SUITE_P(Cases, DiasEntreFechasTable,
                         ::testing::Values(DaysCase{"C", d(2021, 1, 1), d(2021, 1, 31), 30},
                                           DaysCase{"C", d(2021, 2, 1), d(2021, 2, 28), 30},
                                           DaysCase{"C", d(2021, 2, 28), d(2021, 3, 31), 33},
                                           DaysCase{"C", d(2020, 2, 29), d(2021, 2, 27), 360},
                                           DaysCase{"C", d(2021, 1, 1), d(2021, 12, 31), 360},
                                           DaysCase{"Comercial", d(2021, 3, 1), d(2021, 3, 15), 15},
                                           DaysCase{"A", d(2021, 1, 1), d(2021, 1, 1), 1},
                                           DaysCase{"A", d(2021, 1, 1), d(2021, 1, 31), 31},
                                           DaysCase{"A", d(2021, 1, 31), d(2021, 1, 1), 31},
                                           DaysCase{"A", d(2020, 2, 1), d(2020, 3, 1), 30},
                                           DaysCase{"A", QDateTime(QDate(2021, 1, 1), QTime(18, 0)),
                                                    QDateTime(QDate(2021, 1, 2), QTime(6, 0)), 1},
                                           DaysCase{"X", d(2021, 1, 1), d(2021, 12, 31), 0},
                                           DaysCase{"", d(2021, 1, 1), d(2021, 12, 31), 0},
                                           DaysCase{"a", d(2021, 1, 1), d(2021, 1, 5), 0}));

// The month is unsigned, so a negative one is passed as its wrapped 16-bit value: -13 arrives as
// 65523.
struct EncodeCase {
    std::uint16_t y, m, day;
    QDate expected;
};

// The month is cast back to signed so that a wrapped value is printed as -13 and not as 65523.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.y << "-" << static_cast<std::int16_t>(c.m) << "-" << c.day;
}

class CodificarFechaValidaTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(CodificarFechaValidaTable, NormalisesTheMonthAndClipsTheDay) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(CodificarFechaValida(c.y, c.m, c.day), c.expected);
}

// Months out of range carry into the year: 13 is January of the next year, 25 is January two years
// on, 0 is December of the year before, and -13 counts back from there to November 2019. The day
// is then cut to the length of the resulting month, as with April 31, which becomes April 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodificarFechaValidaTable,
    ::testing::Values(EncodeCase{2021, 13, 5, QDate(2022, 1, 5)}, EncodeCase{2021, 0, 5, QDate(2020, 12, 5)},
                      EncodeCase{2021, 4, 31, QDate(2021, 4, 30)},
                      EncodeCase{2021, 2, 31, QDate(2021, 2, 28)},
                      EncodeCase{2020, 2, 30, QDate(2020, 2, 29)},
                      EncodeCase{1900, 2, 29, QDate(1900, 2, 28)}, EncodeCase{2021, 25, 1, QDate(2023, 1, 1)},
                      EncodeCase{2021, static_cast<std::uint16_t>(-13), 10, QDate(2019, 11, 10)},
                      EncodeCase{2021, 12, 31, QDate(2021, 12, 31)}));

// The correction does not cover every day: 0 is not raised to 1, and January 32 is not cut to 31,
// so both end in the conversion error.
TEST(CodificarFechaValida, RaisesTheEncodingErrorForADayStillInvalid) {
    EXPECT_THROW(CodificarFechaValida(2021, 1, 0), platform::EConvertError);
    EXPECT_THROW(CodificarFechaValida(2021, 1, 32), platform::EConvertError);
}

// sumarUno asks for one extra day on top of the amount; cantidad may be negative to go back in
// time.
struct AddCase {
    QDateTime fecha;
    std::int16_t cantidad;
    char unidad;
    bool sumarUno;
    QDateTime expected;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.fecha.toString(Qt::ISODate).toStdString() << " " << c.cantidad << c.unidad
        << (c.sumarUno ? " +1" : "");
}

class SumaAFechaTable : public ::testing::TestWithParam<AddCase> {};

TEST_P(SumaAFechaTable, AddsTheUnitWithDayClipping) {
    const AddCase& c = GetParam();
    EXPECT_EQ(SumaAFecha(c.fecha, c.cantidad, QLatin1Char(c.unidad), c.sumarUno), c.expected);
}

// Letters work in both cases, as m and M show, and both A and y mean years. A day missing in the
// target month is cut: January 31 plus one month is February 28, and the extra day makes that
// March 1. Two weeks from March 1 is March 15, or 16 with the extra day. Days and weeks keep the
// time 10:30, but adding months returns midnight.
INSTANTIATE_TEST_SUITE_P(Cases, SumaAFechaTable,
                         ::testing::Values(AddCase{d(2021, 1, 31), 1, 'm', false, d(2021, 2, 28)},
                                           AddCase{d(2020, 2, 29), 1, 'A', false, d(2021, 2, 28)},
                                           AddCase{d(2020, 2, 29), 4, 'y', false, d(2024, 2, 29)},
                                           AddCase{d(2021, 1, 31), -1, 'M', false, d(2020, 12, 31)},
                                           AddCase{d(2021, 3, 1), 2, 's', true, d(2021, 3, 16)},
                                           AddCase{d(2021, 12, 31), 1, 'D', false, d(2022, 1, 1)},
                                           AddCase{d(2021, 1, 31), 1, 'm', true, d(2021, 3, 1)},
                                           AddCase{QDateTime(QDate(2021, 1, 10), QTime(10, 30)), 3, 'd',
                                                   false, QDateTime(QDate(2021, 1, 13), QTime(10, 30))},
                                           AddCase{QDateTime(QDate(2021, 1, 10), QTime(10, 30)), 1, 'M',
                                                   false, d(2021, 2, 10)},
                                           AddCase{QDateTime(QDate(2021, 1, 10), QTime(10, 30)), -1, 'S',
                                                   false, QDateTime(QDate(2021, 1, 3), QTime(10, 30))}));

TEST(SumaAFecha, RaisesForAnUnknownUnit) {
    for (const char unit : {'Z', '1', ' '}) {
        try {
            SumaAFecha(d(2021, 1, 1), 1, QLatin1Char(unit), false);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining units are still
            // tried.
            ADD_FAILURE() << "no error for unit " << unit;
        } catch (const platform::Exception& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
        }
    }
}

// December 31 is its own month end and must not slip into the next year. The first day of the
// month comes back without the 8:00 of the input.
TEST(MonthBounds, GiveTheFirstAndLastDayOfTheMonth) {
    EXPECT_EQ(UltimoDiaMes(d(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(UltimoDiaMes(d(2023, 2, 10)), QDate(2023, 2, 28));
    EXPECT_EQ(UltimoDiaMes(d(2021, 12, 31)), QDate(2021, 12, 31));
    EXPECT_EQ(UltimoDiaMes(d(2021, 1, 31)), QDate(2021, 1, 31));
    EXPECT_EQ(PrimerDiaMes(QDateTime(QDate(2021, 5, 17), QTime(8, 0))), QDate(2021, 5, 1));
    EXPECT_EQ(AnioDe(d(2021, 5, 17)), 2021);
    EXPECT_EQ(MesDe(d(2021, 5, 17)), 5);
    EXPECT_EQ(DiaDe(d(2021, 5, 17)), 17);
}

} // namespace

namespace {

using platform::TDateTime;

TEST(DateRoutinesOnTDateTime, GiveTheSameResultsAsOnQDateTime) {
    const TDateTime start = TDateTime::fromDate(QDate(2020, 2, 29));
    const TDateTime end = TDateTime::fromDate(QDate(2021, 2, 27));
    EXPECT_EQ(DiasEntreFechas(QStringLiteral("C"), start, end), 360);
    EXPECT_EQ(DiasEntreFechas(QStringLiteral("A"), start, start), 1);
    EXPECT_EQ(SumaAFecha(TDateTime::fromDate(QDate(2021, 1, 31)), 1, QLatin1Char('m'), false).toDate(),
              QDate(2021, 2, 28));
    // A TDateTime is a number of days with the time as its fraction, so adding 0.5 gives noon.
    const TDateTime withTime = TDateTime::fromDate(QDate(2021, 1, 10)) + 0.5;
    // Compares the raw numbers, which shows that adding 2 days keeps the half day. The month start
    // below drops it.
    EXPECT_DOUBLE_EQ(SumaAFecha(withTime, 2, QLatin1Char('d'), false).value(), withTime.value() + 2);
    EXPECT_EQ(UltimoDiaMes(TDateTime::fromDate(QDate(2024, 2, 10))), TDateTime::fromDate(QDate(2024, 2, 29)));
    EXPECT_EQ(PrimerDiaMes(withTime), TDateTime::fromDate(QDate(2021, 1, 1)));
    EXPECT_EQ(AnioDe(withTime), 2021);
    EXPECT_EQ(MesDe(withTime), 1);
    EXPECT_EQ(DiaDe(withTime), 10);
}

} // namespace
