// The dataset event order, compared as recorded sequences, and what the states allow.
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetObserver.h"
#include "platform/data/Messages.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::employeePacket;

namespace {

// Gives the text that stateChanged writes after "state:", so the expected lists depend on these
// words. The switch has no default, which lets a compiler warn when an enumerator is added.
const char* stateName(TDataSetState s) {
    switch (s) {
    case dsInactive:
        return "inactive";
    case dsBrowse:
        return "browse";
    case dsEdit:
        return "edit";
    case dsInsert:
        return "insert";
    case dsCalcFields:
        return "calc";
    case dsFilter:
        return "filter";
    }
    return "?";
}

// Records every dataset event and every notification a data source gets, in one sequence.
class EventLog : public DataSetObserver {
public:
    QStringList events;

    // Assigns a recording handler to each listed event and registers the log as an observer, so
    // both kinds of call land in one list in the order they happen. A test that later assigns its
    // own handler to one of these events replaces the recording one, and that event no longer
    // appears in the log.
    void attach(DataSet& ds) {
        // Builds one handler per event. Only the pointer to the name is captured, so hook must be
        // given string literals, which live as long as the program.
        auto hook = [this](const char* name) {
            return [this, name](DataSet&) { events << QString::fromLatin1(name); };
        };
        ds.BeforeOpen = hook("BeforeOpen");
        ds.AfterOpen = hook("AfterOpen");
        ds.BeforeClose = hook("BeforeClose");
        ds.AfterClose = hook("AfterClose");
        ds.BeforeInsert = hook("BeforeInsert");
        ds.AfterInsert = hook("AfterInsert");
        ds.OnNewRecord = hook("OnNewRecord");
        ds.BeforeEdit = hook("BeforeEdit");
        ds.AfterEdit = hook("AfterEdit");
        ds.BeforePost = hook("BeforePost");
        ds.AfterPost = hook("AfterPost");
        ds.BeforeCancel = hook("BeforeCancel");
        ds.AfterCancel = hook("AfterCancel");
        ds.BeforeDelete = hook("BeforeDelete");
        ds.AfterDelete = hook("AfterDelete");
        ds.BeforeScroll = hook("BeforeScroll");
        ds.AfterScroll = hook("AfterScroll");
        ds.addObserver(this);
    }
    void stateChanged(DataSet& ds) override { events << QStringLiteral("state:") + stateName(ds.State()); }
    void activeChanged(DataSet&, bool active) override { events << (active ? "active:on" : "active:off"); }
};

class EventOrder : public ::testing::Test {
protected:
    // Leaves the dataset closed, with the provider ready to serve five employees; each test opens
    // it when it needs to, and OperationsOnAClosedDataSetRaise relies on it staying closed.
    void SetUp() override {
        provider.packet = employeePacket();
        ds.setProvider(&provider);
        log.attach(ds);
    }
    // Opens the dataset and drops the events of opening, so that the log starts with what the test
    // itself does.
    void openQuietly() {
        ds.Open();
        log.events.clear();
    }
    platform::testing::FakeProvider provider;
    ClientDataSet ds;
    EventLog log;
};

// One row of the event table: prepare brings the dataset to the starting state, act is the
// operation under test, and expected is the log of act alone. A null prepare means a plain Open.
struct OrderCase {
    const char* name;
    std::function<void(ClientDataSet&)> prepare;
    std::function<void(ClientDataSet&)> act;
    QStringList expected;
};

// Adds the parameter through WithParamInterface because EventOrder already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class EventOrderTable : public EventOrder, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(EventOrderTable, RecordsTheFrameworkSequence) {
    const OrderCase& c = GetParam();
    // The Open case passes an empty lambda instead of nullptr for this reason: nullptr would open
    // the dataset here and leave act nothing to record.
    if (c.prepare)
        c.prepare(ds);
    else
        ds.Open();
    // Preparation raises events of its own, such as those of Open and Edit, which must not count
    // towards the expected list.
    log.events.clear();
    c.act(ds);
    EXPECT_EQ(log.events, c.expected);
}

