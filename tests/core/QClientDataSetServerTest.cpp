// The suite's client dataset against the real application server (in-process, over SQLite and
// PostgreSQL with the demo data): reads and writes NM_INCAP, posts, deletes and inserts applied at once,
// an apply that fails keeps the change for the next one, and a record another session changed comes
// back through the reconcile handler.
#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/ReconcileErrorDialog.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::Backend;

const QString kPassword = QStringLiteral("clave-cliente-1");
const QString kServerName = QStringLiteral("VPtolvex.VPtolvexDmr");
const QString kServerGuid = QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}");
// The fixed order makes Next() and Last() land on predictable records.
const QString kStatement = QStringLiteral("SELECT * FROM nm_incap WHERE cod_empr = 1 ORDER BY rmt_inca");

// Each test gets a new database on the backend under test, an in-process server over it, a
// logged-in connection and a dataset that is set up but still closed.
class ClientServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Static because each test has a new fixture object; the number keeps the databases apart,
        // as in client_1 and client_2.
        static int counter = 0;
        database_ = std::make_unique<testsupport::FreshDatabase>(GetParam(),
                                                                 QStringLiteral("client_%1").arg(++counter));
        // A backend that cannot be reached skips the test instead of failing it; the skip also
        // leaves SetUp, so nothing below runs.
        if (!database_->available())
            GTEST_SKIP() << database_->reason().toStdString();
        QString error;
        {
            // The inner block ends the use of this set-up database before the server starts on the
            // same configuration.
            auto db = appserver::Database::open(database_->config(),
                                                QStringLiteral("client-setup-%1").arg(counter), &error);
            ASSERT_TRUE(db) << error.toStdString();
            const appserver::SqlOutcome schema = db->createSchema();
            ASSERT_TRUE(schema.ok) << schema.error.toStdString();
            // Asks for four incapacities, since several tests need a second record to move to. The
            // password stored here is the one connectAndLogIn() sends.
            ASSERT_TRUE(appserver::DemoData::fill(*db,
                                                  {{QStringLiteral("password"), kPassword},
                                                   {QStringLiteral("employees"), 3},
                                                   {QStringLiteral("incapacities"), 4}},
                                                  &error))
                << error.toStdString();
        }
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config());
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
        connectAndLogIn(first_, QStringLiteral("DCOMCnction"));
        prepare(ds_, first_);
    }

    // Opens a session on the fixture's server and logs in as admin. It also serves to reopen a
    // connection that was closed, and to log in a second one. The ASSERT leaves only this helper.
    void connectAndLogIn(QDCOMConnection& connection, const QString& name) {
        connection.setName(name);
        connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server_->port()));
        connection.setServerGUID(kServerGuid);
        connection.setServerName(kServerName);
        connection.Open();
        // The login arguments go by position, so their order matters.
        QVariantList in{QString(),
                        QStringLiteral("admin"),
                        kPassword,
                        QStringLiteral("D"),
                        1,
                        QStringLiteral("VPtolvex"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DCOM")};
        QVariantList out;
        QString error;
        ASSERT_EQ(connection.AppServer().ProgramLogin(in, out, error), 0) << error.toStdString();
    }

    // Leaves the dataset closed, so the caller decides when the rows are read. The dataset is
    // given the connection's address, so the connection should outlive it.
    static void prepare(QClientDataSet& ds, QDCOMConnection& connection) {
        ds.setName(QStringLiteral("QryNmIncap"));
        ds.setProvider(&connection);
        ds.setProviderName(QStringLiteral("DtsPNmIncap"));
        ds.setQMainTable(QStringLiteral("NM_INCAP"));
        ds.setSQLText(kStatement);
    }

    // The observation of the server's data through a dataset of its own.
    QVariant storedValue(int rmtInca, const QString& field) {
        // A newly opened dataset reads the rows from the server, so a change that ds_ holds but
        // has not applied does not show here. It goes over first_, which must be open.
        QClientDataSet check;
        prepare(check, first_);
        check.Open();
        // The marker text tells a missing record from one whose field is empty.
        if (!check.Locate(QStringLiteral("rmt_inca"), rmtInca))
            return QVariant(QStringLiteral("<no existe>"));
        return check.FieldByName(field).Value();
    }

    int storedCount() {
        QClientDataSet check;
        prepare(check, first_);
        check.Open();
        return check.RecordCount();
    }

    // With AutoApply on, Post() also sends the change, so a failed apply raises from here and a
    // reconcile dialog is answered during this call.
    void edit(QClientDataSet& ds, const QString& text) {
        ds.Edit();
        ds.FieldByName(QStringLiteral("obs_erva")).setValue(text);
        ds.Post();
    }

    // Members are destroyed from the last to the first: the dataset, its connection, the server
    // and at the end the database.
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    QDCOMConnection first_;
    QClientDataSet ds_;
};

// The marker text makes a missing exception visible in the failure output.
QString messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST_P(ClientServerTest, PostedEditIsAppliedAtOnce) {
    ds_.Open();
    ASSERT_GT(ds_.RecordCount(), 1);
    const int rmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();
    edit(ds_, QStringLiteral("revisada por la prueba"));
    EXPECT_EQ(ds_.ChangeCount(), 0);
    EXPECT_EQ(storedValue(rmt, QStringLiteral("obs_erva")).toString(),
              QStringLiteral("revisada por la prueba"));
    // edit() sets only obs_erva, so the login name found here was not written by the test.
    EXPECT_EQ(storedValue(rmt, QStringLiteral("act_usua")).toString(), QStringLiteral("admin"));
}

