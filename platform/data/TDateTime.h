// The date-time value of the desktop framework: days since 1899-12-30 as a double, the time of day
// as the fraction, in local time. The rules do arithmetic on it (end date = start + days - 1).
//
// Rules of use: it is a plain value (copy freely). Convert at the edges with fromDate/fromDateTime
// and toDate/toDateTime; a field of type Date or DateTime stores a QDateTime and hands out a
// TDateTime through Field::AsDateTime(). The zero value is 1899-12-30 00:00, a valid date.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include <cmath>

namespace platform {

class TDateTime {
public:
    constexpr TDateTime() = default;
    //! A value of `days` since 1899-12-30 (fraction = time of day).
    constexpr explicit TDateTime(double days) : value_(days) {}

    //! The value as days since 1899-12-30.
    constexpr double value() const { return value_; }
    //! The whole-day part (the date at midnight); negative values truncate toward zero, as the framework
    //! does.
    TDateTime datePart() const { return TDateTime(std::trunc(value_)); }
    //! The time-of-day part as a fraction of a day.
    double timePart() const { return std::abs(value_ - std::trunc(value_)); }

    //! The date at midnight.
    static TDateTime fromDate(const QDate& date);
    //! The local date and time; an invalid QDateTime gives zero.
    static TDateTime fromDateTime(const QDateTime& dateTime);
    //! A date from its parts; raises EConvertError when the parts do not make a date.
    static TDateTime encodeDate(int year, int month, int day);
    //! The current local date and time.
    static TDateTime now();
    //! Today at midnight.
    static TDateTime today();

    //! The calendar date.
    QDate toDate() const;
    //! The local date and time (milliseconds rounded).
    QDateTime toDateTime() const;

    //! Year, month and day of the date.
    void decodeDate(int& year, int& month, int& day) const;

    constexpr TDateTime operator+(double days) const { return TDateTime(value_ + days); }
    constexpr TDateTime operator-(double days) const { return TDateTime(value_ - days); }
    //! The difference in days (with fraction).
    constexpr double operator-(const TDateTime& other) const { return value_ - other.value_; }
    TDateTime& operator+=(double days) {
        value_ += days;
        return *this;
    }
    TDateTime& operator-=(double days) {
        value_ -= days;
        return *this;
    }
    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double value_ = 0.0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::TDateTime)
