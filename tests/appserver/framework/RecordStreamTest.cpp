// A record packet read as its bytes arrive gives the packet read whole, wherever the bytes are cut.
#include "platform/remote/RecordReader.h"
#include "platform/remote/RecordWriter.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using platform::RecordReader;

// Checks the record packet reader against itself and against outside references. One group of
// tests reads a packet whole, feeds the same bytes to a stream in pieces, and compares the two
// results field by field and value by value. The other tests wrap single JSON cells, or thousands
// of dates, in small packets and compare the values with std::from_chars, integer limits and the
// Qt calendar. A stream takes bytes through feed(), and finish() then gives the result.
platform::FieldDef field(const char* name, platform::FieldType type) {
    platform::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// Every field type, escapes written by the writer, wide and Latin-1 texts, nulls.
std::string writtenPacket() {
    using platform::FieldType;
    platform::DataPacket p;
    p.fields = {
        field("i", FieldType::Integer),    field("s", FieldType::SmallInt), field("l", FieldType::LargeInt),
        field("f", FieldType::Float),      field("c", FieldType::Currency), field("t", FieldType::String),
        field("w", FieldType::WideString), field("m", FieldType::Memo),     field("d", FieldType::Date),
        field("dt", FieldType::DateTime),  field("b", FieldType::Boolean),  field("x", FieldType::Blob)};
    p.keyFields = {QStringLiteral("i"), QStringLiteral("s")};
    // The first row holds ordinary but awkward values: 1 << 50 needs more than 32 bits, 0.1 has no
    // exact binary form, and the blob is given its length of 2 because it starts with a zero byte.
    // The second row is null in all twelve columns. The third holds the extremes: minus infinity,
    // NaN, and empty texts and blob, which must stay distinct from null.
    p.rows = {{-7, 3, qlonglong(1) << 50, 0.1, 1234.5, QStringLiteral("a\"b\\c\n\t\x01"),
               QStringLiteral("€😀"), QStringLiteral("ñandú"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
               QDateTime(QDate(2026, 12, 27), QTime(8, 30, 0, 125)), true, QByteArray("\0\xff", 2)},
              {platform::nullValue(), platform::nullValue(), platform::nullValue(), platform::nullValue(),
               platform::nullValue(), platform::nullValue(), platform::nullValue(), platform::nullValue(),
               platform::nullValue(), platform::nullValue(), platform::nullValue(), platform::nullValue()},
              {0, 0, qlonglong(-1), -HUGE_VAL, std::nan(""), QStringLiteral(""), QStringLiteral("x"),
               QStringLiteral(""), QDateTime(QDate(1999, 1, 1), QTime(0, 0)),
               QDateTime(QDate(1999, 1, 1), QTime(23, 59, 59)), false, QByteArray("")}};
    return platform::RecordWriter::encode(p);
}

const char* const kHandWritten[] = {
    // \u escapes, a surrogate pair, members the reader skips, a ']' inside a skipped string
    R"({"fields":[{"name":"a","type":"String","extra":[1,{"k":"]"}]},{"name":"b","type":"Integer"}],)"
    R"("other":{"x":[1,"]\""]},"keyFields":["a"],"rows":[["\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t\u0000",7],)"
    R"([null,-2147483648],["\u20ac",2147483647]],"tail":12.5})",
    // white space everywhere, a date alone, a currency string, a whole float in an integer column
    " { \"fields\" : [ { \"name\" : \"d\" , \"type\" : \"Date\" } , { \"name\" : \"c\" , \"type\" : "
    "\"Currency\" } , { \"name\" : \"n\" , \"type\" : \"Integer\" } ] , \"rows\" : [ [ \"2024-02-29\" , "
    "1e3 , 3.0 ] , [ \"2026-01-05T08:30:00.250\" , \"nan\" , null ] ] } \n",
    // no rows at all
    R"({"fields":[],"keyFields":[],"rows":[]})",
    R"({})",
};

// The type is compared first because QVariant can find numbers of different types equal, so an int
// 3 read as a double 3.0 would otherwise pass.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType())
        return false;
    // NaN is not equal to itself, so two correctly read NaN values would fail the plain comparison
    // below.
    if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    return a == b;
}

