// The wire encodings: tagged loose values and the compact record packet keep every value apart.
#include "platform/remote/DeltaCodec.h"
#include "platform/remote/JsonCursor.h"
#include "platform/remote/JsonWriter.h"
#include "platform/remote/MessageCodec.h"
#include "platform/remote/RecordReader.h"
#include "platform/remote/RecordWriter.h"
#include "platform/remote/ValueCodec.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using platform::ValueCodec;

namespace {

// Writes values, packets, deltas, apply results and requests, reads them back and compares, and
// feeds the readers texts they must refuse. Loose values go through ValueCodec as a nlohmann DOM
// and as a stream from JsonWriter to JsonCursor, and both forms must agree. Packets go through
// RecordWriter and RecordReader, deltas and results through MessageCodec and DeltaCodec.
// Throughout, an invalid QVariant stands for an unassigned value and must stay apart from the Null
// of platform::nullValue(). Many packet and delta tests draw their fields and rows from
// samplePacket().
struct ValueCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold
    // nothing but letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QVariant value;
    int expectedType; // QMetaType id after the round trip; 0: unassigned
};

class ValueRoundTrip : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueRoundTrip, KeepsTypeAndValue) {
    const ValueCase& c = GetParam();
    // The DOM is dumped to text and parsed again, so the decoder sees what would really travel and
    // not the tree the encoder built.
    const std::string wire = ValueCodec::encode(c.value).dump();
    const auto decoded = ValueCodec::decode(nlohmann::json::parse(wire));
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    if (c.expectedType == 0) {
        EXPECT_FALSE(decoded.value.isValid());
        return;
    }
    // The type is checked on its own because QVariant equality converts between number types: an
    // int 3 equals a double 3.0, so the comparison below would not notice a WholeDouble that came
    // back as an integer.
    EXPECT_EQ(decoded.value.metaType().id(), c.expectedType) << wire;
    // Null has no content to compare; its type id says it all.
    if (c.expectedType != QMetaType::Nullptr) {
        EXPECT_EQ(decoded.value, c.value) << wire;
    }
    // the streamed form: written by JsonWriter, read by JsonCursor and by the DOM alike
    std::string streamed;
    platform::JsonWriter writer(streamed);
    ValueCodec::write(writer, c.value);
    platform::JsonCursor cursor(streamed);
    const auto read = ValueCodec::read(cursor);
    // atEnd() makes sure that reading the value used up the whole text and left nothing behind it.
    ASSERT_TRUE(read.ok && cursor.atEnd()) << streamed << " " << read.error.toStdString();
    const auto viaDom = ValueCodec::decode(nlohmann::json::parse(streamed));
    ASSERT_TRUE(viaDom.ok) << streamed;
    // The cursor and the DOM read the same streamed text, and both results must have the type that
    // the DOM form gave above.
    for (const QVariant& v : {read.value, viaDom.value}) {
        EXPECT_EQ(v.metaType().id(), decoded.value.metaType().id()) << streamed;
        if (c.expectedType != 0 && c.expectedType != QMetaType::Nullptr) {
            EXPECT_EQ(v, c.value) << streamed;
        }
    }
}

// The 125 milliseconds are there so that a lost fraction of a second shows. The sample packet and
// the tests of apply results use this value too.
const QDateTime kWhen(QDate(2026, 3, 31), QTime(23, 59, 58, 125));

