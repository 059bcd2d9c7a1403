// The calendar routines the incapacity rules share: leap years, the commercial 30/360 day count of
// payroll, adding years, months, days or weeks with day clipping, and the first and last day of a month.
//
// Rules of use: the routines keep no state. Dates are QDateTime values (or the framework's TDateTime)
// read as wall-clock time (no time-zone arithmetic: a day is a calendar day); results keep the
// Qt::TimeSpec of the argument. Year, month and day are 16-bit unsigned as the date decoding gives them and
// the arithmetic wraps at 16 bits, as the suite's other programs compute it. Leap years follow
// the Gregorian rule (1900 and 2100 are not leap years). Failures raise platform::EConvertError (a date
// that cannot be encoded) or platform::Exception (an unknown time unit) with the Spanish text.
#pragma once

#include "platform/data/TDateTime.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

//! True for a leap year of the Gregorian calendar.
bool EsBisiesto(std::uint16_t Year);
//! 30/360 adjustment of a day: the last day of February and day 31 of any month become 30.
void AjustarDia360(std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day);
//! Days from Desde to Hasta by Modo's first character: "A" actual days + 1, "C" commercial 30/360,
//! anything else 0.
std::int16_t DiasEntreFechas(const QString& Modo, const QDateTime& Desde, const QDateTime& Hasta);
//! The date of Year, Month, Day after moving an out-of-range month into the year and clipping the day
//! to the month's length (29/30/31 of February, 31 of a 30-day month). Raises for a day still invalid.
QDate CodificarFechaValida(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day);
//! Fecha plus Cantidad units ("A"/"Y" years, "M" months, "D" days, "S" weeks, any letter case), after
//! one day first when SumarUnoPrimero. Years and months clip the day and return midnight; days and
//! weeks keep the time of day. Raises for any other unit.
QDateTime SumaAFecha(const QDateTime& Fecha, std::int16_t Cantidad, QChar Unidad, bool SumarUnoPrimero);
//! The year of Fecha.
std::uint16_t AnioDe(const QDateTime& Fecha);
//! The month of Fecha.
std::uint16_t MesDe(const QDateTime& Fecha);
//! The day of Fecha.
std::uint16_t DiaDe(const QDateTime& Fecha);
//! The first day of Fecha's month.
QDate PrimerDiaMes(const QDateTime& Fecha);
//! The last day of Fecha's month.
QDate UltimoDiaMes(const QDateTime& Fecha);
//! DiasEntreFechas on the framework's date-time values.
std::int16_t DiasEntreFechas(const QString& Modo, const platform::TDateTime& Desde,
                             const platform::TDateTime& Hasta);
//! SumaAFecha on the framework's date-time values.
platform::TDateTime SumaAFecha(const platform::TDateTime& Fecha, std::int16_t Cantidad, QChar Unidad,
                               bool SumarUnoPrimero);
//! The year of a date-time value.
std::uint16_t AnioDe(const platform::TDateTime& Fecha);
//! The month of a date-time value.
std::uint16_t MesDe(const platform::TDateTime& Fecha);
//! The day of a date-time value.
std::uint16_t DiaDe(const platform::TDateTime& Fecha);
//! The first day of the value's month, at midnight.
platform::TDateTime PrimerDiaMes(const platform::TDateTime& Fecha);
//! The last day of the value's month, at midnight.
platform::TDateTime UltimoDiaMes(const platform::TDateTime& Fecha);
//! Midnight of a date, as the routines above take it.
QDateTime atMidnight(const QDate& date);
