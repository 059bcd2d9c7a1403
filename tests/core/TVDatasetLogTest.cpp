// The change log on a client dataset whose provider is a recording stand-in: which audit rows an
// edit, a no-change edit, a delete and a refused operation leave, and the handlers it gives back.
#include "core/TVDatasetLog.h"
#include "core/QClientDataSet.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using platform::DataPacket;
using platform::FieldDef;
using platform::FieldType;

namespace {

// Records every apply; answers the watched statement with two incapacities and GN_LOGBO with its
// eight columns and no rows. rejectLog makes the server refuse the audit row.
class RecordingProvider : public platform::IProvider {
public:
    // The defaulted comparison lets a test check a whole row with one expectation, so a difference
    // in any column fails it.
    struct AuditRow {
        QString operation, user, table, detail;
        double employee = -1;
        bool operator==(const AuditRow&) const = default;
    };

    bool rejectLog = false;
    QVector<AuditRow> rows;
    QStringList appliedTables;

    // Only the audit statement is answered with columns; any other gets an empty packet. The
    // watched rows reach their dataset through setData in the fixture.
    DataPacket getRecords(const QString& providerName, const QString& commandText,
                          const platform::ParamList&) override {
        if (commandText.contains(QLatin1String("GN_LOGBO"))) {
            EXPECT_EQ(providerName, QStringLiteral("DtsPTemporal"));
            DataPacket log;
            // The order of these columns matters, because applyUpdates picks the values by their
            // index.
            log.fields = {def("ope_logb", FieldType::String, 1),  def("usu_logb", FieldType::String, 8),
                          def("fec_logb", FieldType::DateTime),   def("tab_logb", FieldType::String, 10),
                          def("det_logb", FieldType::Memo),       def("dip_logb", FieldType::String, 255),
                          def("nmb_logb", FieldType::String, 64), def("cod_empl", FieldType::Float)};
            return log;
        }
        return {};
    }

    platform::ApplyResult applyUpdates(const QString&, const QString&, const platform::Delta& delta,
                                       int) override {
        platform::ApplyResult result;
        // Noted before any decision, so the list shows each attempt to apply, including those that
        // are then refused.
        appliedTables.append(delta.tableName);
        // Changes to the watched table are accepted without being stored: a result with no errors
        // means success.
        if (delta.tableName != QLatin1String("GN_LOGBO"))
            return result;
        for (int i = 0; i < delta.records.size(); ++i) {
            // A refused record is reported with its index in the delta and leaves no entry in
            // rows.
            if (rejectLog) {
                result.errorCount++;
                result.errors.append({i, QStringLiteral("rechazo"), QStringLiteral("Sin permiso"), {}, {}});
                continue;
            }
            const QVector<QVariant>& v = delta.records[i].newValues;
            // The values at 2, 5 and 6 are left out of the comparison; the one at 2 is the moment
            // of writing, which a test cannot predict.
            rows.append(
                {v[0].toString(), v[1].toString(), v[3].toString(), v[4].toString(), v[7].toDouble()});
        }
        return result;
    }

private:
    static FieldDef def(const char* name, FieldType type, int size = 0) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    }
};

// Builds the watched table. The name "dias" is contained in "num_dias", which the test of the
// reported fields relies on. Without the employee column there is only one row.
DataPacket incapacities(bool withEmployee = true) {
    DataPacket p;
    const auto add = [&p](const char* name, FieldType type, int size = 0) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        p.fields.append(f);
    };
    add("cod_empr", FieldType::SmallInt);
    add("rmt_inca", FieldType::Integer);
    if (withEmployee)
        add("cod_empl", FieldType::Float);
    add("num_dias", FieldType::Integer);
    add("dias", FieldType::Integer);
    add("obs_inca", FieldType::String, 40);
    // These two keys are what the log must write for every edit, changed or not.
    p.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
    if (withEmployee) {
        p.rows = {{1, 10, 1234.0, 3, 3, QStringLiteral("gripa")},
                  {1, 11, 77.0, 5, 5, QStringLiteral("fractura")}};
    } else {
        p.rows = {{1, 10, 3, 3, QStringLiteral("gripa")}};
    }
    return p;
}

class ChangeLogTest : public ::testing::Test {
protected:
    void SetUp() override { open(true); }

