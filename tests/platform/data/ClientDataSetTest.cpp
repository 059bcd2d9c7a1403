// The client dataset: loading from a provider, the change log, ApplyUpdates, reconcile, CancelUpdates.
#include "platform/data/ClientDataSet.h"
#include "platform/data/Messages.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::employeePacket;
using platform::testing::FakeProvider;

namespace {

// Drives a client dataset against a fake provider that hands out five employees, keeps the deltas
// it is sent and answers an apply through onApply. Posts and deletes collect in the dataset's
// change log; ApplyUpdates() sends the log as a delta, and OnReconcileError decides what becomes
// of a rejected record. SetUp() opens the dataset, so the tests start on the first record with an
// empty log. A subclass that applies at once shows where an apply falls among the dataset's
// events.
class ClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider.packet = employeePacket();
        ds.setProvider(&provider);
        ds.setProviderName(QStringLiteral("DtsPBiEmple"));
        ds.setCommandText(QStringLiteral("select * from bi_emple"));
        ds.Open();
    }
    // Looks the field up on every call, so it also works after a Close() and Open().
    Field& f(const char* name) { return ds.FieldByName(QString::fromLatin1(name)); }
    // Works on the current record, so callers place the cursor first. The change only enters the
    // log; nothing goes to the provider until ApplyUpdates().
    void editName(const char* name) {
        ds.Edit();
        f("nom_empl").setAsString(QString::fromUtf8(name));
        ds.Post();
    }
    // Declared before ds, which was given its address, so that it is destroyed after it.
    FakeProvider provider;
    ClientDataSet ds;
};

TEST_F(ClientDataSetTest, OpensFromTheProviderWithFieldsAndPrimaryIndex) {
    EXPECT_EQ(provider.getCalls, 1);
    EXPECT_EQ(provider.lastCommandText, QStringLiteral("select * from bi_emple"));
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldCount(), 5);
    EXPECT_TRUE(f("cod_empl").Required());
    EXPECT_EQ(f("nom_empl").Size(), 30);
    EXPECT_EQ(f("cod_empr").ProviderFlags(), pfDefault | pfInKey);
    ASSERT_EQ(ds.IndexDefs().size(), 1);
    // The company comes before the employee, and the delta names its key fields in this same
    // order.
    EXPECT_EQ(ds.IndexDefs()[0].Fields, QStringLiteral("cod_empr;cod_empl"));
    EXPECT_TRUE(ds.IndexDefs()[0].Options & ixPrimary);
    EXPECT_EQ(ds.updateTableName(), QStringLiteral("BI_EMPLE"));
}

TEST_F(ClientDataSetTest, OpenWithoutProviderRaises) {
    ClientDataSet other;
    // A try block instead of EXPECT_THROW, because the message is compared too; FAIL() catches an
    // Open() that does not raise.
    try {
        other.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), msg::missingProvider());
    }
}

TEST_F(ClientDataSetTest, PostsAndDeletesBuildTheDeltaInChangeOrder) {
    // The changes are made to record 2, then to a new last record, then to record 1, so the order
    // of the delta can be told from the order of the rows.
    ds.setRecNo(2);
    editName("BETO II");
    ds.Append();
    f("cod_empr").setAsInteger(1);
    f("cod_empl").setAsFloat(600);
    ds.Post();
    ds.First();
    ds.Delete();
    EXPECT_EQ(ds.ChangeCount(), 3);

    const Delta delta = ds.buildDelta();
    EXPECT_EQ(delta.tableName, QStringLiteral("BI_EMPLE"));
    EXPECT_EQ(delta.keyFields, (QStringList{"cod_empr", "cod_empl"}));
    ASSERT_EQ(delta.records.size(), 3);
    const DeltaRecord& modify = delta.records[0];
    EXPECT_EQ(modify.kind, UpdateKind::Modify);
    // Values are found by column position: 1 is cod_empl, 2 is nom_empl and 3 is sal_basi.
    EXPECT_EQ(modify.oldValues[2].toString(), QStringLiteral("BETO"));
    EXPECT_EQ(modify.newValues[2].toString(), QStringLiteral("BETO II"));
    EXPECT_FALSE(modify.newValues[3].isValid()) << "an unchanged column travels unassigned";
    EXPECT_EQ(delta.records[1].kind, UpdateKind::Insert);
    EXPECT_DOUBLE_EQ(delta.records[1].newValues[1].toDouble(), 600.0);
    EXPECT_TRUE(isNullValue(delta.records[1].newValues[2]));
    EXPECT_EQ(delta.records[2].kind, UpdateKind::Delete);
    EXPECT_EQ(delta.records[2].oldValues[2].toString(), QStringLiteral("ANA"));
}

