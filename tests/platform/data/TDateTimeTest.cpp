// The framework's date-time number and its conversions.
#include "platform/data/TDateTime.h"
#include "platform/data/Exceptions.h"

#include <gtest/gtest.h>

using platform::TDateTime;

namespace {

TEST(TDateTime, CountsDaysFromTheFrameworkEpoch) {
    EXPECT_DOUBLE_EQ(TDateTime::fromDate(QDate(1899, 12, 30)).value(), 0.0);
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2. The time is the fraction of a day:
    // 18:00 adds 0.75.
    EXPECT_DOUBLE_EQ(TDateTime::fromDate(QDate(1900, 1, 1)).value(), 2.0);
    EXPECT_DOUBLE_EQ(TDateTime::fromDate(QDate(2021, 1, 1)).value(), 44197.0);
    EXPECT_DOUBLE_EQ(TDateTime::fromDateTime(QDateTime(QDate(2021, 1, 1), QTime(18, 0))).value(), 44197.75);
}

TEST(TDateTime, RoundTripsThroughQDateTimeIncludingBeforeTheEpoch) {
    for (const QDateTime& dt :
         {QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
          QDateTime(QDate(1970, 1, 1), QTime(0, 0))}) {
        EXPECT_EQ(TDateTime::fromDateTime(dt).toDateTime(), dt);
    }
    // Before the epoch the fraction still counts forward from midnight although the number is
    // negative. Day -1 at 06:00 is -1 and a quarter, written -1.25, where plain subtraction of
    // days would give -0.75.
    EXPECT_DOUBLE_EQ(TDateTime::fromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))).value(), -1.25);
}

TEST(TDateTime, SupportsTheArithmeticTheRulesUse) {
    const TDateTime start = TDateTime::encodeDate(2021, 12, 20);
    // Adding 21 days to 20 December crosses both the month and the year and lands on 10 January.
    const TDateTime end = start + 21.0;
    EXPECT_EQ(end.toDate(), QDate(2022, 1, 10));
    EXPECT_DOUBLE_EQ(end - start, 21.0);
    EXPECT_LT(start, end);
    EXPECT_EQ((end + 0.5).datePart(), end);
    int y = 0, m = 0, d = 0;
    end.decodeDate(y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(2022, 1, 10));
}

TEST(TDateTime, EncodingAnImpossibleDateRaisesAConvertError) {
    // 2021 is not a leap year, and the date must not roll over to 1 March.
    EXPECT_THROW(TDateTime::encodeDate(2021, 2, 29), platform::EConvertError);
}

} // namespace
