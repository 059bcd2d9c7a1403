// The compact rows records are stored in: every value reads back with its Qt type, rows copy and
// rewrite safely, and the order and searches over stored slots agree with the values they hold.
#include "platform/data/CompactRow.h"
#include "platform/data/ClientDataSet.h"
#include "tests/platform/data/FakeProvider.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One input value and the name its generated test carries. ReadsBackWithItsTypeAndValue runs once
// per entry of the Values list, so covering a new kind of value only takes a new entry there.
struct StoredCase {
    const char* name;
    QVariant value;
};

class CompactRowValue : public ::testing::TestWithParam<StoredCase> {};

TEST_P(CompactRowValue, ReadsBackWithItsTypeAndValue) {
    const QVariant& in = GetParam().value;
    // beside other values, so offsets into the row's text area are exercised too
    const CompactRow row(QVector<QVariant>{QStringLiteral("antes"), in, QStringLiteral("después ☃")});
    ASSERT_EQ(row.size(), 3);
    const QVariant out = row.value(1);
    // The type is checked apart from the value because QVariant compares numbers across types: an
    // int 1 read back as a qlonglong 1 would still pass the equality below.
    EXPECT_EQ(out.metaType().id(), in.metaType().id());
    EXPECT_EQ(out, in);
    // A null QString equals an empty one, so EXPECT_EQ(out, in) cannot tell NullText from
    // EmptyText; only isNull() does. The blob check that follows is there for the same reason.
    if (in.typeId() == QMetaType::QString) {
        EXPECT_EQ(out.toString().isNull(), in.toString().isNull());
    }
    if (in.typeId() == QMetaType::QByteArray) {
        EXPECT_EQ(out.toByteArray().isNull(), in.toByteArray().isNull());
    }
    // QDateTime equality compares instants. On a machine running in UTC, a UTC value read back as
    // local time would still be equal, so the time spec is compared too.
    if (in.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(out.toDateTime().timeSpec(), in.toDateTime().timeSpec());
    }
    // The value after the tested one must survive whatever length that one takes; the snowman
    // keeps this text outside Latin-1.
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("después ☃"));

    const CompactRow copy = row; // a deep copy, values of their own kind included
    EXPECT_EQ(copy.value(1), in);
}

// The inputs sit at the edges of each type. The smallest int is written as -2147483647 - 1 because
// 2147483648 does not fit an int, and negating it would give a wider type. ÿ is U+00FF, the last
// Latin-1 character, while the emoji takes two UTF-16 units. TextWithZero and Blob pass their
// length of 3 explicitly, since a length found by scanning would stop at the embedded zero. The
// lambda turns each name into a test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Values, CompactRowValue,
    ::testing::Values(
        StoredCase{"Unassigned", QVariant()}, StoredCase{"Null", nullValue()},
        StoredCase{"Integer", QVariant(-2147483647 - 1)},
        StoredCase{"LargeInt", QVariant(qlonglong(1) << 60)}, StoredCase{"Double", QVariant(-0.1)},
        StoredCase{"True", QVariant(true)}, StoredCase{"False", QVariant(false)},
        StoredCase{"LocalDateTime", QVariant(QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59, 999)))},
        StoredCase{"EarlyDateTime", QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))},
        StoredCase{"UtcDateTime", QVariant(QDateTime(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc()))},
        StoredCase{"Date", QVariant(QDate(2024, 2, 29))},
        StoredCase{"Latin1Text", QVariant(QStringLiteral("Año ñandú ÿ"))},
        StoredCase{"WideText", QVariant(QStringLiteral("€ 😀 ā"))},
        StoredCase{"TextWithZero", QVariant(QString(QStringLiteral("a\0b").constData(), 3))},
        StoredCase{"EmptyText", QVariant(QStringLiteral(""))}, StoredCase{"NullText", QVariant(QString())},
        StoredCase{"Blob", QVariant(QByteArray("\0\1\xff", 3))},
        StoredCase{"EmptyBlob", QVariant(QByteArray(""))}, StoredCase{"NullBlob", QVariant(QByteArray())},
        StoredCase{"List", QVariant(QVariantList{1, QStringLiteral("x")})}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST(CompactRow, SetRewritesOneValueAndGrowsTheRow) {
    CompactRow row(QVector<QVariant>{1, QStringLiteral("uno"), QVariant(QDate(2026, 1, 1))});
    // The € forces wide text where Latin-1 text was; the date in the next slot must come through
    // unchanged.
    row.set(1, QStringLiteral("ñ€"));
    // Index 4 lies past the end of a three-value row: the size becomes 5 and the skipped index 3
    // reads as an unassigned QVariant, not as nullValue().
    row.set(4, 2.5);
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row.toVector(),
              (QVector<QVariant>{1, QStringLiteral("ñ€"), QVariant(QDate(2026, 1, 1)), QVariant(), 2.5}));
    CompactRow moved = std::move(row);
    EXPECT_EQ(moved.value(0), QVariant(1));
    EXPECT_EQ(row.size(), 0); // NOLINT: a moved-from row is empty
}