TEST_F(ClientDataSetTest, UpdateStatusFollowsTheRecord) {
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
    editName("X");
    EXPECT_EQ(ds.UpdateStatus(), usModified);
    editName("Y");
    EXPECT_EQ(ds.ChangeCount(), 1) << "a record changed twice is one change";
    // The record is not posted yet: Insert() alone is enough for the inserted status.
    ds.Insert();
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    EXPECT_TRUE(isNullValue(f("nom_empl").OldValue())) << "a new record has no values as read";
}

TEST_F(ClientDataSetTest, ApplyClearsTheLogAndWritesTheServerValuesBack) {
    // Acts as a server that assigns values to new records. Each answer names its record by its
    // index in the delta, here 1, as the edit of the first record is 0. "COD_EMPL" in capitals
    // still reaches cod_empl.
    provider.onApply = [](const Delta& delta, int) {
        ApplyResult r;
        for (int i = 0; i < delta.records.size(); ++i) {
            if (delta.records[i].kind == UpdateKind::Insert)
                r.assigned.append({i,
                                   {{QStringLiteral("COD_EMPL"), 777},
                                    {QStringLiteral("nom_empl"), QStringLiteral("SERVIDOR")}}});
        }
        return r;
    };
    editName("NUEVO");
    ds.Append();
    f("cod_empr").setAsInteger(1);
    // Posted with code 0, which the server's 777 replaces after the apply.
    f("cod_empl").setAsFloat(0);
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_DOUBLE_EQ(f("cod_empl").AsFloat(), 777.0);
    EXPECT_EQ(f("nom_empl").AsString(), QStringLiteral("SERVIDOR"));
    EXPECT_DOUBLE_EQ(f("cod_empl").OldValue().toDouble(), 777.0)
        << "the applied values become the original ones";
    ds.First();
    EXPECT_EQ(f("nom_empl").OldValue().toString(), QStringLiteral("NUEVO"));
    // With an empty log ApplyUpdates() returns 0 without calling the provider, so deltas still
    // holds just the first one.
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    EXPECT_EQ(provider.deltas.size(), 1) << "nothing left to send";
}

TEST_F(ClientDataSetTest, AThrownApplyKeepsTheWholeLogForTheNextApply) {
    editName("UNO");
    ds.Next();
    ds.Delete();
    provider.failTransport = true;
    EXPECT_THROW(ds.ApplyUpdates(-1), EDatabaseError);
    EXPECT_EQ(ds.ChangeCount(), 2);
    provider.failTransport = false;
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    // The fake keeps a delta even when it then fails, so deltas[0] is the failed apply and
    // deltas[1] the repeated one.
    ASSERT_EQ(provider.deltas.size(), 2);
    EXPECT_EQ(provider.deltas[1].records.size(), 2) << "the failed changes are sent again";
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, ErrorsBeyondMaxErrorsRollBackTheWholeApply) {
    editName("UNO");
    ds.Next();
    editName("DOS");
    provider.onApply = [](const Delta&, int) {
        ApplyResult r;
        r.errorCount = 1;
        // Index 1 is the second edit, "DOS"; the provider reports nothing against the first.
        r.errors.append(
            ApplyError{1, QStringLiteral("E1"), QStringLiteral("Registro bloqueado"), {}, {}, {}});
        return r;
    };
    // A limit of 0 accepts no error, so the single one reported here is already too many.
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    EXPECT_EQ(ds.ChangeCount(), 2) << "the provider rolled back: the good record is not applied either";
}

// One row of the table: the action the handler answers with, and what must be left afterwards, as
// the number of changes still in the log and the name employee 300 shows.
struct ReconcileCase {
    const char* name;
    TReconcileAction action;
    qint64 changesAfter;
    const char* nameAfter;
};

