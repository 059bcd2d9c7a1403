// Killing the server process in the middle of an apply leaves no half-written change.
#include "tests/appserver/framework/FrameworkFixture.h"

#include "platform/data/Exceptions.h"
#include "tests/support/ServerProcess.h"

#include <thread>

namespace {

using fixture::ServerTest;

// Runs a child server on the fixture's own database, has a client apply a delta of eleven records
// through it, and kills the child once it reports the apply stalled. A direct connection, which
// needs no server, then reads the table, where the ten seeded rows must still carry their first
// note. The rows have to be seeded and the in-process server dropped before the child starts.
class Crash : public ServerTest {};

QString dbArgument(const appserver::DatabaseConfig& c) {
    if (c.dialect == appserver::Dialect::SQLite)
        return QStringLiteral("sqlite:") + c.path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
}

TEST_P(Crash, KilledServerLeavesNoHalfWrittenApply) {
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(direct(QStringLiteral("INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, obs_erva) "
                                          "VALUES (1, %1, %2, 'antes')")
                               .arg(i)
                               .arg(1000 + i))
                        .ok);
    }
    server_.reset(); // the in-process server is not needed: the child serves this database
    testsupport::ServerProcess child;
    QString error;
    ASSERT_TRUE(
        child.start(QStringLiteral(PTOLVEX_FIXTURE_SERVER),
                    {QStringLiteral("--db"), dbArgument(database_->config()), QStringLiteral("--quiet"),
                     QStringLiteral("--test-stall-apply"), QStringLiteral("6")},
                    &error))
        << error.toStdString();

    platform::RemoteServer client;
    client.setTimeouts({5000, 60000, 30000});
    client.connectTo(QStringLiteral("127.0.0.1"), child.port(), fixture::kProgram, fixture::kGuid);
    QVariantList args{QStringLiteral("ana"), 1};
    client.callMethod(QStringLiteral("FxLogin"), args);
    const platform::DataPacket p =
        client.getRecords(fixture::kProvider, QStringLiteral("select * from fx_incap order by rmt_inca"), {});
    ASSERT_EQ(p.rows.size(), 10);
    platform::Delta delta = fixture::modifyDelta(p, 0, QStringLiteral("obs_erva"), QStringLiteral("después"));
    // modifyDelta() builds a whole delta around one record, so the record alone is taken out and
    // appended to the first delta, which has the same fields. Ten edits and the insert below make
    // eleven records.
    for (int r = 1; r < 10; ++r)
        delta.records.push_back(
            fixture::modifyDelta(p, r, QStringLiteral("obs_erva"), QStringLiteral("después")).records[0]);
    delta.records.push_back(fixture::insertDelta(p, 1, 9999, QStringLiteral("nueva")).records[0]);

    // A plain bool is enough: the thread writes it, and it is read only after join().
    bool threw = false;
    std::thread applying([&] {
        try {
            client.applyUpdates(fixture::kProvider, {}, delta, -1);
        } catch (const platform::Exception&) {
            threw = true;
        }
    });
    const bool stalled = child.waitForLine(QStringLiteral("APPLY STALLED"), 30000);
    // The kill ends the call that the thread waits in, so it precedes the join. The check of
    // stalled comes after both, because a failed ASSERT returns at once and destroying a joinable
    // std::thread terminates the test program.
    child.kill();
    applying.join();
    ASSERT_TRUE(stalled) << "the server never reached the middle of the apply";
    EXPECT_TRUE(threw) << "the client was told the apply succeeded";

    const auto after = direct(
        QStringLiteral("select count(*), sum(case when obs_erva = 'antes' then 1 else 0 end) from fx_incap"));
    ASSERT_TRUE(after.ok) << after.error.toStdString();
    // A count of 11 would mean that the insert survived; a sum below 10, that an edit did.
    EXPECT_EQ(after.rows[0][0].toInt(), 10);
    EXPECT_EQ(after.rows[0][1].toInt(), 10);
}

INSTANTIATE_TEST_SUITE_P(Backends, Crash, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
