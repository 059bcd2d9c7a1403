// The record taken before a copy and put back after a failed one: values, Null and calculated fields
// come back, and no field rule runs while they do.
#include "windows/lookup/RecordSnapshot.h"

#include "platform/data/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

using platform::FieldType;

// The three fields cover the three things a snapshot must bring back: a plain value, a Null and
// the text of a calculated field.
TEST(RecordSnapshot, PutsBackEveryChangedValueWithoutRunningTheFieldRules) {
    platform::ClientDataSet ds;
    ds.addField(QStringLiteral("nro_cont"), FieldType::String, 12);
    // Left without a value, so the snapshot holds Null for this field and restore has to turn
    // 1001001 back into Null, not into 0.
    ds.addField(QStringLiteral("cod_empl"), FieldType::Float).setReadOnly(true);
    ds.addField(QStringLiteral("DtfApeEmpl"), FieldType::String, 30, platform::FieldKind::Calculated);
    ds.CreateDataSet();
    ds.Insert();
    ds.FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C00001"));
    ds.FieldByName(QStringLiteral("DtfApeEmpl")).setAsString(QStringLiteral("Gómez"));

    const RecordSnapshot before = RecordSnapshot::take(ds);
    int rules = 0;
    ds.FieldByName(QStringLiteral("nro_cont")).OnValidate = [&](platform::Field&) { ++rules; };
    ds.FieldByName(QStringLiteral("cod_empl")).OnChange = [&](platform::Field&) { ++rules; };
    ds.FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C00002"));
    ds.FieldByName(QStringLiteral("cod_empl")).setReadOnly(false);
    ds.FieldByName(QStringLiteral("cod_empl")).setAsFloat(1001001);
    // Read-only again before restore, which must therefore get the Null into a read-only field and
    // still leave the flag set.
    ds.FieldByName(QStringLiteral("cod_empl")).setReadOnly(true);
    ds.FieldByName(QStringLiteral("DtfApeEmpl")).setAsString(QStringLiteral("Rodríguez"));
    // The edits above may have run the two handlers, so the count starts again and covers restore
    // alone.
    rules = 0;

    before.restore(ds);

    EXPECT_EQ(ds.FieldByName(QStringLiteral("nro_cont")).AsString(), QStringLiteral("C00001"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("cod_empl")).IsNull());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("cod_empl")).ReadOnly());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DtfApeEmpl")).AsString(), QStringLiteral("Gómez"));
    EXPECT_EQ(rules, 0);
    // A handler that had been removed for good would also give a count of 0, so its presence is
    // checked separately.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("nro_cont")).OnValidate) << "the rules are back in place";
}

} // namespace