// Built on the fixture, so each action starts from a freshly opened dataset.
class ReconcileTable : public ClientDataSetTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ReconcileTable, RejectedRecordIsHandledByTheAction) {
    const ReconcileCase& c = GetParam();
    QStringList seen;
    ds.OnReconcileError = [&](ClientDataSet& d, EReconcileError& e, UpdateKind kind,
                              TReconcileAction& action) {
        seen << e.message() << e.code() << d.FieldByName(QStringLiteral("nom_empl")).AsString();
        EXPECT_EQ(kind, UpdateKind::Modify);
        action = c.action;
    };
    provider.onApply = [](const Delta& delta, int) {
        ApplyResult r;
        r.errorCount = 1;
        // The server's row is the row as read with another name and salary, as if someone else had
        // saved in between. The name clashes with the local edit, the salary does not.
        QVector<QVariant> current = delta.records[0].oldValues;
        current[2] = QStringLiteral("OTRO USUARIO");
        current[3] = 1111.0;
        // In order: index in the delta, code, message, a detail text and the server's current row.
        // The handler reads the code and message from its exception.
        r.errors.append(ApplyError{0,
                                   QStringLiteral("CHANGED"),
                                   QStringLiteral("El registro fue cambiado por otro usuario"),
                                   QStringLiteral("0 rows"),
                                   current,
                                   {}});
        return r;
    };
    ds.setRecNo(3);
    ds.Edit();
    f("nom_empl").setAsString(QStringLiteral("MIO"));
    ds.Post();
    // Leaves the edited record, so a handler that sees "MIO" proves that ApplyUpdates() went back
    // to it.
    ds.First();
    EXPECT_EQ(ds.ApplyUpdates(-1), 1);
    EXPECT_EQ(seen, (QStringList{"El registro fue cambiado por otro usuario", "CHANGED", "MIO"}))
        << "the handler stands on the rejected record";
    EXPECT_EQ(ds.ChangeCount(), c.changesAfter);
    ASSERT_TRUE(ds.Locate(QStringLiteral("cod_empl"), 300));
    EXPECT_EQ(f("nom_empl").AsString(), QString::fromUtf8(c.nameAfter));
}

