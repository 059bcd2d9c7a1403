// The wire encodings: tagged loose values and the compact record packet keep every value apart.
#include "platform/remote/MessageCodec.h"
#include "platform/remote/RecordReader.h"
#include "platform/remote/RecordWriter.h"
#include "platform/remote/ValueCodec.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using platform::ValueCodec;

namespace {

struct ValueCase {
    const char* name;
    QVariant value;
    int expectedType; // QMetaType id after the round trip; 0: unassigned
};

class ValueRoundTrip : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueRoundTrip, KeepsTypeAndValue) {
    const ValueCase& c = GetParam();
    const std::string wire = ValueCodec::encode(c.value).dump();
    const auto decoded = ValueCodec::decode(nlohmann::json::parse(wire));
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    if (c.expectedType == 0) {
        EXPECT_FALSE(decoded.value.isValid());
        return;
    }
    EXPECT_EQ(decoded.value.metaType().id(), c.expectedType) << wire;
    if (c.expectedType != QMetaType::Nullptr)
        EXPECT_EQ(decoded.value, c.value) << wire;
}

const QDateTime kWhen(QDate(2026, 3, 31), QTime(23, 59, 58, 125));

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
                    ValueCase{"Array",
                              QVariant(QVariantList{1, QStringLiteral("a"), 2.5, QVariantList{true}}),
                              QMetaType::QVariantList}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(ValueCodec, KeepsNotANumberAndInfinity) {
    const auto nan = ValueCodec::decode(ValueCodec::encode(std::nan("")));
    const auto inf = ValueCodec::decode(ValueCodec::encode(-HUGE_VAL));
    ASSERT_TRUE(nan.ok && inf.ok);
    EXPECT_TRUE(std::isnan(nan.value.toDouble()));
    EXPECT_EQ(inf.value.toDouble(), -HUGE_VAL);
}

TEST(ValueCodec, RejectsUntaggedNumbersAndUnknownTags) {
    for (const char* wire :
         {"12", "1.5", "{\"x\":1}", "{\"i\":\"12\"}", "{\"t\":\"yesterday\"}", "{\"i\":1,\"d\":2}", "[1]"})
        EXPECT_FALSE(ValueCodec::decode(nlohmann::json::parse(wire)).ok) << wire;
}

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
    p.fields[0].required = true;
    p.fields[0].providerFlags = platform::pfInUpdate | platform::pfInWhere | platform::pfInKey;
    p.fields[3].originTable = QStringLiteral("NM_INCAP");
    p.keyFields = {QStringLiteral("cod_empr")};
    p.rows.push_back(
        {1, 1032456789.0, qlonglong(1) << 40, QStringLiteral("línea \"uno\"\r\nÑ \u00e9 \U0001F600"),
         QDateTime(QDate(2026, 1, 5), QTime(0, 0)), true, QByteArray("ab\0c", 4), QStringLiteral("")});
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
            if (platform::isNullValue(a)) {
                EXPECT_TRUE(platform::isNullValue(b)) << r << "," << f;
                continue;
            }
            EXPECT_EQ(b, a) << "row " << r << " field " << in.fields[f].name.toStdString();
        }
    }
    EXPECT_EQ(out.packet.rows[0][2].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(out.packet.rows[0][1].metaType().id(), QMetaType::Double);
}

// Every character a JSON string must escape, at each offset of a word and across word ends, next to
// multi-byte text: the written string reads back as it was and never holds a raw line feed.
TEST(RecordCodec, EscapesEveryCharacterThatNeedsItAtAnyOffset) {
    const std::string specials[] = {
        "\"", "\\", "\n", "\r", "\t", std::string(1, '\x01'), std::string(1, '\x1f'), std::string(1, '\0')};
    for (const std::string& special : specials) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text = std::string(at, 'a') + special + "ñandú año " + std::string(at % 9, 'z');
            std::string out;
            platform::RecordWriter::appendString(out, text.data(), text.size());
            EXPECT_EQ(out.find('\n'), std::string::npos) << out;
            EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
        }
    }
}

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
    r.errors.push_back({0,
                        QStringLiteral("registro_cambiado"),
                        QStringLiteral("Otro usuario"),
                        QStringLiteral("d"),
                        {1, 2.0}});
    r.assigned.push_back({1, {{QStringLiteral("rmt_inca"), 5}}});
    const auto rb = platform::MessageCodec::decodeApplyResult(
        nlohmann::json::parse(platform::MessageCodec::encodeApplyResult(r).dump()));
    ASSERT_TRUE(rb.ok);
    EXPECT_EQ(rb.value.errors[0].code, QStringLiteral("registro_cambiado"));
    EXPECT_EQ(rb.value.errors[0].currentValues[1].toDouble(), 2.0);
    EXPECT_EQ(rb.value.assigned[0].values[0].second.toInt(), 5);
}

} // namespace
