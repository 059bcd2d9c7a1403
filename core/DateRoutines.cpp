/*
 * Counts the days between two dates, as elapsed days or on the 30/360 calendar, and moves dates by
 * years, months, weeks or days. Year and month moves go through CodificarFechaValida, which folds
 * an out-of-range month into the year and clips the day; the end of a month is found by such a
 * move. The work is done on QDateTime, and the TDateTime overloads convert their arguments with
 * wallClock, call the QDateTime routine of the same name and convert date results back.
 */
#include "core/DateRoutines.h"

#include "core/EntryMessages.h"
#include "platform/data/Exceptions.h"

namespace {

constexpr std::uint16_t kFebruary = 2;

// Gives the plain difference without the inclusive day; callers adjust the days first. 15 January
// 2023 to 10 March 2024 gives 360 + 60 - 5 = 415.
std::int16_t commercialDifference(std::uint16_t y1, std::uint16_t m1, std::uint16_t d1, std::uint16_t y2,
                                  std::uint16_t m2, std::uint16_t d2) {
    // 16-bit arithmetic, so that stored results and the host's own date routines agree: periods up to
    // about 90 years fit.
    const auto years = static_cast<std::int16_t>(y2 - y1);
    const auto months = static_cast<std::int16_t>(m2 - m1);
    const auto days = static_cast<std::int16_t>(d2 - d1);
    return static_cast<std::int16_t>(360 * years + 30 * months + days);
}

// Compares the date and time fields, not instants, so the time specification has no influence.
bool isMidnightOf(const QDateTime& value, const QDate& date) {
    return value.date() == date && value.time() == QTime(0, 0);
}

// The count includes both ends: 1 to 31 January gives 30 - 1 + 1 = 30.
std::int16_t commercialDays(const QDateTime& Desde, const QDateTime& Hasta) {
    std::uint16_t y1 = AnioDe(Desde), m1 = MesDe(Desde), d1 = DiaDe(Desde);
    std::uint16_t y2 = AnioDe(Hasta), m2 = MesDe(Hasta), d2 = DiaDe(Hasta);
    // A year between February ends: from the last day of one February to the day before the last of another.
    const bool betweenFebruaryEnds =
        m1 == kFebruary && m2 == kFebruary && isMidnightOf(Desde, UltimoDiaMes(Desde)) &&
        UltimoDiaMes(Hasta) == Hasta.date().addDays(1) && Hasta.time() == QTime(0, 0);
    // This span is already whole years, so no inclusive day is added. For 28 February 2023 to 28
    // February 2024 both days become 30 and the result is 360; the general path would give 361.
    if (betweenFebruaryEnds) {
        // The end must first step onto February's last day, because AjustarDia360 raises no other
        // February day to 30.
        d2 = static_cast<std::uint16_t>(d2 + 1);
        AjustarDia360(y1, m1, d1);
        AjustarDia360(y2, m2, d2);
        return commercialDifference(y1, m1, d1, y2, m2, d2);
    }
    // A start in February keeps its real day. 28 February to 31 March 2023 gives 30 + (30 - 28) +
    // 1 = 33; raised to 30, the start would give 31.
    if (m1 != kFebruary)
        AjustarDia360(y1, m1, d1);
    AjustarDia360(y2, m2, d2);
    return static_cast<std::int16_t>(commercialDifference(y1, m1, d1, y2, m2, d2) + 1);
}

std::int16_t actualDays(const QDateTime& Desde, const QDateTime& Hasta) {
    // Whole days between two wall-clock times, as the days-as-a-double difference truncated.
    const qint64 msPerDay = 86400000;
    const qint64 span = Desde.date().daysTo(Hasta.date()) * msPerDay + Desde.time().msecsTo(Hasta.time());
    // The sign is dropped, so swapped dates give the same count. 10 January 00:00 to 12 January
    // 12:00 is 2.5 days, cut to 2, and the result is 3.
    const qint64 wholeDays = (span < 0 ? -span : span) / msPerDay;
    return static_cast<std::int16_t>(wholeDays + 1);
}

} // namespace

bool EsBisiesto(std::uint16_t Year) {
    // Gregorian rule: every fourth year, except centuries not divisible by 400.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

void AjustarDia360(std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day) {
    if (Month == kFebruary) {
        // 28 February of a leap year is not the last day and stays 28.
        const std::uint16_t lastDay = EsBisiesto(Year) ? 29 : 28;
        if (Day == lastDay)
            Day = 30;
        return;
    }
    if (Day == 31)
        Day = 30;
}

std::int16_t DiasEntreFechas(const QString& Modo, const QDateTime& Desde, const QDateTime& Hasta) {
    if (Modo.isEmpty())
        return 0;
    // The letter is compared as written: a lower-case "a" or "c" gives 0, unlike the units of
    // SumaAFecha, which accept either case.
    const QChar mode = Modo.front();
    if (mode == QLatin1Char('A'))
        return actualDays(Desde, Hasta);
    if (mode == QLatin1Char('C'))
        return commercialDays(Desde, Hasta);
    return 0;
}

QDate CodificarFechaValida(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day) {
    // Read as signed, a month that wrapped below zero becomes negative again: January minus 3
    // arrives as 65534 and is read as -2.
    auto month = static_cast<std::int16_t>(Month);
    const std::int16_t sign = month > 0 ? 1 : -1;
    // Each turn moves twelve months into the year. Month 14 of 2023 becomes month 2 of 2024; month
    // -2 becomes month 10 of 2022, and month 0 becomes December of the year before.
    while (month < 1 || month > 12) {
        Year = static_cast<std::uint16_t>(Year + sign);
        month = static_cast<std::int16_t>(month - 12 * sign);
    }
    if (month == kFebruary && Day >= 29 && Day <= 31)
        Day = EsBisiesto(Year) ? 29 : 28;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && Day == 31)
        Day = 30;
    const QDate date(Year, month, Day);
    // Days that clipping leaves alone, such as 0 or 32, fail here. The text carries the year and
    // month after folding, not the arguments as passed.
    if (Year < 1 || Year > 9999 || !date.isValid())
        throw platform::EConvertError(EntryMessages::invalidDate().arg(Year).arg(month).arg(Day));
    return date;
}