// The first four actions keep the edit pending, with one change and "MIO". Cancel returns to the
// name as read and Refresh takes the server's name; both empty the log.
INSTANTIATE_TEST_SUITE_P(Actions, ReconcileTable,
                         ::testing::Values(ReconcileCase{"Skip", raSkip, 1, "MIO"},
                                           ReconcileCase{"Abort", raAbort, 1, "MIO"},
                                           ReconcileCase{"Correct", raCorrect, 1, "MIO"},
                                           ReconcileCase{"Merge", raMerge, 1, "MIO"},
                                           ReconcileCase{"Cancel", raCancel, 0, "CARLA"},
                                           ReconcileCase{"Refresh", raRefresh, 0, "OTRO USUARIO"}),
                         [](const ::testing::TestParamInfo<ReconcileCase>& info) {
                             // GoogleTest adds this to the test's name, so the names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(ClientDataSetTest, MergeTakesTheServerValuesOfColumnsNotChangedHere) {
    ds.OnReconcileError = [](ClientDataSet&, EReconcileError&, UpdateKind, TReconcileAction& action) {
        action = raMerge;
    };
    int applies = 0;
    provider.onApply = [&](const Delta& delta, int) {
        ApplyResult r;
        // Only the first apply is rejected; the second gets an empty result, which counts as
        // success.
        if (applies++ > 0)
            return r;
        r.errorCount = 1;
        QVector<QVariant> current = delta.records[0].oldValues;
        // Only the salary differs from the row as read, so the merge has one value to take from
        // the server and the local name to keep.
        current[3] = 1111.0;
        r.errors.append(
            ApplyError{0, QStringLiteral("CHANGED"), QStringLiteral("cambiado"), {}, current, {}});
        return r;
    };
    editName("MIO");
    ds.ApplyUpdates(-1);
    EXPECT_DOUBLE_EQ(f("sal_basi").AsFloat(), 1111.0);
    EXPECT_EQ(f("nom_empl").AsString(), QStringLiteral("MIO"));
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    // deltas[1] is the second apply. Its old salary is the 1111 of the merge, so the server's row
    // no longer looks changed.
    EXPECT_DOUBLE_EQ(provider.deltas[1].records[0].oldValues[3].toDouble(), 1111.0)
        << "the next apply compares with the server's row";
}

TEST_F(ClientDataSetTest, RefreshOfARecordGoneOnTheServerDropsItAndAnEditOfIt) {
    ds.OnReconcileError = [](ClientDataSet& d, EReconcileError&, UpdateKind, TReconcileAction& action) {
        // Opens an edit on the rejected record from inside the handler; dropping the record has to
        // end that edit as well, hence dsBrowse below.
        d.Edit();
        action = raRefresh;
    };
    provider.onApply = [](const Delta&, int) {
        ApplyResult r;
        r.errorCount = 1;
        // The error brings no current row to refresh from, so the record goes and five become
        // four.
        r.errors.append(
            ApplyError{0, QStringLiteral("GONE"), QStringLiteral("El registro ya no existe"), {}, {}, {}});
        return r;
    };
    ds.setRecNo(2);
    editName("MIO");
    ds.ApplyUpdates(-1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(ds.Locate(QStringLiteral("cod_empl"), 200));
}

TEST_F(ClientDataSetTest, AbortStopsReconcilingTheRemainingErrors) {
    int calls = 0;
    ds.OnReconcileError = [&](ClientDataSet&, EReconcileError&, UpdateKind, TReconcileAction& action) {
        ++calls;
        action = raAbort;
    };
    provider.onApply = [](const Delta&, int) {
        ApplyResult r;
        r.errorCount = 2;
        r.errors.append(ApplyError{0, QStringLiteral("E"), QStringLiteral("uno"), {}, {}, {}});
        r.errors.append(ApplyError{1, QStringLiteral("E"), QStringLiteral("dos"), {}, {}, {}});
        return r;
    };
    editName("A");
    ds.Next();
    editName("B");
    // The result is the provider's count of 2, although the handler ran once; both edits stay in
    // the log.
    EXPECT_EQ(ds.ApplyUpdates(-1), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.ChangeCount(), 2);
}

TEST_F(ClientDataSetTest, CancelUpdatesRestoresEveryRecordAsRead) {
    // One change of each kind: the undo must restore a value, bring back a deleted record and
    // remove an added one.
    editName("CAMBIO");
    ds.setRecNo(3);
    ds.Delete();
    ds.Append();
    f("cod_empr").setAsInteger(1);
    f("cod_empl").setAsFloat(600);
    ds.Post();
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next())
        names << f("nom_empl").AsString();
    EXPECT_EQ(names, (QStringList{"ANA", "BETO", "CARLA", "DIANA", "ana maria"}));
}

TEST_F(ClientDataSetTest, DeletingAnInsertedRecordLeavesNothingInTheLog) {
    ds.Append();
    f("cod_empr").setAsInteger(1);
    f("cod_empl").setAsFloat(600);
    ds.Post();
    // The cursor is still on the record just posted. The provider has never been sent it, so the
    // insert and the delete cancel out.
    ds.Delete();
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, RefreshRefusesPendingChangesAndOtherwiseKeepsTheRecord) {
    editName("X");
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
    ds.CancelUpdates();
    ASSERT_TRUE(ds.Locate(QStringLiteral("cod_empl"), 400));
    // Exchanges ANA and DIANA on the provider's side, so employee 400 comes back as record 1
    // instead of 4. The cursor must follow the record, not its position.
    std::swap(provider.packet.rows[0], provider.packet.rows[3]);
    int scrolls = 0;
    // Set after Locate(), so that move is not counted.
    ds.AfterScroll = [&](DataSet&) { ++scrolls; };
    ds.Refresh();
    EXPECT_EQ(scrolls, 0) << "a refresh is not a move";
    // One call for the open and one for this refresh; the refused refresh never reached the
    // provider.
    EXPECT_EQ(provider.getCalls, 2);
    EXPECT_DOUBLE_EQ(f("cod_empl").AsFloat(), 400.0);
    EXPECT_EQ(ds.RecNo(), 1);
}

// A subclass in the shape of the suite's dataset: it applies every post and delete at once.
class AutoApplyDataSet : public ClientDataSet {
public:
    // Not owned. It must be set before the first post or delete, as apply() writes to it.
    QStringList* log = nullptr;
    // The base Post() has already run AfterPost when it returns, so an AfterPost handler still
    // finds the change in the log.
    void Post() override {
        ClientDataSet::Post();
        apply();
    }

protected:
    // Delete() runs this step between BeforeDelete and AfterDelete, so the provider has answered
    // before AfterDelete runs. Moving the apply to an override of Delete() would change that
    // order.
    void InternalDelete() override {
        ClientDataSet::InternalDelete();
        apply();
    }

private:
    void apply() {
        // Deleting a record that was never applied leaves the log empty; then there is nothing to
        // send and no "apply" is noted.
        if (ChangeCount() == 0)
            return;
        *log << QStringLiteral("apply");
        ApplyUpdates(-1);
    }
};

TEST(AutoApply, AppliesAfterAfterPostAndBeforeAfterDelete) {
    FakeProvider provider;
    provider.packet = employeePacket();
    QStringList log;
    AutoApplyDataSet ds;
    ds.log = &log;
    ds.setProvider(&provider);
    ds.Open();
    ds.BeforePost = [&](DataSet&) { log << QStringLiteral("BeforePost"); };
    ds.AfterPost = [&](DataSet&) { log << QStringLiteral("AfterPost"); };
    ds.BeforeDelete = [&](DataSet&) { log << QStringLiteral("BeforeDelete"); };
    ds.AfterDelete = [&](DataSet&) { log << QStringLiteral("AfterDelete"); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("X"));
    ds.Post();
    ds.Delete();
    EXPECT_EQ(log, (QStringList{"BeforePost", "AfterPost", "apply", "BeforeDelete", "apply", "AfterDelete"}));
    EXPECT_EQ(ds.ChangeCount(), 0);
    // One delta for the post and one for the delete, as each was sent on its own.
    EXPECT_EQ(provider.deltas.size(), 2);
}

TEST(AutoApply, AFailedApplyOfADeleteKeepsTheDeleteInTheLog) {
    FakeProvider provider;
    provider.packet = employeePacket();
    QStringList log;
    AutoApplyDataSet ds;
    ds.log = &log;
    ds.setProvider(&provider);
    ds.Open();
    provider.failTransport = true;
    // apply() throws after the base class has removed the record, so the exception leaves Delete()
    // with four records, browse state and the delete still pending.
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.ChangeCount(), 1);
    provider.failTransport = false;
    // Called directly: the delete is already in the log, so repeating the apply needs no second
    // Delete().
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    EXPECT_EQ(provider.deltas.back().records.at(0).kind, UpdateKind::Delete);
}

} // namespace