// The size checks are ASSERTs because the loops index both packets by the size of the expected
// one. A failed ASSERT leaves only this function; the calling test goes on to its next cut, which
// is why the text in why has to say which cut it was.
void expectSamePacket(const RecordReader::Parsed& got, const RecordReader::Parsed& want,
                      const std::string& why) {
    ASSERT_TRUE(got.ok) << why << ": " << got.error.toStdString();
    ASSERT_EQ(got.packet.fields.size(), want.packet.fields.size()) << why;
    for (int f = 0; f < want.packet.fields.size(); ++f) {
        EXPECT_EQ(got.packet.fields[f].name, want.packet.fields[f].name) << why;
        EXPECT_EQ(got.packet.fields[f].type, want.packet.fields[f].type) << why;
    }
    EXPECT_EQ(got.packet.keyFields, want.packet.keyFields) << why;
    ASSERT_EQ(got.packet.rows.size(), want.packet.rows.size()) << why;
    for (int r = 0; r < want.packet.rows.size(); ++r) {
        ASSERT_EQ(got.packet.rows[r].size(), want.packet.rows[r].size()) << why;
        for (int f = 0; f < want.packet.rows[r].size(); ++f)
            EXPECT_TRUE(sameValue(got.packet.rows[r][f], want.packet.rows[r][f]))
                << why << " row " << r << " field " << f << ": "
                << got.packet.rows[r][f].toString().toStdString() << " vs "
                << want.packet.rows[r][f].toString().toStdString();
    }
}

TEST(RecordStream, GivesThePacketReadWholeWhereverTheBytesAreCut) {
    std::vector<std::string> bodies{writtenPacket()};
    for (const char* body : kHandWritten)
        bodies.emplace_back(body);
    RecordReader::Stream stream; // one stream for every packet: finish() leaves it ready for the next
    for (const std::string& body : bodies) {
        // This read is the reference for the comparisons below, so it has to succeed first.
        const RecordReader::Parsed whole = RecordReader::read(body.data(), body.size());
        ASSERT_TRUE(whole.ok) << body << ": " << whole.error.toStdString();
        for (std::size_t cut = 0; cut <= body.size(); ++cut) {
            ASSERT_TRUE(stream.feed(body.data(), cut));
            ASSERT_TRUE(stream.feed(body.data() + cut, body.size() - cut));
            expectSamePacket(stream.finish(), whole, body.substr(0, 40) + " cut at " + std::to_string(cut));
        }
        for (const char& byte : body) // one byte at a time
            ASSERT_TRUE(stream.feed(&byte, 1));
        expectSamePacket(stream.finish(), whole, body.substr(0, 40) + " byte by byte");
    }
}

TEST(RecordStream, RefusesWhatIsNotAPacket) {
    // In order: an array at the top, a row with a value when there are no fields, text in an
    // integer column, text after the closing brace, and a packet that ends inside its rows.
    for (const std::string& body :
         {std::string("[1]"), std::string(R"({"rows":[[1]],"fields":[]})"),
          std::string(R"({"fields":[{"name":"a","type":"Integer"}],"rows":[["x"],)"),
          std::string(R"({"fields":[],"rows":[]} x)"), std::string(R"({"fields":[],"rows":[)")}) {
        RecordReader::Stream stream;
        // The result of feed() is ignored because the refusal may come at different points. The
        // last text is the start of a valid packet, so only its end shows that it is incomplete.
        // Whenever it is noticed, finish() must report it.
        for (const char& byte : body)
            (void)stream.feed(&byte, 1);
        EXPECT_FALSE(stream.finish().ok) << body;
        EXPECT_FALSE(RecordReader::read(body.data(), body.size()).ok) << body;
    }
    // a row that cannot be one is refused as soon as it is whole, before the rest arrives
    RecordReader::Stream early;
    // The text stops after the comma behind the first row, and finish() is not called, so the
    // refusal can only come from checking that row on its own.
    const std::string head = R"({"fields":[{"name":"a","type":"Integer"}],"rows":[["x"],)";
    EXPECT_FALSE(early.feed(head.data(), head.size()));
}