// Changes a field so that the current edit counts as modified; that decides whether leaving the
// record posts or cancels.
void setName(ClientDataSet& d) {
    d.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("Z"));
}

// The lists fix where state changes fall among the events. In Insert, BeforeScroll comes before
// the state change and OnNewRecord after it, so a handler for the new record already sees
// dsInsert. Posting or cancelling raises no scroll events by itself; they appear only when an
// operation such as Next, Insert or Delete moves the cursor.
INSTANTIATE_TEST_SUITE_P(
    Operations, EventOrderTable,
    ::testing::Values(
        OrderCase{"Open",
                  [](ClientDataSet&) {},
                  [](ClientDataSet& d) { d.Open(); },
                  {"BeforeOpen", "state:browse", "active:on", "AfterOpen", "AfterScroll"}},
        OrderCase{"Close",
                  nullptr,
                  [](ClientDataSet& d) { d.Close(); },
                  {"BeforeClose", "state:inactive", "active:off", "AfterClose"}},
        OrderCase{
            "Insert",
            nullptr,
            [](ClientDataSet& d) { d.Insert(); },
            {"BeforeInsert", "BeforeScroll", "state:insert", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        OrderCase{
            "Edit", nullptr, [](ClientDataSet& d) { d.Edit(); }, {"BeforeEdit", "state:edit", "AfterEdit"}},
        OrderCase{"Post",
                  [](ClientDataSet& d) {
                      d.Open();
                      d.Edit();
                      setName(d);
                  },
                  [](ClientDataSet& d) { d.Post(); },
                  {"BeforePost", "state:browse", "AfterPost"}},
        OrderCase{"Cancel",
                  [](ClientDataSet& d) {
                      d.Open();
                      d.Edit();
                  },
                  [](ClientDataSet& d) { d.Cancel(); },
                  {"BeforeCancel", "state:browse", "AfterCancel"}},
        OrderCase{"Delete",
                  nullptr,
                  [](ClientDataSet& d) { d.Delete(); },
                  {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        OrderCase{"DeleteWhileEditing",
                  [](ClientDataSet& d) {
                      // Deleting drops the edit in progress without BeforeCancel or AfterCancel;
                      // the return to browse shows only as a state change between BeforeScroll and
                      // AfterDelete.
                      d.Open();
                      d.Edit();
                  },
                  [](ClientDataSet& d) { d.Delete(); },
                  {"BeforeDelete", "BeforeScroll", "state:browse", "AfterDelete", "AfterScroll"}},
        OrderCase{"NextPostsAModifiedEdit",
                  [](ClientDataSet& d) {
                      // Moving off a modified record posts it first, and the whole post sequence
                      // ends before the scroll begins.
                      d.Open();
                      d.Edit();
                      setName(d);
                  },
                  [](ClientDataSet& d) { d.Next(); },
                  {"BeforePost", "state:browse", "AfterPost", "BeforeScroll", "AfterScroll"}},
        OrderCase{"NextCancelsAnUnmodifiedInsert",
                  [](ClientDataSet& d) {
                      // Nothing is assigned after Insert, so Next discards the new record instead
                      // of posting it, and its required fields are not complained about.
                      d.Open();
                      d.Insert();
                  },
                  [](ClientDataSet& d) { d.Next(); },
                  {"BeforeCancel", "state:browse", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        OrderCase{"NextAtTheEndStillScrolls",
                  [](ClientDataSet& d) {
                      d.Open();
                      // The cursor has nowhere further to go, yet both scroll events are still
                      // raised; handlers cannot take AfterScroll as proof that the record changed.
                      d.Last();
                  },
                  [](ClientDataSet& d) { d.Next(); },
                  {"BeforeScroll", "AfterScroll"}},
        OrderCase{
            "EditOfAnEmptyDataSetInserts",
            [](ClientDataSet& d) {
                // Loads the fields with no rows, which also leaves the dataset open. Edit then has
                // no record to work on and yields exactly the events of the Insert case.
                d.setData(DataPacket{employeePacket().fields, {}, {}});
            },
            [](ClientDataSet& d) { d.Edit(); },
            {"BeforeInsert", "BeforeScroll", "state:insert", "OnNewRecord", "AfterInsert", "AfterScroll"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(EventOrder, OnNewRecordAssignmentsDoNotCountAsModification) {
    // Defaults given to a new record must leave it unmodified; otherwise moving away would post a
    // record the user never touched, rather than cancel it.
    ds.OnNewRecord = [](DataSet& d) { d.FieldByName(QStringLiteral("cod_empr")).setAsInteger(1); };
    openQuietly();
    ds.Insert();
    EXPECT_FALSE(ds.Modified());
    ds.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("N"));
    EXPECT_TRUE(ds.Modified());
}

TEST_F(EventOrder, RequiredFieldMessageNamesTheDisplayLabel) {
    openQuietly();
    ds.FieldByName(QStringLiteral("cod_empl")).setDisplayLabel(QStringLiteral("Empleado"));
    ds.Append();
    // Fills the other key column so that cod_empl is the required field left empty, and the one
    // the message must name.
    ds.FieldByName(QStringLiteral("cod_empr")).setAsInteger(1);
    try {
        ds.Post();
        FAIL() << "expected EDatabaseError";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El campo 'Empleado' es obligatorio"));
    }
    // The failed post keeps the record in insert state, so the user can complete it and try again.
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST_F(EventOrder, PostErrorHandlerCanRetryAfterFixingTheRecord) {
    openQuietly();
    // The handler supplies the missing key before asking for daRetry. The retry runs the same
    // checks again, so asking for it without removing the cause would only fail again.
    ds.OnPostError = [](DataSet& d, EDatabaseError&, TDataAction& action) {
        d.FieldByName(QStringLiteral("cod_empl")).setAsFloat(999);
        action = daRetry;
    };
    ds.Append();
    ds.FieldByName(QStringLiteral("cod_empr")).setAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 999.0);
    // Five loaded records plus the appended one: the retry posted it once.
    EXPECT_EQ(ds.RecordCount(), 6);
}

TEST_F(EventOrder, PostErrorHandlerAbortRaisesTheSilentAbort) {
    openQuietly();
    QStringList seen;
    // The handler gets the original database error, while the caller of Post gets EAbort in its
    // place. One entry in seen shows that daAbort does not lead to another attempt.
    ds.OnPostError = [&](DataSet&, EDatabaseError& e, TDataAction& action) {
        seen << e.message();
        action = daAbort;
    };
    ds.Append();
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST_F(EventOrder, BeforePostExceptionStopsThePost) {
    openQuietly();
    // Takes the place of the recording handler; an exception thrown here leaves Post before the
    // record is stored, so the edit stays open and Cancel can still bring back ANA.
    ds.BeforePost = [](DataSet&) { throw Exception(QStringLiteral("no")); };
    ds.Edit();
    setName(ds);
    EXPECT_THROW(ds.Post(), Exception);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("nom_empl")).AsString(), QStringLiteral("ANA"));
}

TEST_F(EventOrder, ScrollEventsFireWhileControlsAreDisabledButDataSourcesHearNothing) {
    // Counts only data source notifications. The scroll events in the log come from the dataset's
    // own handlers, which disabling controls does not silence.
    struct Counter : DataSetObserver {
        int scrolls = 0, changes = 0;
        void dataSetScrolled(DataSet&, int) override { ++scrolls; }
        void dataSetChanged(DataSet&) override { ++changes; }
    } counter;
    openQuietly();
    ds.addObserver(&counter);
    ds.DisableControls();
    // Disabling nests: two calls need two EnableControls, so after the first one the controls are
    // still disabled and the counter still reads zero.
    ds.DisableControls();
    ds.Next();
    ds.Next();
    ds.EnableControls();
    EXPECT_EQ(log.events, (QStringList{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(counter.scrolls, 0);
    EXPECT_EQ(counter.changes, 0);
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    // The last EnableControls sends a single dataSetChanged that stands for both moves made
    // meanwhile.
    EXPECT_EQ(counter.changes, 1);
    // The counter is a local while the dataset belongs to the fixture and outlives it, so it has
    // to be unregistered before the test returns.
    ds.removeObserver(&counter);
}

TEST_F(EventOrder, NavigationTracksBofEofAndRecNo) {
    openQuietly();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    // MoveBy returns the distance really moved: from record 1 of 5 only 4 of the 10 steps are
    // possible, and falling short sets Eof.
    EXPECT_EQ(ds.MoveBy(10), 4);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.setRecNo(2);
    EXPECT_FALSE(ds.Eof());
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 200.0);
    int visited = 0;
    // Eof turns true only when Next runs past the last record, not on reaching it, so the usual
    // loop visits all five.
    for (ds.First(); !ds.Eof(); ds.Next())
        ++visited;
    EXPECT_EQ(visited, 5);
}

TEST_F(EventOrder, BookmarkReturnsToTheRecordAndFailsWhenItIsGone) {
    openQuietly();
    ds.setRecNo(3);
    const TBookmark mark = ds.GetBookmark();
    ds.First();
    ds.GotoBookmark(mark);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 300.0);
    ds.Delete();
    // A bookmark to a deleted record can be tested without an exception through BookmarkValid;
    // GotoBookmark raises instead of landing on a neighbour.
    EXPECT_FALSE(ds.BookmarkValid(mark));
    EXPECT_THROW(ds.GotoBookmark(mark), EDatabaseError);
}

TEST_F(EventOrder, InsertPutsTheRecordBeforeTheCurrentOneAndAppendAtTheEnd) {
    openQuietly();
    ds.setRecNo(2);
    ds.Insert();
    ds.FieldByName(QStringLiteral("cod_empr")).setAsInteger(9);
    ds.FieldByName(QStringLiteral("cod_empl")).setAsFloat(150);
    ds.Post();
    // Record 200 was current at position 2, so 150 takes that position and pushes 200 to 3; the
    // append then lands at 5 + 2 = 7.
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Append();
    ds.FieldByName(QStringLiteral("cod_empr")).setAsInteger(9);
    ds.FieldByName(QStringLiteral("cod_empl")).setAsFloat(900);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 7);
    QVector<double> order;
    for (ds.First(); !ds.Eof(); ds.Next())
        order << ds.FieldByName(QStringLiteral("cod_empl")).AsFloat();
    EXPECT_EQ(order, (QVector<double>{100, 150, 200, 300, 400, 500, 900}));
}

TEST_F(EventOrder, FieldByNameOfAMissingFieldRaisesTheSpanishMessage) {
    openQuietly();
    EXPECT_EQ(ds.FindField(QStringLiteral("no_existe")), nullptr);
    // Names match regardless of case, and both lookups return the same field object; they differ
    // in that FindField gives nullptr for an unknown name where FieldByName raises.
    EXPECT_EQ(ds.FindField(QStringLiteral("COD_EMPL")), &ds.FieldByName(QStringLiteral("cod_empl")));
    try {
        ds.FieldByName(QStringLiteral("no_existe"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'no_existe' no encontrado"));
    }
}

TEST_F(EventOrder, OperationsOnAClosedDataSetRaise) {
    EXPECT_THROW(ds.Next(), EDatabaseError);
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Locate(QStringLiteral("cod_empl"), 1), EDatabaseError);
}

} // namespace