TEST_P(ClientServerTest, DeleteIsAppliedAtOnce) {
    ds_.Open();
    const int before = ds_.RecordCount();
    ds_.Last();
    const int rmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();
    ds_.Delete();
    EXPECT_EQ(ds_.ChangeCount(), 0);
    EXPECT_EQ(storedCount(), before - 1);
    EXPECT_EQ(storedValue(rmt, QStringLiteral("rmt_inca")).toString(), QStringLiteral("<no existe>"));
}

TEST_P(ClientServerTest, InsertedRecordTakesTheServersNumber) {
    ds_.Open();
    ds_.First();
    // The values are copied before Append(), because afterwards the same fields belong to the new
    // record.
    QVariantList copy;
    for (platform::Field* field : ds_.Fields())
        copy.append(field->Value());
    const int before = ds_.RecordCount();
    ds_.Append();
    for (int i = 0; i < ds_.FieldCount(); ++i)
        ds_.Fields().at(i)->setValue(copy.at(i));
    // The copied number belongs to an existing record. Zero replaces it, and the test then expects
    // a number above zero.
    ds_.FieldByName(QStringLiteral("rmt_inca")).setValue(0);
    ds_.FieldByName(QStringLiteral("obs_erva")).setValue(QStringLiteral("nueva"));
    ds_.Post();
    EXPECT_EQ(ds_.ChangeCount(), 0);
    // Read from ds_ itself, so the number given by the server must have come back into the local
    // record.
    const int assigned = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();
    EXPECT_GT(assigned, 0);
    EXPECT_EQ(storedCount(), before + 1);
    EXPECT_EQ(storedValue(assigned, QStringLiteral("obs_erva")).toString(), QStringLiteral("nueva"));
}

TEST_P(ClientServerTest, FailedApplyKeepsTheChangeAndSendsItWithTheNextApply) {
    ds_.Open();
    const int firstRmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();
    first_.Close(); // the connection is gone
    const QString message = messageOf([&] { edit(ds_, QStringLiteral("sin servidor")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("QryNmIncap: "))) << message.toStdString();
    // The post succeeded locally and only the apply failed, so the change waits in the log.
    EXPECT_EQ(ds_.ChangeCount(), 1);

    // Reopens the same connection object, so ds_ needs no new provider and keeps its open rows and
    // the waiting change.
    connectAndLogIn(first_, QStringLiteral("DCOMCnction"));
    ds_.Next();
    const int secondRmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();
    edit(ds_, QStringLiteral("con servidor"));
    EXPECT_EQ(ds_.ChangeCount(), 0);
    // The first record was not posted again: its text arrived with the apply that the second post
    // started.
    EXPECT_EQ(storedValue(firstRmt, QStringLiteral("obs_erva")).toString(), QStringLiteral("sin servidor"));
    EXPECT_EQ(storedValue(secondRmt, QStringLiteral("obs_erva")).toString(), QStringLiteral("con servidor"));
}

TEST_P(ClientServerTest, RecordChangedByAnotherSessionComesBackThroughTheReconcileHandler) {
    ds_.Open();
    const int rmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger();

    QDCOMConnection second;
    connectAndLogIn(second, QStringLiteral("DCOMCnction2"));
    QClientDataSet other;
    prepare(other, second);
    other.Open();
    ASSERT_TRUE(other.Locate(QStringLiteral("rmt_inca"), rmt));
    // This edit has to come after ds_.Open(), so that ds_ still holds the old values and its own
    // edit conflicts.
    edit(other, QStringLiteral("del otro usuario"));

    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The answer is scripted before the edit, because the dialog comes up inside Post().
    dialogs.expectMessageContaining(QStringLiteral("QryNmIncap"),
                                    ReconcileErrorDialog::answerFor(platform::raCorrect));
    edit(ds_, QStringLiteral("mío"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(ds_.State(), platform::dsEdit) << "the user may correct the record and post again";
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("rmt_inca")).AsInteger(), rmt);
    EXPECT_EQ(ds_.ChangeCount(), 1);
    // The rejected text must not have reached the server, although ds_ still holds it.
    EXPECT_EQ(storedValue(rmt, QStringLiteral("obs_erva")).toString(), QStringLiteral("del otro usuario"));

    dialogs.expectMessageContaining(QStringLiteral("QryNmIncap"),
                                    ReconcileErrorDialog::answerFor(platform::raCancel));
    // The record was left in edit with the same values, so posting it again conflicts again, and
    // this time the scripted answer is Cancelar.
    ds_.Post();
    EXPECT_EQ(ds_.State(), platform::dsBrowse);
    EXPECT_EQ(ds_.ChangeCount(), 0) << "Cancelar drops the change";
}

// Runs each of the tests above once for every backend that allBackends() returns.
INSTANTIATE_TEST_SUITE_P(Engines, ClientServerTest, ::testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);
