/*
 * Converts between Qt dates and a day count whose fraction is the time of day. Invalid Qt input
 * becomes zero, except in encodeDate, which raises. Below zero the fraction still counts forward
 * from midnight, so whole part and fraction are read separately.
 */
#include "platform/data/TDateTime.h"

#include "platform/data/Exceptions.h"
#include "platform/data/Messages.h"

#include <QTime>

namespace platform {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;
} // namespace

TDateTime TDateTime::fromDate(const QDate& date) {
    if (!date.isValid())
        return TDateTime();
    return TDateTime(double(kEpoch.daysTo(date)));
}

TDateTime TDateTime::fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return TDateTime();
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    // For 1899-12-29 06:00 days is -1 and time 0.25, stored as -1.25; toDateTime reads back day -1
    // and 0.25.
    const double days = double(kEpoch.daysTo(local.date()));
    const double time = double(local.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    // Before the epoch the framework keeps the time as a positive fraction below the negative day.
    return TDateTime(days >= 0 ? days + time : days - time);
}

TDateTime TDateTime::encodeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    // Tested here because fromDate would quietly turn 31 February into zero.
    if (!date.isValid())
        throw EConvertError(msg::invalidDateParts(year, month, day));
    return fromDate(date);
}

TDateTime TDateTime::now() {
    return fromDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::today() {
    return fromDate(QDate::currentDate());
}

QDate TDateTime::toDate() const {
    return kEpoch.addDays(qint64(std::trunc(value_)));
}

QDateTime TDateTime::toDateTime() const {
    qint64 days = qint64(std::trunc(value_));
    qint64 msecs = qint64(std::llround(timePart() * double(kMsecsPerDay)));
    // Rounding can reach a full day, which QTime cannot hold: 1.9999999999 gives 86400000 ms and
    // becomes day 2 at midnight.
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += value_ >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::LocalTime);
}

void TDateTime::decodeDate(int& year, int& month, int& day) const {
    toDate().getDate(&year, &month, &day);
}

} // namespace platform
