// Value formatting of printed reports: number masks, the general number format and dates.
#include "platform/report/ReportFormat.h"

#include "platform/data/NumberFormat.h"

#include <QDateTime>

#include <gtest/gtest.h>

using platform::FieldType;
using platform::ReportFormat;

namespace {

// One row of the table: the number, its mask and the exact text it must give.
struct NumberCase {
    double number;
    const char* mask;
    const char* expected;
};

// Spanish of Colombia, the program's default, whatever PTOLVEX_LOCALE the run has.
class NumberMaskTest : public ::testing::TestWithParam<NumberCase> {
protected:
    // The locale is static state shared by the whole test program, so it is set before each case
    // and does not depend on which test ran earlier.
    void SetUp() override { platform::NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia)); }
};

TEST_P(NumberMaskTest, FormatsByMask) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(ReportFormat::formatNumber(c.number, QString::fromLatin1(c.mask)).toStdString(), c.expected);
}

// The less obvious rows: 999.5 without decimals rounds up to 1000 first and then gets its
// separator, "1.000"; -0.001 rounds to zero and loses its sign; "#" places vanish when not needed,
// so 2 under "0.##" is "2" without a dangling comma; an empty mask gives the general format.
INSTANTIATE_TEST_SUITE_P(
    Masks, NumberMaskTest,
    ::testing::Values(NumberCase{1234567.891, "#,##0.00", "1.234.567,89"}, NumberCase{0, "#,##0.00", "0,00"},
                      NumberCase{999.5, "#,##0", "1.000"}, NumberCase{-1234.5, "#,##0.00", "-1.234,50"},
                      NumberCase{-0.001, "#,##0.00", "0,00"}, NumberCase{2.5, "0.##", "2,5"},
                      NumberCase{2, "0.##", "2"}, NumberCase{7.5, "", "7,5"},
                      NumberCase{1234.5, "#,###.##", "1.234,5"}, NumberCase{6000000, "#,##0", "6.000.000"}));

TEST(ReportFormatTest, GeneralFormatHasNoThousandsAndNoTrailingZeros) {
    platform::NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    EXPECT_EQ(ReportFormat::formatGeneral(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(ReportFormat::formatGeneral(3), QStringLiteral("3"));
    EXPECT_EQ(ReportFormat::formatGeneral(1234567), QStringLiteral("1234567"));
    // In binary floating point this sum is 0.30000000000000004, so the general format has to round
    // the noise away before it drops trailing zeros.
    EXPECT_EQ(ReportFormat::formatGeneral(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(ReportFormat::formatGeneral(-0.25), QStringLiteral("-0,25"));
    EXPECT_EQ(ReportFormat::formatGeneral(0), QStringLiteral("0"));
}

TEST(ReportFormatTest, FormatsDatesAndLeavesNullEmpty) {
    platform::NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    const QVariant date(QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    // Without a mask a date prints as day/month/year and its midnight time is left out; a mask
    // replaces that pattern.
    EXPECT_EQ(ReportFormat::formatValue(date, FieldType::DateTime, {}), QStringLiteral("09/03/2024"));
    EXPECT_EQ(ReportFormat::formatValue(date, FieldType::DateTime, QStringLiteral("yyyy-MM-dd")),
              QStringLiteral("2024-03-09"));
    // Both kinds of empty variant, one holding a null pointer and one holding nothing, give empty
    // text. A mask does not turn a null number into "0".
    EXPECT_EQ(
        ReportFormat::formatValue(QVariant::fromValue(nullptr), FieldType::Float, QStringLiteral("#,##0")),
        QString());
    EXPECT_EQ(ReportFormat::formatValue(QVariant(), FieldType::String, {}), QString());
    EXPECT_EQ(ReportFormat::formatValue(QVariant(1500.0), FieldType::Currency, QStringLiteral("#,##0.00")),
              QStringLiteral("1.500,00"));
}

TEST(ReportFormatTest, AnotherLocaleKeepsTheMasksMeaning) {
    // In a mask the comma stands for grouping and the point for decimals whatever the locale; the
    // locale decides just the characters printed.
    platform::NumberFormat::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ReportFormat::formatNumber(1234567.891, QStringLiteral("#,##0.00")),
              QStringLiteral("1,234,567.89"));
    EXPECT_EQ(ReportFormat::formatGeneral(-0.25), QStringLiteral("-0.25"));
    // Puts the shared locale back for tests that expect a decimal comma without setting it. The
    // checks above are EXPECTs, which do not leave the test, so this line is reached even when
    // they fail.
    platform::NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
}

} // namespace