TEST_F(ClientDataSetTest, IndexFieldNamesOrderTheRecordsAndKeepTheCursorAndTheOrderOnReopen) {
    // Walks all records and leaves the cursor at the end, so a check of the cursor has to come
    // before it or move first.
    const auto order = [&] {
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << f("nom_empl").AsString();
        return names;
    };
    ASSERT_TRUE(ds.Locate(QStringLiteral("cod_empl"), 400));
    ds.setIndexFieldNames(QStringLiteral("cod_empr;sal_basi"));
    EXPECT_EQ(f("cod_empl").AsFloat(), 400.0) << "the cursor stays on its record";
    // Company first, then salary: CARLA of company 0 leads, although her record is third in the
    // packet.
    EXPECT_EQ(order(), QStringList({"CARLA", "ANA", "BETO", "ana maria", "DIANA"}));

    ds.setIndexFieldNames(QStringLiteral("fec_ingr"));
    EXPECT_EQ(order(), QStringList({"CARLA", "BETO", "ANA", "DIANA", "ana maria"}));
    ds.Close();
    // Fetches the packet again in the provider's own order, which starts with ANA, so the index
    // has to be applied anew for CARLA to come first.
    ds.Open();
    EXPECT_EQ(order(), QStringList({"CARLA", "BETO", "ANA", "DIANA", "ana maria"}))
        << "an open keeps the order";
    ds.First();
    EXPECT_EQ(f("nom_empl").AsString(), QStringLiteral("CARLA"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("fec_ingr"));
}
