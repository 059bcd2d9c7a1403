// Locate and Lookup over the visible records, and the client-side filters.
#include "platform/data/ClientDataSet.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::employeePacket;

namespace {

// Tells which record the cursor is on by its employee code, which differs for each of the five
// records.
double currentEmployee(DataSet& ds) {
    return ds.FieldByName(QStringLiteral("cod_empl")).AsFloat();
}

// One search: the filter in force, the fields and keys to look for, and where the cursor must end
// up.
struct LocateCase {
    const char* name;
    const char* filter;
    const char* fields;
    QVariant keys;
    TLocateOptions options;
    bool found;
    double employee; // where the cursor stands afterwards (the start record 200 when not found)
};

class LocateTable : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateTable, FindsOnlyVisibleRecordsAndLeavesTheCursorOnFailure) {
    const LocateCase& c = GetParam();
    ClientDataSet ds;
    // An empty expression lets every record through, so the filter can stay switched on for all
    // the cases.
    ds.setFilter(QString::fromLatin1(c.filter));
    ds.setFiltered(true);
    ds.setData(employeePacket());
    // Each case starts away from the first record. A failed search that reset the cursor to the
    // top would then show up as 100 instead of 200.
    ASSERT_TRUE(ds.Locate(QStringLiteral("cod_empl"), 200));
    EXPECT_EQ(ds.Locate(QString::fromLatin1(c.fields), c.keys, c.options), c.found);
    EXPECT_DOUBLE_EQ(currentEmployee(ds), c.employee);
}

// Several fields are separated by semicolons and matched with the keys by position. Employee 300
// has company 0, so the filter hides it from the search. The partial key "ana " ends in a space
// and is compared with case, so it passes over ANA and stops at 500. A key that cannot be
// converted to the field's type gives false and no exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTable,
    ::testing::Values(
        LocateCase{"ExactNumber", "", "cod_empl", 400, 0, true, 400},
        LocateCase{"NumberAsText", "", "cod_empl", QStringLiteral("400"), 0, true, 400},
        LocateCase{"FilteredOutRecordIsNotFound", "cod_empr > 0", "cod_empl", 300, 0, false, 200},
        LocateCase{"TwoFields", "", "cod_empr;cod_empl", QVariantList{1, 500}, 0, true, 500},
        LocateCase{"TwoFieldsNoMatch", "", "cod_empr;cod_empl", QVariantList{2, 500}, 0, false, 200},
        LocateCase{"CaseSensitiveByDefault", "", "nom_empl", QStringLiteral("ana"), 0, false, 200},
        LocateCase{"CaseInsensitive", "", "nom_empl", QStringLiteral("ana"), loCaseInsensitive, true, 100},
        LocateCase{"PartialKey", "", "nom_empl", QStringLiteral("ana "), loPartialKey, true, 500},
        LocateCase{"PartialAndCaseInsensitive", "", "nom_empl", QStringLiteral("DI"),
                   loPartialKey | loCaseInsensitive, true, 400},
        LocateCase{"PartialNeedsTheOption", "", "nom_empl", QStringLiteral("DI"), 0, false, 200},
        LocateCase{"UnconvertibleKeyFindsNothing", "", "cod_empl", QStringLiteral("abc"), 0, false, 200}),
    [](const ::testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

TEST(Locate, MovesWithScrollEventsOnlyOnSuccess) {
    ClientDataSet ds;
    ds.setData(employeePacket());
    QStringList events;
    ds.BeforeScroll = [&](DataSet&) { events << QStringLiteral("BeforeScroll"); };
    ds.AfterScroll = [&](DataSet&) { events << QStringLiteral("AfterScroll"); };
    // A search that fails must be silent: handlers that refresh details on a scroll would
    // otherwise run although the cursor never left its record.
    EXPECT_FALSE(ds.Locate(QStringLiteral("cod_empl"), 12345));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(ds.Locate(QStringLiteral("cod_empl"), 300));
    EXPECT_EQ(events, (QStringList{"BeforeScroll", "AfterScroll"}));
}

TEST(Locate, PostsAPendingEditFirst) {
    ClientDataSet ds;
    ds.setData(employeePacket());
    ds.Edit();
    ds.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("ANITA"));
    // ANITA exists only in the edit that is still open. Finding it, and being back in browse state
    // afterwards, shows that Locate posted the edit before it searched.
    EXPECT_TRUE(ds.Locate(QStringLiteral("nom_empl"), QStringLiteral("ANITA")));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(Lookup, AnswersValuesWithoutMovingAndNullWhenMissing) {
    ClientDataSet ds;
    ds.setData(employeePacket());
    ds.setRecNo(2);
    EXPECT_EQ(ds.Lookup(QStringLiteral("cod_empl"), 400, QStringLiteral("nom_empl")).toString(),
              QStringLiteral("DIANA"));
    // Asking for one field gives a plain value, while several fields separated by semicolons give
    // a list in the order they were named.
    const QVariantList both =
        ds.Lookup(QStringLiteral("cod_empl"), 100, QStringLiteral("nom_empl;cod_empr")).toList();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[1].toInt(), 1);
    EXPECT_TRUE(isNullValue(ds.Lookup(QStringLiteral("cod_empl"), 7, QStringLiteral("nom_empl"))));
    // The three lookups read other records or none, and the cursor still stands on the second one.
    EXPECT_EQ(ds.RecNo(), 2);
}