    // Kept apart from SetUp so that a test can start again with a table that has no employee
    // column.
    void open(bool withEmployee) {
        ds = std::make_unique<QClientDataSet>();
        ds->setName(QStringLiteral("QryNmIncap"));
        ds->setProvider(&provider);
        ds->setProviderName(QStringLiteral("DtsPNmIncap"));
        ds->setQMainTable(QStringLiteral("NM_INCAP"));
        ds->setData(incapacities(withEmployee));
        log = std::make_unique<TVDatasetLog>();
        // Attaching puts the log's hooks into the dataset, so handlers a test assigns later
        // replace the hooks. Tests that need handlers of their own therefore detach the log first.
        log->setDataSet(ds.get());
        log->setUsuario(QStringLiteral("ANA"));
    }

    // The provider is declared first because the dataset keeps a pointer to it: the log is
    // destroyed first, then the dataset, and the provider last.
    RecordingProvider provider;
    std::unique_ptr<QClientDataSet> ds;
    std::unique_ptr<TVDatasetLog> log;
};

// The key fields come first, with equal old and new values, then the changed field; unchanged
// fields such as num_dias are missing. The employee 1234 is taken from the first row of the table.
TEST_F(ChangeLogTest, AnEditWritesTheChangedFieldAndTheKey) {
    ds->Edit();
    ds->FieldByName(QStringLiteral("obs_inca")).setAsString(QStringLiteral("gripa fuerte"));
    ds->Post();
    ASSERT_EQ(provider.rows.size(), 1);
    const QString detail = QStringLiteral("cod_empr: Anterior = 1, Actual = 1\r\n"
                                          "rmt_inca: Anterior = 10, Actual = 10\r\n"
                                          "obs_inca: Anterior = gripa, Actual = gripa fuerte");
    EXPECT_EQ(provider.rows[0], (RecordingProvider::AuditRow{"E", "ANA", "NM_INCAP", detail, 1234.0}));
    EXPECT_TRUE(log->timerActive());
}

TEST_F(ChangeLogTest, AnEditWithoutChangesStillWritesTheKeyAndTheReportedFields) {
    // Given in capitals while the field is in small letters, so the match must ignore case.
    log->setFieldsToReportOnEdit(QStringLiteral("NUM_DIAS"));
    ds->Edit();
    ds->Post();
    ASSERT_EQ(provider.rows.size(), 1);
    // "DIAS" occurs inside "NUM_DIAS": it is reported as well.
    EXPECT_EQ(provider.rows[0].detail, QStringLiteral("cod_empr: Anterior = 1, Actual = 1\r\n"
                                                      "rmt_inca: Anterior = 10, Actual = 10\r\n"
                                                      "num_dias: Anterior = 3, Actual = 3\r\n"
                                                      "dias: Anterior = 3, Actual = 3"));
}

TEST_F(ChangeLogTest, ADeleteWritesEveryDataField) {
    ds->Next();
    ds->Delete();
    ASSERT_EQ(provider.rows.size(), 1);
    EXPECT_EQ(provider.rows[0],
              (RecordingProvider::AuditRow{"D", "ANA", "NM_INCAP",
                                           "cod_empr = 1\r\nrmt_inca = 11\r\ncod_empl = 77\r\n"
                                           "num_dias = 5\r\ndias = 5\r\nobs_inca = fractura",
                                           77.0}));
}

TEST_F(ChangeLogTest, ARecordWithoutEmployeeWritesZero) {
    open(false);
    ds->Delete();
    ASSERT_EQ(provider.rows.size(), 1);
    EXPECT_EQ(provider.rows[0].employee, 0.0);
}

TEST_F(ChangeLogTest, ARefusedDeleteWritesNothing) {
    ds->BeforeDelete = nullptr;
    // Detaching first makes the refusing handler the dataset's own, which the log then calls from
    // its hook. The exception must come before the audit row is written, or a delete that never
    // happened would be logged.
    log->setDataSet(nullptr);
    ds->BeforeDelete = [](platform::DataSet&) { throw platform::EAbort(); };
    log->setDataSet(ds.get());
    EXPECT_THROW(ds->Delete(), platform::EAbort);
    EXPECT_TRUE(provider.rows.isEmpty());
    EXPECT_EQ(ds->RecordCount(), 2);
}

// An insert is posted through the same BeforePost hook as an edit, so the log has to tell the two
// states apart.
TEST_F(ChangeLogTest, InsertsAreNotLogged) {
    ds->Append();
    ds->FieldByName(QStringLiteral("cod_empr")).setAsInteger(1);
    ds->FieldByName(QStringLiteral("rmt_inca")).setAsInteger(12);
    ds->Post();
    EXPECT_TRUE(provider.rows.isEmpty());
}