QDateTime SumaAFecha(const QDateTime& Fecha, std::int16_t Cantidad, QChar Unidad, bool SumarUnoPrimero) {
    // The extra day comes before the units, which matters at a month's end: 31 January 2023 plus
    // one month is 28 February, but with the extra day it is 1 February and then 1 March.
    QDateTime fecha =
        SumarUnoPrimero ? QDateTime(Fecha.date().addDays(1), Fecha.time(), Fecha.timeSpec()) : Fecha;
    // Only ASCII letters are folded to upper case.
    const char16_t unit = (Unidad >= QLatin1Char('a') && Unidad <= QLatin1Char('z'))
                              ? static_cast<char16_t>(Unidad.unicode() - (u'a' - u'A'))
                              : Unidad.unicode();
    switch (unit) {
    case u'A':
    case u'Y':
        // 29 February 2024 plus one year is clipped to 28 February 2025. A sum below zero wraps to
        // a year above 9999 and raises.
        return QDateTime(CodificarFechaValida(static_cast<std::uint16_t>(AnioDe(fecha) + Cantidad),
                                              MesDe(fecha), DiaDe(fecha)),
                         QTime(0, 0), fecha.timeSpec());
    case u'M':
        return QDateTime(CodificarFechaValida(AnioDe(fecha),
                                              static_cast<std::uint16_t>(MesDe(fecha) + Cantidad),
                                              DiaDe(fecha)),
                         QTime(0, 0), fecha.timeSpec());
    case u'D':
        return QDateTime(fecha.date().addDays(Cantidad), fecha.time(), fecha.timeSpec());
    case u'S':
        return QDateTime(fecha.date().addDays(7 * qint64(Cantidad)), fecha.time(), fecha.timeSpec());
    default:
        throw platform::Exception(EntryMessages::invalidTimeUnit());
    }
}

std::uint16_t AnioDe(const QDateTime& Fecha) {
    return static_cast<std::uint16_t>(Fecha.date().year());
}

std::uint16_t MesDe(const QDateTime& Fecha) {
    return static_cast<std::uint16_t>(Fecha.date().month());
}

std::uint16_t DiaDe(const QDateTime& Fecha) {
    return static_cast<std::uint16_t>(Fecha.date().day());
}

QDate PrimerDiaMes(const QDateTime& Fecha) {
    return QDate(Fecha.date().year(), Fecha.date().month(), 1);
}

// Clipping keeps 31 January from skipping February: it moves to 28 or 29 February, whose first day
// less one is 31 January. December 9999 raises, since the step reaches year 10000.
QDate UltimoDiaMes(const QDateTime& Fecha) {
    return PrimerDiaMes(SumaAFecha(Fecha, 1, QLatin1Char('m'), false)).addDays(-1);
}

QDateTime atMidnight(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

// --- the same routines on the framework's date-time values -----------------------------------------

namespace {

// A TDateTime as calendar date and wall-clock time (as Qt::UTC: no daylight-saving gaps in between).
QDateTime wallClock(const platform::TDateTime& value) {
    const QDate date = value.toDate();
    // A fraction just under one day can round to 86400000 ms, which is no valid QTime; the cap
    // keeps it at the last millisecond of the same date.
    const auto ms = static_cast<int>(qRound64(value.timePart() * 86400000.0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(qMin(ms, 86399999)), Qt::UTC);
}

// The time becomes a fraction of a day added to the date's value: 18:00 adds 0.75.
platform::TDateTime fromWallClock(const QDateTime& value) {
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    return platform::TDateTime::fromDate(value.date()) + fraction;
}

} // namespace

std::int16_t DiasEntreFechas(const QString& Modo, const platform::TDateTime& Desde,
                             const platform::TDateTime& Hasta) {
    return DiasEntreFechas(Modo, wallClock(Desde), wallClock(Hasta));
}

platform::TDateTime SumaAFecha(const platform::TDateTime& Fecha, std::int16_t Cantidad, QChar Unidad,
                               bool SumarUnoPrimero) {
    return fromWallClock(SumaAFecha(wallClock(Fecha), Cantidad, Unidad, SumarUnoPrimero));
}

std::uint16_t AnioDe(const platform::TDateTime& Fecha) {
    return AnioDe(wallClock(Fecha));
}

std::uint16_t MesDe(const platform::TDateTime& Fecha) {
    return MesDe(wallClock(Fecha));
}

std::uint16_t DiaDe(const platform::TDateTime& Fecha) {
    return DiaDe(wallClock(Fecha));
}

platform::TDateTime PrimerDiaMes(const platform::TDateTime& Fecha) {
    return platform::TDateTime::fromDate(PrimerDiaMes(wallClock(Fecha)));
}

platform::TDateTime UltimoDiaMes(const platform::TDateTime& Fecha) {
    return platform::TDateTime::fromDate(UltimoDiaMes(wallClock(Fecha)));
}