// One row of one field holding cell (JSON text as it stands), read whole.
RecordReader::Parsed readCell(const char* type, const std::string& cell) {
    // The cell goes in unquoted, so a caller testing a date must bring its own quotes. Type
    // Integer with cell 4.0 gives a field v and rows [[4.0]].
    const std::string body =
        std::string(R"({"fields":[{"name":"v","type":")") + type + R"("}],"rows":[[)" + cell + "]]}";
    return RecordReader::read(body.data(), body.size());
}

TEST(RecordStream, ReadsNumbersAsTheGeneralConversionDoes) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must round to
    // 9007199254740992. The longest text exceeds 64 bits, and 007 is accepted although strict JSON
    // forbids leading zeros.
    for (const char* text :
         {"0", "-0", "-5", "7", "007", "123456789012345678", "-123456789012345678", "1234567890123456789",
          "9007199254740993", "18014398509481985", "0.1", "-2.5e-3", "1e3", "99999999999999999999999"}) {
        const auto got = readCell("Float", text);
        ASSERT_TRUE(got.ok) << text << ": " << got.error.toStdString();
        double want = 0;
        (void)std::from_chars(text, text + std::strlen(text), want);
        const double value = got.packet.rows[0][0].toDouble();
        EXPECT_EQ(std::memcmp(&value, &want, sizeof want), 0) << text; // bit for bit, the sign of zero too
    }
    struct Case {
        const char* type;
        const char* text;
        bool ok;
        long long value;
    };
    // Each integer type is tried at its limits and one past the top: 2147483647 is read,
    // 2147483648 is refused. A fraction is accepted only when it is zero, so 4.0 gives 4 and 4.5
    // fails. The value of a refused case is never looked at. The lowest 64-bit number is written
    // as a subtraction because its digits alone do not fit a long long literal.
    for (const Case& c :
         {Case{"Integer", "-2147483648", true, -2147483648LL},
          Case{"Integer", "2147483647", true, 2147483647}, Case{"Integer", "2147483648", false, 0},
          Case{"Integer", "007", true, 7}, Case{"Integer", "-", false, 0}, Case{"Integer", "4.0", true, 4},
          Case{"Integer", "4.5", false, 0},
          Case{"LargeInt", "999999999999999999", true, 999999999999999999LL},
          Case{"LargeInt", "9223372036854775807", true, 9223372036854775807LL},
          Case{"LargeInt", "-9223372036854775808", true, -9223372036854775807LL - 1},
          Case{"LargeInt", "9223372036854775808", false, 0},
          Case{"LargeInt", "12345678901234567890123", false, 0}}) {
        const auto got = readCell(c.type, c.text);
        ASSERT_EQ(got.ok, c.ok) << c.type << " " << c.text;
        if (c.ok) {
            EXPECT_EQ(got.packet.rows[0][0].toLongLong(), c.value) << c.type << " " << c.text;
        }
    }
}

TEST(RecordStream, ReadsEveryDateAsTheCalendarHasIt) {
    // a day every 13 from year 1 to 9999, and every day of the years where the leap rule turns
    std::vector<QDate> days;
    // Years 1 to 9999 all print with four digits, which keeps every text in the yyyy-MM-dd form.
    for (QDate d(1, 1, 1); d <= QDate(9999, 12, 31); d = d.addDays(13))
        days.push_back(d);
    // 1600 and 2000 are leap years because 400 divides them, while 1700, 1900 and 2100 are not.
    // 2023 and 2024 are the ordinary cases. Days already in the list do no harm, since rows are
    // matched by position.
    for (int year : {1600, 1700, 1900, 2000, 2023, 2024, 2100})
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            days.push_back(d);
    std::string rows;
    for (const QDate& d : days) {
        rows += rows.empty() ? "[\"" : ",[\"";
        rows += d.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T13:45:07.089\"]";
    }
    const std::string body = R"({"fields":[{"name":"v","type":"DateTime"}],"rows":[)" + rows + "]}";
    const auto got = RecordReader::read(body.data(), body.size());
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    ASSERT_EQ(got.packet.rows.size(), qsizetype(days.size()));
    for (std::size_t k = 0; k < days.size(); ++k)
        ASSERT_EQ(got.packet.rows[qsizetype(k)].wallClockAt(0),
                  platform::CompactRow::wallClock(days[k], QTime(13, 45, 7, 89)))
            << days[k].toString(Qt::ISODate).toStdString();
    // what is not a date is refused; a time out of range stands for midnight
    for (const char* text : {"\"2023-02-29\"", "\"2100-02-29\"", "\"2024-04-31\"", "\"2024-13-01\"",
                             "\"2024-00-10\"", "\"2024-01-00\"", "\"0000-01-01\"", "\"2024-1-01\""})
        EXPECT_FALSE(readCell("Date", text).ok) << text;
    // Hour 24 gives midnight at the start of the same day, 2024-02-29 00:00, and does not roll
    // over to March 1.
    const auto late = readCell("DateTime", "\"2024-02-29T24:00:00\"");
    ASSERT_TRUE(late.ok);
    EXPECT_EQ(late.packet.rows[0].wallClockAt(0),
              platform::CompactRow::wallClock(QDate(2024, 2, 29), QTime(0, 0)));
}

} // namespace