// Several values are chosen to break a careless encoding. -9007199254740993 is one beyond 2^53 in
// size, so passing through a double would turn it into -9007199254740992. 0.1 + 0.2 comes back
// equal only if 17 significant digits are written. The blob starts with a zero byte, so its length
// of 4 is given explicitly. The array mixes types and nests a list, so its items need tags of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueRoundTrip,
    testing::Values(ValueCase{"Unassigned", QVariant(), 0},
                    ValueCase{"Null", platform::nullValue(), QMetaType::Nullptr},
                    ValueCase{"Integer", QVariant(42), QMetaType::Int},
                    ValueCase{"NegativeLarge", QVariant(qlonglong(-9007199254740993LL)), QMetaType::LongLong},
                    ValueCase{"WholeDouble", QVariant(3.0), QMetaType::Double},
                    ValueCase{"Double", QVariant(0.1 + 0.2), QMetaType::Double},
                    ValueCase{"True", QVariant(true), QMetaType::Bool},
                    ValueCase{"Text", QVariant(QStringLiteral("Año \"31\"\n\t\\ñ")), QMetaType::QString},
                    ValueCase{"EmptyText", QVariant(QString()), QMetaType::QString},
                    ValueCase{"DateTime", QVariant(kWhen), QMetaType::QDateTime},
                    ValueCase{"Date", QVariant(QDate(2024, 2, 29)), QMetaType::QDate},
                    ValueCase{"Blob", QVariant(QByteArray("\0\1\2\xff", 4)), QMetaType::QByteArray},
                    ValueCase{"Time", QVariant(QTime(7, 5, 3, 9)), QMetaType::QTime},
                    ValueCase{"ControlAndAstralText", QVariant(QStringLiteral("\x01\x1f \U0001F600 /")),
                              QMetaType::QString},
                    ValueCase{"Array",
                              QVariant(QVariantList{1, QStringLiteral("a"), 2.5, QVariantList{true}}),
                              QMetaType::QVariantList}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// JSON has no number for either value, so the codec needs its own form for them. NaN is unequal
// even to itself and is tested with isnan(); the infinity is negative so that a lost sign shows.
TEST(ValueCodec, KeepsNotANumberAndInfinity) {
    const auto nan = ValueCodec::decode(ValueCodec::encode(std::nan("")));
    const auto inf = ValueCodec::decode(ValueCodec::encode(-HUGE_VAL));
    ASSERT_TRUE(nan.ok && inf.ok);
    EXPECT_TRUE(std::isnan(nan.value.toDouble()));
    EXPECT_EQ(inf.value.toDouble(), -HUGE_VAL);
}

// Each text is valid JSON, so parse() succeeds and the refusal comes from the codec: bare numbers,
// an unknown tag, a text under the integer tag, a date that is none, two tags in one object, and a
// bare number inside a list.
TEST(ValueCodec, RejectsUntaggedNumbersAndUnknownTags) {
    for (const char* wire :
         {"12", "1.5", "{\"x\":1}", "{\"i\":\"12\"}", "{\"t\":\"yesterday\"}", "{\"i\":1,\"d\":2}", "[1]"})
        EXPECT_FALSE(ValueCodec::decode(nlohmann::json::parse(wire)).ok) << wire;
}

// Builds a packet of eight fields, each of a different type, with three rows: one filled, one all
// Null and one of edge values. The tests address columns by position (0 the key, 2 big, 3 the
// note, 4 the date, 6 the blob), so a field added or moved here changes what they check.
platform::DataPacket samplePacket() {
    using platform::FieldType;
    platform::DataPacket p;
    auto field = [](const char* name, FieldType type, int size = 0) {
        platform::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    p.fields = {field("cod_empr", FieldType::SmallInt), field("cod_empl", FieldType::Float),
                field("big", FieldType::LargeInt),      field("obs_erva", FieldType::String, 255),
                field("fec_desd", FieldType::DateTime), field("ind", FieldType::Boolean),
                field("foto", FieldType::Blob),         field("nota", FieldType::Memo)};
    // Required, flags and origin table are set on some fields and left alone on others, so the
    // round trip has to carry them per field.
    p.fields[0].required = true;
    p.fields[0].providerFlags = platform::pfInUpdate | platform::pfInWhere | platform::pfInKey;
    p.fields[3].originTable = QStringLiteral("NM_INCAP");
    p.keyFields = {QStringLiteral("cod_empr")};
    // 1 shifted by 40 is 1099511627776, too large for 32 bits. The blob holds a zero byte in its
    // middle, and the text mixes quotes, a line end, accents and a character outside the 16-bit
    // range.
    p.rows.push_back(
        {1, 1032456789.0, qlonglong(1) << 40, QStringLiteral("línea \"uno\"\r\nÑ \u00e9 \U0001F600"),
         QDateTime(QDate(2026, 1, 5), QTime(0, 0)), true, QByteArray("ab\0c", 4), QStringLiteral("")});
    // One Null for each of the eight fields; a row needs as many values as the packet has fields.
    p.rows.push_back({platform::nullValue(), platform::nullValue(), platform::nullValue(),
                      platform::nullValue(), platform::nullValue(), platform::nullValue(),
                      platform::nullValue(), platform::nullValue()});
    p.rows.push_back(
        {-3, 0.5, qlonglong(-1), QString(QChar(1)), kWhen, false, QByteArray(), QStringLiteral("x")});
    return p;
}

TEST(RecordCodec, RoundTripsMetadataAndEveryValue) {
    const platform::DataPacket in = samplePacket();
    const std::string body = platform::RecordWriter::encode(in);
    const auto out = platform::RecordReader::read(body.data(), body.size());
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    ASSERT_EQ(out.packet.fields.size(), in.fields.size());
    for (int i = 0; i < in.fields.size(); ++i) {
        EXPECT_EQ(out.packet.fields[i].name, in.fields[i].name);
        EXPECT_EQ(out.packet.fields[i].type, in.fields[i].type);
        EXPECT_EQ(out.packet.fields[i].size, in.fields[i].size);
        EXPECT_EQ(out.packet.fields[i].required, in.fields[i].required);
        EXPECT_EQ(out.packet.fields[i].providerFlags, in.fields[i].providerFlags);
        EXPECT_EQ(out.packet.fields[i].originTable, in.fields[i].originTable);
    }
    EXPECT_EQ(out.packet.keyFields, in.keyFields);
    ASSERT_EQ(out.packet.rows.size(), in.rows.size());
    for (int r = 0; r < in.rows.size(); ++r) {
        for (int f = 0; f < in.fields.size(); ++f) {
            const QVariant& a = in.rows[r][f];
            const QVariant& b = out.packet.rows[r][f];
            // Null is settled before the comparison, so a Null that came back as an empty or zero
            // value of the column's type fails here.
            if (platform::isNullValue(a)) {
                EXPECT_TRUE(platform::isNullValue(b)) << r << "," << f;
                continue;
            }
            EXPECT_EQ(b, a) << "row " << r << " field " << in.fields[f].name.toStdString();
        }
    }
    // These two pin the types, which the equality above lets pass: the large integer must stay an
    // integer, and 1032456789.0, though whole, must stay a double because its column is Float.
    EXPECT_EQ(out.packet.rows[0][2].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(out.packet.rows[0][1].metaType().id(), QMetaType::Double);
}

// Every character a JSON string must escape, at each offset of a word and across word ends, next to
// multi-byte text: the written string reads back as it was and never holds a raw line feed.
TEST(RecordCodec, EscapesEveryCharacterThatNeedsItAtAnyOffset) {
    // The zero character is built with a count, since a literal "\0" would be taken as a C string
    // and give an empty text.
    const std::string specials[] = {
        "\"", "\\", "\n", "\r", "\t", std::string(1, '\x01'), std::string(1, '\x1f'), std::string(1, '\0')};
    for (const std::string& special : specials) {
        for (std::size_t at = 0; at < 20; ++at) {
            // The special character stands at offsets 0 to 19, which covers two 8-byte words and
            // the start of a third, and the tail of 0 to 8 letters shifts the end of the text as
            // well. At 17, for example, it follows 17 letters and the text ends in 8.
            std::string text = std::string(at, 'a') + special + "ñandú año " + std::string(at % 9, 'z');
            std::string out;
            // The length is passed separately, so the zero character is part of the text. The
            // output includes the quotes, which is why it parses as a JSON value by itself.
            platform::RecordWriter::appendString(out, text.data(), text.size());
            EXPECT_EQ(out.find('\n'), std::string::npos) << out;
            EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
        }
    }
}

// A text written straight from its UTF-16 comes out as the same bytes as its UTF-8 copy written:
// escapes, each length of UTF-8 sequence, surrogates in pairs and alone, a text longer than the
// writer's buffer (with a sequence across each of its ends), as a value and as a key.
TEST(JsonWriter, WritesATextFromUtf16AsItsUtf8CopyIsWritten) {
    QString longText;
    // Each turn adds 5 UTF-16 units that make 1 + 2 + 3 + 1 + 1 = 8 bytes of UTF-8, so 700 turns
    // give 3500 units and 5600 bytes, before the backslash and the quote are escaped.
    for (int i = 0; i < 700; ++i)
        longText += QString::fromUtf16(u"añ€\\\"");
    // The fourth text holds the edges of the UTF-8 lengths: 0080 and 07ff are the first and last
    // of two bytes, 0800 the first of three, and d7ff and e000 lie on either side of the
    // surrogates. The lone surrogates are added as QChar because no valid literal can hold them.
    const QString texts[] = {QString(),
                             QStringLiteral("plain"),
                             QStringLiteral("Año \"31\"\n\t\\ñ") + QChar(0x01) + QChar(0x1f) + QChar(0x7f),
                             QString::fromUtf16(u"\u0080\u07ff\u0800\ud7ff\ue000\ufffd\uffff"),
                             QString::fromUtf16(u"cara \U0001F600 y sigue ñ"),
                             QStringLiteral("sola al final ") + QChar(0xD83D),
                             QStringLiteral("baja ") + QChar(0xDE00) + QStringLiteral(" en medio \"ñ\""),
                             longText};
    for (const QString& text : texts) {
        // toUtf8() sets the expectation, also for a lone surrogate: whatever it puts in place of
        // one, the direct path must write the same bytes.
        const QByteArray utf8 = text.toUtf8();
        const std::string_view copy(utf8.constData(), std::size_t(utf8.size()));
        std::string expected, written;
        platform::JsonWriter viaCopy(expected), direct(written);
        viaCopy.beginObject();
        direct.beginObject();
        // The overload decides the path: a string_view is already UTF-8, while the QString in the
        // next call is converted by the writer itself.
        viaCopy.key(copy);
        direct.key(text);
        viaCopy.string(copy);
        direct.string(text);
        viaCopy.endObject();
        direct.endObject();
        EXPECT_EQ(written, expected) << text.left(40).toStdString();
        // Two equal outputs could both be broken, so the text must parse as well.
        EXPECT_NO_THROW((void)nlohmann::json::parse(written)) << written.substr(0, 80);
    }
}

// Separators at every depth, past the levels the writer keeps in one word and back: each level
// holds two items, the second one after its nested level closed.
TEST(JsonWriter, SeparatesTheItemsOfEveryLevelOfADeepNesting) {
    // The depths lie just below, at and just above 64, and 130 lies past twice that, so the
    // separator state is saved and restored more than once on the way in and out.
    for (const int depth : {1, 63, 64, 65, 130}) {
        std::string written;
        platform::JsonWriter w(written);
        std::string expected;
        // Builds the expected text alongside the written one. For a depth of 2 both must be
        // [0,[1,{"k":null},true],true]. The comma after each number is added here at once, while
        // the writer puts it out only when the next item begins.
        for (int d = 0; d < depth; ++d) {
            w.beginArray();
            w.integer(d);
            expected += '[' + std::to_string(d) + ',';
        }
        w.beginObject();
        w.key("k");
        w.null();
        w.endObject();
        expected += "{\"k\":null}";
        for (int d = depth - 1; d >= 0; --d) {
            // Coming after a nested level has closed, this item needs a comma, which shows that
            // the writer still knows the outer level was not empty.
            w.boolean(true);
            w.endArray();
            expected += ",true]";
        }
        EXPECT_EQ(written, expected) << depth;
    }
}

// Names come back as their own text whatever was read before on the thread: many more names than
// the cursor keeps (so slots are taken over and read again), escaped ones, non-ASCII ones, one
// longer than any kept, and a member name that is not plain ASCII.
TEST(JsonCursor, ReadsEveryNameAsItsOwnTextWhateverCameBefore) {
    // 600 plain names and 3 special ones. They are collected first, because the loop below needs
    // the whole set twice in the same order.
    std::vector<QString> names;
    for (int i = 0; i < 600; ++i)
        names.push_back(QStringLiteral("campo_%1").arg(i));
    names.push_back(QStringLiteral("año \"ñ\""));
    names.push_back(QString(60, QLatin1Char('x')));
    names.push_back(QString());
    // In the second pass each name returns after 602 others have been read, so one whose slot was
    // taken over must be read afresh and not answered with the text of its successor.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& name : names) {
            std::string text;
            platform::JsonWriter w(text);
            w.beginObject();
            w.key(name);
            w.string(name);
            w.endObject();
            platform::JsonCursor in(text);
            // The caller holds this flag for the object being read: it starts as true and is
            // handed to each nextMember() call on that object.
            bool first = true;
            std::string_view key;
            ASSERT_TRUE(in.beginObject());
            ASSERT_TRUE(in.nextMember(first, key)) << text;
            // The same text is read in two ways, as a member name through sharedName() and as a
            // value through name(), and both must give the original.
            EXPECT_EQ(platform::JsonCursor::sharedName(key), name) << text;
            QString read;
            ASSERT_TRUE(in.name(read)) << text;
            EXPECT_EQ(read, name) << text;
            // With one member in the object, the second call meets the closing brace and returns
            // false; after that nothing may be left in the text.
            EXPECT_FALSE(in.nextMember(first, key));
            EXPECT_TRUE(in.atEnd());
        }
    }
}

// In order: no text, a list in place of the object, rows without fields, a text in an Integer
// column, two values for one field, a month 13, and text after the packet. The reader must report
// each by ok and not hand out a partial packet as good.
TEST(RecordCodec, RejectsMalformedPackets) {
    for (const char* body : {"", "[]", "{\"rows\":[[1]]}",
                             "{\"fields\":[{\"name\":\"a\",\"type\":\"Integer\"}],\"rows\":[[\"x\"]]}",
                             "{\"fields\":[{\"name\":\"a\",\"type\":\"Integer\"}],\"rows\":[[1,2]]}",
                             "{\"fields\":[{\"name\":\"a\",\"type\":\"DateTime\"}],\"rows\":[[\"2026-13\"]]}",
                             "{\"fields\":[],\"rows\":[]} trailing"}) {
        EXPECT_FALSE(platform::RecordReader::read(body, std::strlen(body)).ok) << body;
    }
}

TEST(MessageCodec, DeltaAndApplyResultRoundTrip) {
    platform::Delta d;
    d.tableName = QStringLiteral("NM_INCAP");
    d.fields = samplePacket().fields;
    d.keyFields = {QStringLiteral("cod_empr")};
    // The first new value is unassigned, so that column is unchanged, and the second is Null, so
    // that column is set to Null. Mixing the two up would either lose an edit or wipe a column
    // nobody touched.
    d.records.push_back({platform::UpdateKind::Modify, {1, 2.5}, {QVariant(), platform::nullValue()}});
    d.records.push_back({platform::UpdateKind::Delete, {7}, {}});
    const auto back = platform::MessageCodec::decodeDelta(
        nlohmann::json::parse(platform::MessageCodec::encodeDelta(d).dump()));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    ASSERT_EQ(back.value.records.size(), 2);
    EXPECT_EQ(back.value.records[0].kind, platform::UpdateKind::Modify);
    EXPECT_FALSE(back.value.records[0].newValues[0].isValid()); // unassigned: not changed
    EXPECT_TRUE(platform::isNullValue(back.value.records[0].newValues[1]));
    EXPECT_EQ(back.value.records[1].kind, platform::UpdateKind::Delete);

    platform::ApplyResult r;
    r.errorCount = 1;
    // The last list is currentRow, the row as it is in the database now, given as pairs of column
    // name and value and not by position.
    r.errors.push_back({0,
                        QStringLiteral("registro_cambiado"),
                        QStringLiteral("Otro usuario"),
                        QStringLiteral("d"),
                        {},
                        {{QStringLiteral("cod_empr"), 1}, {QStringLiteral("num_dias"), 2.0}}});
    // Assigned values name the record they belong to by its index, here 1, and list each column
    // with the value the server gave it.
    r.assigned.push_back({1, {{QStringLiteral("rmt_inca"), 5}}});
    const auto rb = platform::MessageCodec::decodeApplyResult(
        nlohmann::json::parse(platform::MessageCodec::encodeApplyResult(r).dump()));
    ASSERT_TRUE(rb.ok);
    EXPECT_EQ(rb.value.errors[0].code, QStringLiteral("registro_cambiado"));
    ASSERT_EQ(rb.value.errors[0].currentRow.size(), 2);
    EXPECT_EQ(rb.value.errors[0].currentRow[1].second.toDouble(), 2.0);
    EXPECT_EQ(rb.value.assigned[0].values[0].second.toInt(), 5);
}

TEST(DeltaCodec, RoundTripsEveryTypeWithNullApartFromUnassignedAndOnlyTheNeededOriginals) {
    const platform::DataPacket p = samplePacket();
    platform::Delta d;
    d.tableName = QStringLiteral("NM_INCAP");
    d.fields = p.fields;
    d.keyFields = p.keyFields;
    // Starts as eight invalid values, which is an edit that changes nothing; only the columns set
    // below count as changed.
    QVector<QVariant> edited(p.fields.size());
    edited[3] = QStringLiteral("nueva \"nota\"\t\u00f1");
    edited[4] = platform::nullValue(); // set to Null: changed, unlike the unassigned others
    d.records.push_back({platform::UpdateKind::Modify, p.rows[0], edited});
    d.records.push_back({platform::UpdateKind::Insert, {}, p.rows[0]});
    d.records.push_back({platform::UpdateKind::Insert, {}, p.rows[2]});
    // The second sample row is all Null, so this delete shows whether Null originals are sent or
    // dropped as if they were unassigned.
    d.records.push_back({platform::UpdateKind::Delete, p.rows[1], {}});
    std::string body;
    platform::DeltaCodec::writeRequest(body, QStringLiteral("DtsPNmIncap"), QStringLiteral("select 1"), 3, d);
    const auto members = nlohmann::json::parse(body); // what it writes is plain JSON
    EXPECT_EQ(members["provider"], "DtsPNmIncap");
    EXPECT_EQ(members["maxErrors"], 3);
    // nlohmann writes the member out again before it is read, so the reader must cope with JSON
    // laid out by another writer, not just with the codec's own bytes.
    const auto back = platform::DeltaCodec::readDelta(members["delta"].dump());
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    const platform::Delta& r = back.value;
    ASSERT_EQ(r.fields.size(), p.fields.size());
    for (int f = 0; f < p.fields.size(); ++f) {
        EXPECT_EQ(r.fields[f].name, p.fields[f].name);
        EXPECT_EQ(r.fields[f].type, p.fields[f].type);
        EXPECT_EQ(r.fields[f].providerFlags, p.fields[f].providerFlags);
    }
    ASSERT_EQ(r.records.size(), 4);
    const platform::DeltaRecord& m = r.records[0];
    for (int f = 0; f < p.fields.size(); ++f) {
        // The modify was given all eight originals, but five must come back unassigned. The column
        // big is among them, as keyFields names cod_empr alone here.
        const bool needed = f == 0 || f == 3 || f == 4; // the key and the two changed columns
        EXPECT_EQ(m.oldValues[f].isValid(), needed) << f;
        if (needed) {
            EXPECT_EQ(m.oldValues[f], p.rows[0][f]) << f;
        }
        EXPECT_EQ(m.newValues[f].isValid(), edited[f].isValid()) << f;
    }
    EXPECT_EQ(m.newValues[3], edited[3]);
    EXPECT_TRUE(platform::isNullValue(m.newValues[4]));
    for (int i : {1, 2}) {
        const QVector<QVariant>& want = d.records[i].newValues;
        ASSERT_EQ(r.records[i].newValues.size(), want.size());
        for (int f = 0; f < want.size(); ++f) {
            // integers come back as the narrowest of int and qlonglong; every other type as it went
            const QVariant& got = r.records[i].newValues[f];
            // In the LargeInt column the -1 of the third row went out as a qlonglong and may
            // return as an int, while 1099511627776 still needs the wider type. The value is
            // compared below in either case.
            if (p.fields[f].type != platform::FieldType::LargeInt) {
                EXPECT_EQ(got.metaType().id(), want[f].metaType().id()) << i << "/" << f;
            }
            EXPECT_EQ(platform::isNullValue(got), platform::isNullValue(want[f])) << i << "/" << f;
            EXPECT_EQ(got, want[f]) << i << "/" << f;
        }
    }
    EXPECT_EQ(r.records[3].kind, platform::UpdateKind::Delete);
    for (const QVariant& v : r.records[3].oldValues)
        EXPECT_TRUE(platform::isNullValue(v)); // a delete carries every original, Null ones too
}

TEST(DeltaCodec, RefusesMalformedTextsAndValuesOfTheWrongKind) {
    // The entries with raw bytes are ordinary literals, because a raw literal would keep \xc3 as
    // four characters and not as one byte. The others are raw so that their JSON escapes reach the
    // reader untouched.
    const char* bad[] = {
        R"({"records":[)",                                        // cut short
        R"({"records":[]} x)",                                    // text after the object
        R"({"records":[],})",                                     // trailing comma
        "{\"table\":\"\xc3\",\"records\":[]}",                    // cut UTF-8 sequence
        "{\"table\":\"\xc0\xaf\",\"records\":[]}",                // overlong UTF-8
        "{\"table\":\"\xed\xa0\x80\",\"records\":[]}",            // a surrogate in UTF-8
        R"({"table":"\udc00","records":[]})",                     // a low surrogate alone
        R"({"table":"\ud800\u0041","records":[]})",               // a high surrogate without its pair
        R"({"table":"\x","records":[]})",                         // unknown escape
        R"({"records":[{"kind":"insert","new":[{"d":01}]}]})",    // leading zero
        R"({"records":[{"kind":"insert","new":[{"d":1.}]}]})",    // no digits after the point
        R"({"records":[{"kind":"insert","new":[{"d":-}]}]})",     // a sign alone
        R"({"records":[{"kind":"insert","new":[{"d":1e400}]}]})", // past the doubles
        R"({"records":[{"kind":"insert","new":[{"i":9223372036854775808}]}]})",   // past qint64
        R"({"records":[{"kind":"insert","new":[{"i":2e3}]}]})",                   // an exponent is a float
        R"({"records":[{"kind":"insert","new":[{"t":"2026-13-01T00:00:00"}]}]})", // no such month
        R"({"records":[{"kind":"insert","new":[12]}]})",                          // an untagged number
        R"({"records":[{"kind":"insert","new":[{}]}]})",                          // an empty tag
        R"({"records":[{"kind":"upsert"}]})",                                     // unknown kind
        R"({"records":[{"kind":"insert","old":{}}]})",                            // values not a list
        R"({"fields":[{"type":"Integer"}],"records":[]})",                        // a field without a name
        R"({"fields":[{"name":"a","size":-1}],"records":[]})",                    // a negative size
        R"({"fields":[{"name":"a","flags":16}],"records":[]})",                   // flags past the four bits
        R"({"fields":[{"name":"a","required":1}],"records":[]})",                 // required not a Boolean
        R"({"keyFields":[1],"records":[]})",                                      // a key name not a text
        R"({"table":"NM_INCAP"})",                                                // no records
    };
    for (const char* text : bad)
        EXPECT_FALSE(platform::DeltaCodec::readDelta(text).ok) << text;
    // The counterpart to the list above, so that strictness does not go too far: blanks between
    // tokens, an escape inside a text, a negative exponent, a negative zero, a blank in place of
    // the T in a date, and a proper surrogate pair.
    const char* good[] = {
        R"( { "records" : [ ] , "table" : "NM\u005fINCAP" } )",
        R"({"records":[{"kind":"insert","new":[{"d":-0.5e-3},{"i":-0},{"t":"2026-01-05 08:30:00"},"\ud83d\ude00"]}]})",
    };
    for (const char* text : good)
        EXPECT_TRUE(platform::DeltaCodec::readDelta(text).ok) << text;
    const auto escaped = platform::DeltaCodec::readDelta(good[0]);
    EXPECT_EQ(escaped.value.tableName, QStringLiteral("NM_INCAP"));
}

TEST(DeltaCodec, ResultRoundTripsErrorsAndAssignedValues) {
    platform::ApplyResult r;
    r.errorCount = 2;
    const platform::DataPacket p = samplePacket();
    // A current row as the server would send it, with the column names taken from the sample
    // packet, so that every type passes through the result as well.
    QVector<QPair<QString, QVariant>> row;
    for (int f = 0; f < p.fields.size(); ++f)
        row.push_back({p.fields[f].name, p.rows[0][f]});
    r.errors.push_back({1,
                        QStringLiteral("registro_cambiado"),
                        QStringLiteral("Otro usuario cambió \"obs\""),
                        QStringLiteral("detalle"),
                        {},
                        row});
    // An error without a current row must come back with an empty one.
    r.errors.push_back({3, QStringLiteral("registro_no_existe"), QStringLiteral("No existe"), {}, {}, {}});
    r.assigned.push_back({0, {{QStringLiteral("rmt_inca"), 5}, {QStringLiteral("act_hora"), kWhen}}});
    std::string body;
    platform::DeltaCodec::writeResult(body, r);
    const auto back = platform::DeltaCodec::readResult(body);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.value.errorCount, 2);
    ASSERT_EQ(back.value.errors.size(), 2);
    EXPECT_EQ(back.value.errors[0].recordIndex, 1);
    EXPECT_EQ(back.value.errors[0].message, r.errors[0].message);
    EXPECT_EQ(back.value.errors[0].currentRow, r.errors[0].currentRow);
    EXPECT_TRUE(back.value.errors[1].currentRow.isEmpty());
    EXPECT_EQ(back.value.errors[1].code, QStringLiteral("registro_no_existe"));
    ASSERT_EQ(back.value.assigned.size(), 1);
    EXPECT_EQ(back.value.assigned[0].values, r.assigned[0].values);
    // Refused in turn: a count written as a float, an index given as a text, a text cut short, a
    // current row sent as a list, and a current row whose value has no tag.
    for (const char* text : {R"({"errorCount":1.0})", R"({"errors":[{"index":"1"}]})", R"({"errorCount":0,)",
                             R"({"errors":[{"index":0,"current":[{"i":1}]}]})", // a list: not by column
                             R"({"errors":[{"index":0,"current":{"a":5}}]})"})
        EXPECT_FALSE(platform::DeltaCodec::readResult(text).ok) << text;
}