struct FilterCase {
    const char* expression;
    QVector<double> visible;
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, ShowsTheMatchingRecords) {
    // The packet is changed before it is loaded so that one name is Null and another is empty, two
    // states the expressions have to tell apart.
    DataPacket packet = employeePacket();
    packet.rows[1].set(2, nullValue()); // BETO's name is Null
    packet.rows[3].set(2, QString());   // DIANA's name is empty
    ClientDataSet ds;
    ds.setData(packet);
    ds.setFilter(QString::fromUtf8(GetParam().expression));
    ds.setFiltered(true);
    QVector<double> seen;
    for (ds.First(); !ds.Eof(); ds.Next())
        seen << currentEmployee(ds);
    EXPECT_EQ(seen, GetParam().visible);
    // The count must agree with the walk above, so RecordCount speaks of the visible records and
    // not of the loaded ones.
    EXPECT_EQ(ds.RecordCount(), GetParam().visible.size());
}

// A Null name satisfies IS NULL and also "= NULL", but not "<> ''", which leaves out both 200 and
// 400. Field names and keywords are matched without case, text values with it: 'ana maria' finds
// only 500.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterTable,
    ::testing::Values(FilterCase{"cod_empr > 0", {100, 200, 400, 500}},
                      FilterCase{"cod_empr = 1 AND sal_basi >= 2000", {200, 500}},
                      FilterCase{"cod_empr = 0 OR cod_empr = 2", {300, 400}},
                      FilterCase{"NOT (cod_empr = 1)", {300, 400}},
                      FilterCase{"nom_empl <> ''", {100, 300, 500}}, FilterCase{"nom_empl IS NULL", {200}},
                      FilterCase{"nom_empl IS NOT NULL AND nom_empl = ''", {400}},
                      FilterCase{"nom_empl = NULL", {200}}, FilterCase{"NOM_EMPL = 'ANA'", {100}},
                      FilterCase{"nom_empl = 'ana maria' or (cod_empl < 150)", {100, 500}},
                      FilterCase{"fec_ingr >= '01/01/2020'", {100, 400, 500}},
                      FilterCase{"sal_basi < 2500.5", {100, 200}},
                      FilterCase{"", {100, 200, 300, 400, 500}}));

TEST(Filter, BadExpressionRaisesADatabaseError) {
    ClientDataSet ds;
    // The data is loaded first so that field names can be checked. The three texts lack an
    // operand, name an unknown field and leave a quote open, and each is refused by setFilter
    // itself although filtering was never switched on.
    ds.setData(employeePacket());
    EXPECT_THROW(ds.setFilter(QStringLiteral("cod_empr >")), EDatabaseError);
    EXPECT_THROW(ds.setFilter(QStringLiteral("no_such_field = 1")), EDatabaseError);
    EXPECT_THROW(ds.setFilter(QStringLiteral("nom_empl = 'sin cerrar")), EDatabaseError);
}

TEST(Filter, OnFilterRecordHidesRecordsAndTurningFilteredOffShowsThemAgain) {
    ClientDataSet ds;
    ds.OnFilterRecord = [](DataSet& d, bool& accept) {
        // While the handler decides, the fields read the candidate record and the state is
        // dsFilter. The handler answers through accept.
        EXPECT_EQ(d.State(), dsFilter);
        accept = d.FieldByName(QStringLiteral("sal_basi")).AsFloat() > 2500;
    };
    ds.setFiltered(true);
    ds.setData(employeePacket());
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.setFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(Filter, APostedRecordThatNoLongerMatchesLeavesTheView) {
    ClientDataSet ds;
    ds.setFilter(QStringLiteral("cod_empr > 0"));
    ds.setFiltered(true);
    ds.setData(employeePacket());
    ASSERT_EQ(ds.RecordCount(), 4);
    ds.Edit();
    // Company 0 fails the filter, so posting takes the record out of view and the count drops from
    // 4 to 3. The change is still pending, as ChangeCount shows: hidden does not mean discarded.
    ds.FieldByName(QStringLiteral("cod_empr")).setAsInteger(0);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

} // namespace