TEST(CompactRow, BuilderDecodesUtf8IntoLatin1OrWideText) {
    CompactRow::Builder b;
    // The builder is used in this order: start with the number of values, fill each index, then
    // finish to obtain the row.
    b.start(3);
    const QByteArray latin = QStringLiteral("señor").toUtf8();
    const QByteArray wide = QStringLiteral("señor €").toUtf8();
    // 0xC3 opens a two-byte sequence whose second byte is absent, so decoding must give a
    // replacement character after the "a" rather than fail or drop it.
    const QByteArray broken("a\xc3", 2); // a cut sequence reads as QString::fromUtf8 reads it
    b.setUtf8(0, latin.constData(), std::size_t(latin.size()));
    b.setUtf8(1, wide.constData(), std::size_t(wide.size()));
    b.setUtf8(2, broken.constData(), std::size_t(broken.size()));
    const CompactRow row = b.finish();
    // ñ is U+00F1 and fits in one Latin-1 byte; the single € (U+20AC) makes the whole second text
    // UTF-16.
    EXPECT_EQ(row.kind(0), CompactRow::Kind::Latin1);
    EXPECT_EQ(row.kind(1), CompactRow::Kind::Utf16);
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("señor"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("señor €"));
    EXPECT_EQ(row.value(2).toString(), QString::fromUtf8(broken));
}

// The store is ordered from its slots; an edited record (values apart from the slots) must fall in the
// same order as if it had been read with those values.
TEST(CompactRowOrder, SortsStoredAndEditedRecordsByTheSameRule) {
    DataPacket p;
    p.fields = {FieldDef{QStringLiteral("id"), FieldType::Integer},
                FieldDef{QStringLiteral("txt"), FieldType::String, 20},
                FieldDef{QStringLiteral("num"), FieldType::Float},
                FieldDef{QStringLiteral("fec"), FieldType::DateTime}};
    const QDateTime d1(QDate(2026, 1, 1), QTime(8, 0)), d2(QDate(2026, 1, 1), QTime(9, 0));
    // The num column mixes ints and doubles on purpose, so 1 (int), 1.5 (double) and 2 (int) must
    // be ordered by value and not by stored type.
    p.rows = {{1, QStringLiteral("b"), 2, d2},
              {2, QStringLiteral("€"), 1.5, d1},
              {3, QStringLiteral("á"), nullValue(), nullValue()},
              {4, nullValue(), -1, d1},
              {5, QStringLiteral("B"), 1, d2},
              {6, QStringLiteral("ab"), 10.25, d1}};
    ClientDataSet ds;
    ds.setData(p);
    // Walks the whole set and joins the ids, which are single digits so that the string reads
    // unambiguously. It leaves the cursor at Eof, so a caller has to position it again before
    // editing.
    const auto order = [&ds] {
        QString ids;
        for (ds.First(); !ds.Eof(); ds.Next())
            ids += ds.FieldByName(QStringLiteral("id")).AsString();
        return ids;
    };
    ds.setIndexFieldNames(QStringLiteral("txt"));
    // Text goes by character code, case included: B (0x42), a (0x61), b (0x62), á (0xE1), €
    // (0x20AC), with null ahead of them all.
    EXPECT_EQ(order(), QStringLiteral("456132")); // Null, B, ab, b, á, €
    ds.setIndexFieldNames(QStringLiteral("num"));
    EXPECT_EQ(order(), QStringLiteral("345216"));
    ds.setIndexFieldNames(QStringLiteral("fec;id"));
    // Null comes first (3), then the 8:00 records 2, 4, 6 and the 9:00 records 1, 5, with id
    // settling the ties.
    EXPECT_EQ(order(), QStringLiteral("324615"));

    // record 6 edited: its new text sorts it as a stored one would be
    ASSERT_TRUE(ds.Locate(QStringLiteral("id"), 6));
    ds.Edit();
    ds.FieldByName(QStringLiteral("txt")).setAsString(QStringLiteral("ñ"));
    ds.Post();
    // After Post the value first loaded is still available as the old one.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("txt")).OldValue(), QVariant(QStringLiteral("ab")));
    ds.setIndexFieldNames(QStringLiteral("txt"));
    // ñ (0xF1) falls between á (0xE1) and € (0x20AC), so record 6 moves from third place to fifth.
    EXPECT_EQ(order(), QStringLiteral("451362"));
}

TEST(CompactRowSearch, LocatesWideAndLatin1TextsIgnoringCase) {
    DataPacket p;
    p.fields = {FieldDef{QStringLiteral("id"), FieldType::Integer},
                FieldDef{QStringLiteral("txt"), FieldType::String, 20}};
    p.rows = {{1, QStringLiteral("Ñandú")}, {2, QStringLiteral("ÉLAN €")}, {3, nullValue()}};
    ClientDataSet ds;
    ds.setData(p);
    // The lower-case é has to match É in a record whose € makes it wide text; folding ASCII
    // letters alone would miss it.
    ASSERT_TRUE(ds.Locate(QStringLiteral("txt"), QStringLiteral("élan €"), loCaseInsensitive));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")).AsInteger(), 2);
    ASSERT_TRUE(ds.Locate(QStringLiteral("txt"), QStringLiteral("ñan"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")).AsInteger(), 1);
    // The same prefix without loCaseInsensitive finds nothing, as ñ and Ñ then differ; this shows
    // that the match above came from the option.
    EXPECT_FALSE(ds.Locate(QStringLiteral("txt"), QStringLiteral("ñan"), loPartialKey));
    ASSERT_TRUE(ds.Locate(QStringLiteral("txt"), nullValue()));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")).AsInteger(), 3);
    EXPECT_EQ(ds.Lookup(QStringLiteral("id"), 2, QStringLiteral("txt")), QVariant(QStringLiteral("ÉLAN €")));
}

} // namespace