TEST(DeltaCodec, SendsOnlyTheKeysAndTheFieldsItsRecordsCarry) {
    const platform::DataPacket p = samplePacket();
    const QVariant none;
    struct Case {
        const char* name;
        QVector<platform::DeltaRecord> records;
        // The names that must remain in the delta, in the order of the packet's fields. The value
        // lists below follow these positions and not those of the full packet.
        QStringList fieldsSent;
        QVector<QVector<QVariant>> oldSent, newSent; // per record, over the fields sent
    };
    QVector<QVariant> editNote(p.fields.size()), editDate(p.fields.size());
    editNote[3] = QStringLiteral("otra nota");
    editDate[4] = platform::nullValue(); // set to Null: a change, unlike unassigned
    QVector<QVariant> partial = p.rows[2];
    partial[6] = QVariant(); // an original the record does not have
    // A field is sent if it is a key or if some record carries a value for it. One edited note
    // cuts eight fields to three: the two keys and the note. With a second record that edits the
    // date there are four, and each record leaves the other's column unassigned. The delete sends
    // seven, all but foto, for which it has no original.
    const QVector<Case> cases{
        {"OneEdit",
         {{platform::UpdateKind::Modify, p.rows[0], editNote}},
         {"cod_empr", "big", "obs_erva"},
         {{p.rows[0][0], p.rows[0][2], p.rows[0][3]}},
         {{none, none, editNote[3]}}},
        {"TwoEditsOfDifferentFields",
         {{platform::UpdateKind::Modify, p.rows[0], editNote},
          {platform::UpdateKind::Modify, p.rows[2], editDate}},
         {"cod_empr", "big", "obs_erva", "fec_desd"},
         {{p.rows[0][0], p.rows[0][2], p.rows[0][3], none}, {p.rows[2][0], p.rows[2][2], none, p.rows[2][4]}},
         {{none, none, editNote[3], none}, {none, none, none, platform::nullValue()}}},
        {"DeleteWithTheOriginalsItHas",
         {{platform::UpdateKind::Delete, partial, {}}},
         {"cod_empr", "cod_empl", "big", "obs_erva", "fec_desd", "ind", "nota"},
         {{partial[0], partial[1], partial[2], partial[3], partial[4], partial[5], partial[7]}},
         {{}}},
    };
    for (const Case& c : cases) {
        platform::Delta d;
        d.tableName = QStringLiteral("NM_INCAP");
        d.fields = p.fields;
        // The flags of big do not mark it as a key and the letter case differs from the field's
        // name, so it is found by comparing names without regard to case.
        d.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("BIG")}; // big is a key by name only
        d.records = c.records;
        std::string body;
        platform::DeltaCodec::writeRequest(body, QStringLiteral("DtsPNmIncap"), {}, -1, d);
        const auto read = platform::DeltaCodec::readRequest(body);
        ASSERT_TRUE(read.ok) << c.name;
        // A readable request can still hold an unusable delta, so the state of the member is
        // checked before its value is used.
        ASSERT_EQ(read.value.delta, platform::DeltaCodec::Member::Valid) << c.name;
        const platform::Delta& back = read.value.deltaValue;
        QStringList names;
        for (const platform::FieldDef& f : back.fields)
            names.push_back(f.name);
        EXPECT_EQ(names, c.fieldsSent) << c.name;
        EXPECT_EQ(back.fields.value(0).providerFlags, p.fields[0].providerFlags) << c.name;
        // The key names travel as the client wrote them: BIG stays in capitals even though the
        // field sent is big.
        EXPECT_EQ(back.keyFields, d.keyFields) << c.name;
        ASSERT_EQ(back.records.size(), c.records.size()) << c.name;
        for (int r = 0; r < back.records.size(); ++r) {
            EXPECT_EQ(back.records[r].kind, c.records[r].kind) << c.name;
            EXPECT_EQ(back.records[r].oldValues, c.oldSent[r]) << c.name << " record " << r;
            EXPECT_EQ(back.records[r].newValues, c.newSent[r]) << c.name << " record " << r;
        }
    }
}