// The exception leaves Post before anything is applied. The dataset stays in edit state, so the
// typed value is not lost and the post can be repeated once a user is set.
TEST_F(ChangeLogTest, WithoutUserTheEditFailsAndIsNotPosted) {
    log->setUsuario(QString());
    ds->Edit();
    ds->FieldByName(QStringLiteral("obs_inca")).setAsString(QStringLiteral("x"));
    try {
        ds->Post();
        FAIL() << "the post went through";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("No se ha asignado el campo usuario para las pistas de Auditoria"));
    }
    EXPECT_EQ(ds->State(), platform::dsEdit);
    EXPECT_TRUE(provider.rows.isEmpty());
}

// The hook is called directly, so only the checks of the log run and no record is deleted. A table
// name made of blanks counts as no name.
TEST_F(ChangeLogTest, ReadOnlyOrTablelessDatasetsAreRefused) {
    ds->setReadOnly(true);
    try {
        ds->BeforeDelete(*ds);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla"));
    }
    ds->setReadOnly(false);
    ds->setQMainTable(QStringLiteral("  "));
    try {
        ds->BeforeDelete(*ds);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La consulta no tiene asignada la tabla principal"));
    }
}

// The audit row is sent before the change itself. When the server refuses it, the post ends with
// an error, and the absence of NM_INCAP from the applied tables proves that the change was never
// sent.
TEST_F(ChangeLogTest, AnAuditRowTheServerRefusesStopsThePost) {
    provider.rejectLog = true;
    ds->Edit();
    ds->FieldByName(QStringLiteral("obs_inca")).setAsString(QStringLiteral("x"));
    EXPECT_THROW(ds->Post(), platform::EDatabaseError);
    EXPECT_EQ(ds->State(), platform::dsEdit);
    EXPECT_FALSE(provider.appliedTables.contains(QStringLiteral("NM_INCAP")));
}

TEST_F(ChangeLogTest, DisabledLogWritesNothingButCallsThePreviousHandlers) {
    QStringList calls;
    // The handlers have to be in the dataset before the log is attached, as it remembers only
    // those it finds at that moment.
    log->setDataSet(nullptr);
    ds->BeforeEdit = [&](platform::DataSet&) { calls << QStringLiteral("edit"); };
    ds->BeforePost = [&](platform::DataSet&) { calls << QStringLiteral("post"); };
    log->setDataSet(ds.get());
    // Disabling stops the audit rows but leaves the hooks in place, so the earlier handlers must
    // still be called, once each.
    log->setEnabled(false);
    ds->Edit();
    ds->Post();
    EXPECT_EQ(calls, (QStringList{"edit", "post"}));
    EXPECT_TRUE(provider.rows.isEmpty());
}

TEST_F(ChangeLogTest, HandlersAreGivenBackWhenFreedOrRepointed) {
    QStringList calls;
    log->setDataSet(nullptr);
    ds->BeforeEdit = [&](platform::DataSet&) { calls << QStringLiteral("own edit"); };
    log->setDataSet(ds.get());
    QClientDataSet other;
    // Pointing the log at another dataset must put the old handlers back. The edit then calls "own
    // edit" exactly once, and BeforePost is empty again because it had no handler before.
    log->setDataSet(&other);
    ds->Edit();
    ds->Cancel();
    EXPECT_EQ(calls, (QStringList{"own edit"}));
    EXPECT_EQ(ds->BeforePost, nullptr);
    // Attached again so that the destruction of the log is tested as a second way of giving the
    // handlers back. It also takes the log away from the local dataset before that one goes out of
    // scope.
    log->setDataSet(ds.get());
    log.reset();
    ds->Edit();
    ds->Post();
    EXPECT_EQ(calls, (QStringList{"own edit", "own edit"}));
    EXPECT_TRUE(provider.rows.isEmpty());
}

TEST_F(ChangeLogTest, HooksWrappedByAnotherComponentOnlyPassEventsOnAfterTheLogDies) {
    QStringList calls;
    // The outer handler holds its own copy of the log's hook, so the log cannot take it back when
    // it is destroyed. The copy can still be called afterwards, and must then do no more than pass
    // the event to an earlier handler; here there was none.
    const platform::DataSet::NotifyEvent logHook = ds->BeforePost;
    ds->BeforePost = [&calls, logHook](platform::DataSet& d) {
        calls << QStringLiteral("outer");
        logHook(d);
    };
    log.reset();
    ds->Edit();
    ds->Post();
    EXPECT_EQ(calls, (QStringList{"outer"}));
    EXPECT_TRUE(provider.rows.isEmpty());
}

} // namespace
