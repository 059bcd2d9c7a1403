// Every place the wire reads a number as an integer takes it only when it is one and fits: the
// helper itself, then each slot of the codecs (client and server side), with their good twins.
#include "platform/remote/WireInteger.h"
#include "platform/remote/MessageCodec.h"
#include "platform/remote/RecordReader.h"
#include "platform/remote/ValueCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using nlohmann::json;
using platform::WireInteger;

namespace {

// The parser keeps 3.0, 1e3 and -0.0 as floating point, so they are refused by how they are
// written even though their values are whole. 2147483648 is one past the int maximum, and
// 18446744073709551615 arrives unsigned and must not wrap to -1.
TEST(WireInteger, TakesOnlyIntegersThatFit) {
    EXPECT_EQ(WireInteger::read<int>(json::parse("42")), 42);
    EXPECT_EQ(WireInteger::read<int>(json::parse("-2147483648")), std::numeric_limits<int>::min());
    EXPECT_EQ(WireInteger::read<qint64>(json::parse("9223372036854775807")),
              std::numeric_limits<qint64>::max());
    for (const char* wire :
         {"3.0", "1.5", "1e3", "-0.0", "2147483648", "18446744073709551615", "\"7\"", "true", "null"})
        EXPECT_FALSE(WireInteger::read<int>(json::parse(wire))) << wire;
    // The overload with bounds is tried one step outside each end of 0 to 15.
    EXPECT_FALSE(WireInteger::read(json::parse("16"), 0, 15));
    EXPECT_FALSE(WireInteger::read(json::parse("-1"), 0, 15));
}

TEST(WireInteger, TakesWholeDoublesInRangeOnly) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    EXPECT_EQ(WireInteger::fromDouble(12.0, kMin, kMax), 12);
    // The lower limit, minus two to the 63rd, is exact as a double. The upper limit is not:
    // 9223372036854775807 rounds up to 9223372036854775808.0, so a plain comparison with the
    // converted maximum would let that first value out of range through.
    EXPECT_EQ(WireInteger::fromDouble(-9223372036854775808.0, kMin, kMax), kMin);
    // Truncating would turn 0.5 and -1e-300 into 0, and a NaN compares false with both bounds, so
    // neither a cast nor a simple range test is enough.
    for (double bad : {0.5, -1e-300, 9223372036854775808.0, 1e300, -1e19, std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_FALSE(WireInteger::fromDouble(bad, kMin, kMax)) << bad;
    EXPECT_FALSE(WireInteger::fromDouble(32768.0, -32768, 32767));
}

// Behind the "i" tag even 2.0 is refused, unlike a bare 3.0 in a record cell, which
// RecordCellsAndMetadataRefuseFractionsAndOverflow expects to be read as 3.
TEST(WireInteger, TaggedIntegersRefuseFloatsAndWideNumbers) {
    EXPECT_EQ(platform::ValueCodec::decode(json::parse(R"({"i":-9223372036854775808})")).value.toLongLong(),
              std::numeric_limits<qint64>::min());
    for (const char* wire : {R"({"i":1.5})", R"({"i":2.0})", R"({"i":1e30})", R"({"i":18446744073709551615})",
                             R"({"i":9223372036854775808})"})
        EXPECT_FALSE(platform::ValueCodec::decode(json::parse(wire)).ok) << wire;
}

TEST(WireInteger, DeltaFieldsRefuseBadFlagsAndSizes) {
    const auto delta = [](const std::string& field) {
        return json::parse(R"({"fields":[{"name":"a","type":"Integer",)" + field + R"(}],"records":[]})");
    };
    EXPECT_TRUE(platform::MessageCodec::decodeDelta(delta(R"("flags":7,"size":20)")).ok);
    // 4294967299 is two to the 32nd plus 3: cut to 32 bits it would pass for flags 3. For size,
    // 2147483648 is the first value past the int maximum.
    for (const char* field : {R"("flags":3.0)", R"("flags":1.5)", R"("flags":1e30)", R"("flags":-1)",
                              R"("flags":16)", R"("flags":4294967299)", R"("size":0.5)", R"("size":1e300)",
                              R"("size":-1)", R"("size":2147483648)"}) {
        const auto d = platform::MessageCodec::decodeDelta(delta(field));
        EXPECT_FALSE(d.ok) << field;
        EXPECT_FALSE(d.error.isEmpty()) << field;
    }
}

// 4294967296 cut to 32 bits would be 0 and read as no errors at all. The index 9e18 is whole and
// fits 64 bits, yet not an int.
TEST(WireInteger, ApplyResultsRefuseBadCountsAndIndexes) {
    EXPECT_TRUE(
        platform::MessageCodec::decodeApplyResult(json::parse(R"({"errorCount":1,"errors":[{"index":0}]})"))
            .ok);
    for (const char* wire :
         {R"({"errorCount":1.5})", R"({"errorCount":1e300})", R"({"errorCount":4294967296})",
          R"({"errors":[{"index":0.5}]})", R"({"errors":[{"index":-1e300}]})",
          R"({"assigned":[{"index":2.5,"values":{}}]})", R"({"assigned":[{"index":9e18,"values":{}}]})"})
        EXPECT_FALSE(platform::MessageCodec::decodeApplyResult(json::parse(wire)).ok) << wire;
}

TEST(WireInteger, RecordCellsAndMetadataRefuseFractionsAndOverflow) {
    // The cell is spliced in as raw text so that its spelling, 3 or 3.0, reaches the reader
    // unchanged. The extra text follows the type and so has to begin with its own comma.
    const auto packet = [](const char* type, const std::string& cell, const std::string& extra = {}) {
        return std::string(R"({"fields":[{"name":"a","type":")") + type + "\"" + extra + R"(}],"rows":[[)" +
               cell + "]]}";
    };
    const std::string whole = packet("Integer", "3.0");
    const auto read = platform::RecordReader::read(whole.data(), whole.size());
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.packet.rows[0][0].toInt(), 3);
    // The first six bodies have a bad cell, the last four a good cell under bad column metadata,
    // so a reader that checks just the values would fail here.
    for (const std::string& body :
         {packet("Integer", "3.5"), packet("Integer", "1e300"), packet("Integer", "2147483648"),
          packet("SmallInt", "-1e19"), packet("LargeInt", "9223372036854775808"), packet("LargeInt", "1e19"),
          packet("Integer", "1", R"(,"size":1.5)"), packet("Integer", "1", R"(,"size":-1)"),
          packet("Integer", "1", R"(,"flags":1e30)"), packet("Integer", "1", R"(,"flags":99)")})
        EXPECT_FALSE(platform::RecordReader::read(body.data(), body.size()).ok) << body;
}

} // namespace