// Reads whole request bodies and checks two separate results. ok tells whether the body is
// acceptable JSON within the nesting bound; the state of each member tells whether it was absent,
// valid or of the wrong kind. A wrong member leaves ok true, so the members around it can still be
// used.
TEST(DeltaCodec, ReadsTheApplyRequestMemberByMemberWithTheLastOfARepeatedOneCounting) {
    using M = platform::DeltaCodec::Member;
    // nested(3) gives [[[]]], so the argument is the number of lists, the innermost empty one
    // included.
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // objects nested levels deep, each but the innermost holding one member
    auto nestedObjects = [](int levels) {
        std::string text;
        // Starts at 1 because the innermost {} is a level itself: three levels give
        // {"k":{"k":{}}}.
        for (int i = 1; i < levels; ++i)
            text += R"({"k":)";
        return text + "{}" + std::string(std::size_t(levels - 1), '}');
    };
    struct Case {
        std::string body;
        bool ok;
        // What a case does not list is expected to be absent. By the cases below, a null command
        // text or delta also counts as absent, while a null provider is wrong. For maxErrors both
        // 1.0 and 2147483648 are wrong, the first being a float and the second one past the
        // largest 32-bit int.
        M provider = M::Absent, commandText = M::Absent, maxErrors = M::Absent, delta = M::Absent;
        const char* providerName = "";
    };
    // The depth cases count every enclosing level. Inside the delta 64 lists pass and 65 fail,
    // while directly in the request 65 pass and 66 fail, since the delta object takes one level
    // itself. In the insert case the records list, the record, the list of new values and the
    // value object take four levels, so 60 more lists reach 64 and 61 go past it.
    const Case cases[] = {
        {R"({"delta":{"records":[]},"provider":"P","maxErrors":2,"commandText":null})", true, M::Valid,
         M::Absent, M::Valid, M::Valid, "P"},
        {R"({"provider":"A","provider":"B","delta":{"records":[5]},"delta":{"records":[]}})", true, M::Valid,
         M::Absent, M::Absent, M::Valid, "B"},
        // a bad delta before other members: they are still read, and a later delta counts
        {R"({"delta":{"records":[]},"delta":{"records":5},"provider":"P"})", true, M::Valid, M::Absent,
         M::Absent, M::Wrong, "P"},
        {R"({"provider":5,"maxErrors":1.0,"commandText":[],"delta":null})", true, M::Wrong, M::Wrong,
         M::Wrong, M::Wrong},
        {R"({"provider":null,"maxErrors":2147483648})", true, M::Wrong, M::Absent, M::Wrong, M::Absent},
        // values nest 64 levels below the members, wherever they are, and no more
        {R"({"provider":"P","delta":{"records":[],"x":)" + nested(64) + "}}", true, M::Valid, M::Absent,
         M::Absent, M::Valid, "P"},
        {R"({"provider":"P","delta":{"records":[],"x":)" + nested(65) + "}}", false},
        {R"({"provider":"P","x":)" + nested(65) + R"(,"delta":{"records":[]}})", true, M::Valid, M::Absent,
         M::Absent, M::Valid, "P"},
        {R"({"provider":"P","x":)" + nested(66) + R"(,"delta":{"records":[]}})", false},
        // the same bound for objects: their member names are no values of a level of their own
        {R"({"provider":"P","delta":{"records":[],"x":)" + nestedObjects(64) + "}}", true, M::Valid,
         M::Absent, M::Absent, M::Valid, "P"},
        {R"({"provider":"P","delta":{"records":[],"x":)" + nestedObjects(65) + "}}", false},
        // JSON nested as deep as it may be, yet no delta (bare lists are no values): a wrong member
        {R"({"delta":{"records":[{"kind":"insert","new":[{"a":)" + nested(60) + "}]}]}}", true, M::Absent,
         M::Absent, M::Absent, M::Wrong},
        {R"({"delta":{"records":[{"kind":"insert","new":[{"a":)" + nested(61) + "}]}]}}", false},
        {R"({"delta":{"records":[]},"provider":"P\ud800"})", false},
        {"{\"delta\":{\"records\":[]},\"provider\":\"P\xff\"}", false},
        {R"({"delta":{"records":[{"kind":"merge"}]},"provider":"P",})", false},
        {R"({"delta":{"records":[]}} {})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        const auto r = platform::DeltaCodec::readRequest(c.body);
        // what the one pass accepts is exactly what the whole-body check accepts
        std::vector<std::pair<std::string, std::string_view>> members;
        // objectMembers() checks the same body independently, and the two must agree on every
        // case. A change to the nesting bound or to the strictness of one therefore has to be made
        // in the other.
        EXPECT_EQ(platform::JsonCursor::objectMembers(c.body, members), c.ok) << c.body;
        EXPECT_EQ(r.ok, c.ok) << c.body;
        // When a body is refused, its members are not compared, because the expected states are
        // given only for accepted ones.
        if (!c.ok || !r.ok)
            continue;
        EXPECT_EQ(r.value.provider, c.provider) << c.body;
        EXPECT_EQ(r.value.providerName, QString::fromUtf8(c.providerName)) << c.body;
        EXPECT_EQ(r.value.commandText, c.commandText) << c.body;
        EXPECT_EQ(r.value.maxErrors, c.maxErrors) << c.body;
        EXPECT_EQ(r.value.delta, c.delta) << c.body;
        // The comparison works both ways: a wrong delta must bring an error text, and a delta that
        // is valid or absent must not.
        EXPECT_EQ(r.value.delta == M::Wrong, !r.value.deltaError.isEmpty()) << c.body;
    }
    EXPECT_EQ(
        platform::DeltaCodec::readRequest(R"({"maxErrors":7,"delta":{"records":[]}})").value.maxErrorsValue,
        7);
}

TEST(DeltaCodec, MapsTheRowAsItIsNowByColumnNameOntoTheClientsFields) {
    platform::ApplyResult r;
    r.errorCount = 2;
    platform::ApplyError changed;
    changed.recordIndex = 0;
    changed.code = QStringLiteral("registro_cambiado");
    // Carries four columns of different kinds, among them a Null, which must reach the client's
    // record as Null and not as a missing value.
    changed.currentRow = {{QStringLiteral("cod_empr"), 1},
                          {QStringLiteral("obs_erva"), QStringLiteral("de ana")},
                          {QStringLiteral("fec_desd"), kWhen},
                          {QStringLiteral("act_usua"), platform::nullValue()}};
    platform::ApplyError gone;
    gone.recordIndex = 1;
    gone.code = QStringLiteral("registro_no_existe");
    r.errors = {changed, gone};
    std::string body;
    platform::DeltaCodec::writeResult(body, r);
    // The written text is looked at directly, because a round trip alone would not show whether
    // the row goes out as an object keyed by column name.
    const auto text = nlohmann::json::parse(body);
    EXPECT_TRUE(text["errors"][0]["current"].is_object());
    EXPECT_EQ(text["errors"][0]["current"]["obs_erva"], "de ana");
    EXPECT_TRUE(text["errors"][1]["current"].empty());
    auto back = platform::DeltaCodec::readResult(body);
    ASSERT_TRUE(back.ok) << back.error.toStdString();

    auto field = [](const char* name) {
        platform::FieldDef f;
        f.name = QString::fromLatin1(name);
        return f;
    };
    // the client's fields: another order, another letter case, one that is no column of the table
    const QVector<platform::FieldDef> fields{field("OBS_ERVA"), field("nom_empl"), field("Cod_Empr"),
                                             field("act_usua"), field("fec_desd")};
    // Fills currentValues from the name-value pairs of currentRow, one entry per client field and
    // in the client's order. Names match without regard to case, so OBS_ERVA gets the note and
    // Cod_Empr the 1, although the server sent them in another order and spelling. nom_empl has no
    // pair in the row and stays unassigned.
    platform::DeltaCodec::mapCurrentRows(back.value, fields);
    const QVector<QVariant> want{QStringLiteral("de ana"), QVariant(), 1, platform::nullValue(), kWhen};
    ASSERT_EQ(back.value.errors[0].currentValues.size(), want.size());
    for (int f = 0; f < want.size(); ++f) {
        const QVariant& got = back.value.errors[0].currentValues[f];
        // Validity and Null are compared separately, so that a failure tells a column the server
        // did not send from one that is Null there.
        EXPECT_EQ(got.isValid(), want[f].isValid()) << f;
        EXPECT_EQ(platform::isNullValue(got), platform::isNullValue(want[f])) << f;
        EXPECT_EQ(got, want[f]) << f;
    }
    EXPECT_TRUE(back.value.errors[1].currentValues.isEmpty()); // gone: the record goes on refresh
}

} // namespace
