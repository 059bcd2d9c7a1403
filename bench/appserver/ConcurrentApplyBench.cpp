// 32 sessions applying edits concurrently through the server on PostgreSQL, against `pgbench -N`
// (32 clients) on the same throw-away cluster. Each measures for PTOLVEX_BENCH_SECONDS (default 5);
// the rates are the counters "tps" (pgbench) and "applies_per_s" (the server).
#include "appserver/AppServer.h"
#include "appserver/ApplyService.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "bench/support/GoalTable.h"
#include "bench/support/OneEdit.h"
#include "platform/remote/RemoteServer.h"
#include "tests/support/PostgresCluster.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace benchfigures {
// In seconds. BM_PostgresOneApply adds it to twice the bare UPDATE time to form the reference its
// own figure is held against.
extern double loopbackSeconds; // measured by AppServerBench.cpp, which runs first
}

namespace {

// One number sets the pgbench clients, the client threads, the rows seeded for them and, plus 8,
// the server's threads, so both sides of the comparison keep the same concurrency.
constexpr int kSessions = 32;
// Stays 0 when pgbench is skipped or prints no rate; the goal check of the 32-session benchmark
// then counts as not met.
double pgbenchTps = 0; // measured first, the baseline of the server's rate

// An unset or non-numeric variable reads as 0, so it takes the default of 5 just as zero and
// negative values do.
int seconds() {
    const int s = qEnvironmentVariableIntValue("PTOLVEX_BENCH_SECONDS");
    return s > 0 ? s : 5;
}

// Starts the cluster on the first call and hands the same one to every later caller. The result of
// start() is not passed on here, so each benchmark asks available() first and then creates a
// database of its own.
testsupport::PostgresCluster& cluster() {
    static testsupport::PostgresCluster c;
    static const bool started = c.start({QStringLiteral("max_connections=300")});
    (void)started;
    return c;
}

// The port is asked of the cluster on each call, which also starts the cluster if nothing has yet.
QStringList connectionArgs() {
    return {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
            QStringLiteral("-p"), QString::number(cluster().port()),
            QStringLiteral("-U"), QStringLiteral("postgres")};
}

using benchsupport::addBenchSession;
using benchsupport::kBenchProvider;

// The schema and one incapacity (company 1, number 7) in the database of config; the connection
// stays open in *keep when given.
bool seedOneIncapacity(const appserver::DatabaseConfig& config,
                       std::unique_ptr<appserver::Database>* keep = nullptr) {
    QString error;
    auto db = appserver::Database::open(config, QStringLiteral("bench-pg-seed"), &error);
    // The && chain stops at the first failure, so a null db is never dereferenced and the row is
    // inserted only once the schema exists.
    const bool seeded =
        db && db->createSchema().ok &&
        db->exec(QStringLiteral(
                     "INSERT INTO nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, ind_pago, bas_liqu, "
                     "val_inca, obs_erva) VALUES (1, 7, 1000, 'C1', 'S', 1300000, 43333, 'inicial')"))
            .ok;
    // On failure *keep is left as it was. Without keep, db goes out of scope at the return and the
    // connection is given up there.
    if (seeded && keep)
        *keep = std::move(db);
    return seeded;
}

// Fills the pgbench tables once, then lets pgbench itself run for seconds() and takes the rate
// from its printed report. The result goes to pgbenchTps, which the 32-session benchmark reads
// later.
void BM_PgbenchSkipSomeUpdates(benchmark::State& state) {
    if (!cluster().available() || !cluster().createDatabase(QStringLiteral("pgbench"))) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    QString out;
    if (cluster().runTool(QStringLiteral("pgbench"),
                          connectionArgs() + QStringList{QStringLiteral("-i"), QStringLiteral("-q"),
                                                         QStringLiteral("pgbench")},
                          &out) != 0) {
        state.SkipWithError("pgbench -i failed");
        return;
    }
    double tps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // -N leaves out the updates of the small tellers and branches tables, where clients would
        // queue for the same few rows. That keeps the load closer to the sessions below, which
        // each edit a row of their own.
        cluster().runTool(QStringLiteral("pgbench"),
                          connectionArgs() + QStringList{QStringLiteral("-N"), QStringLiteral("-n"),
                                                         QStringLiteral("-c"), QString::number(kSessions),
                                                         QStringLiteral("-j"), QStringLiteral("8"),
                                                         QStringLiteral("-T"), QString::number(seconds()),
                                                         QStringLiteral("pgbench")},
                          &out);
        // This is the wall time of the whole pgbench process, start-up included. It only feeds the
        // reported iteration time; the rate does not depend on it.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // A report line such as "tps = 1234.5 (...)" yields 1234.5. Output without such a line
        // yields 0, which is handled as a failure after the loop.
        const auto m = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(out);
        tps = m.hasMatch() ? m.captured(1).toDouble() : 0;
    }
    // With no rate to show, the last 300 characters of pgbench's output become the error message,
    // since that is where its complaint is likely to be.
    if (tps <= 0)
        state.SkipWithError(out.right(300).toUtf8().constData());
    state.counters["tps"] = tps;
    pgbenchTps = tps;
}

// Seeds one row per session, starts a server, and has 32 client threads log in and read their row
// before a common start signal. They then apply edits back to back until told to stop, and the
// applies counted over the elapsed time give the rate.
void BM_ThirtyTwoSessionsApplyEdits(benchmark::State& state) {
    if (!cluster().available() || !cluster().createDatabase(QStringLiteral("appserver"))) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const appserver::DatabaseConfig config = cluster().config(QStringLiteral("appserver"));
    {
        // The set-up connection lives only in this block, so it is closed before the server
        // starts.
        QString error;
        auto db = appserver::Database::open(config, QStringLiteral("bench-pg-setup"), &error);
        if (!db || !db->createSchema().ok) {
            state.SkipWithError("schema");
            return;
        }
        // Session s owns row rmt_inca = s + 1 with employee 1000 + s: session 0 has row 1 and
        // employee 1000, session 31 has row 32 and employee 1031. With no row shared, the sessions
        // do not wait on each other's row locks or overwrite each other's old values.
        for (int s = 0; s < kSessions; ++s) {
            const auto out =
                db->exec(QStringLiteral("INSERT INTO nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, "
                                        "ind_pago, bas_liqu, val_inca, obs_erva) "
                                        "VALUES (1, :r, :e, 'C1', 'S', 1300000, 43333, 'inicial')"),
                         QVariantMap{{QStringLiteral("r"), s + 1}, {QStringLiteral("e"), 1000 + s}});
            if (!out.ok) {
                state.SkipWithError(out.error.toUtf8().constData());
                return;
            }
        }
    }
    appserver::AppServerOptions options;
    options.database = config;
    // 40 threads for 32 sessions, so a busy session does not have to wait for another one's
    // thread.
    options.threads = kSessions + 8;
    options.quiet = true;
    appserver::AppServer server(options);
    addBenchSession(server);
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    double rate = 0;
    for (auto _ : state) {
        // The counters and flags are locals that the threads capture by reference. They must
        // outlive the threads, which the join at the end of the iteration ensures.
        std::atomic<long> applies{0};
        std::atomic<long> failures{0};
        std::atomic<bool> stop{false};
        // Start gate: the threads spin on it once prepared, so that connecting, logging in and
        // reading the row stay out of the measured time.
        std::atomic<bool> go{false};
        std::atomic<int> ready{0};
        std::vector<std::thread> sessions;
        for (int s = 0; s < kSessions; ++s) {
            // s is captured by value because the loop variable changes while the threads run;
            // everything else is shared by reference.
            sessions.emplace_back([&, s] {
                try {
                    platform::RemoteServer client;
                    client.connectTo(QStringLiteral("127.0.0.1"), server.port(),
                                     QStringLiteral("VPtolvex.VPtolvexDmr"),
                                     QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
                    QVariantList none;
                    client.callMethod(QStringLiteral("BenchLogin"), none);
                    const platform::DataPacket p = client.getRecords(
                        kBenchProvider,
                        QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = %1")
                            .arg(s + 1),
                        {});
                    // The delta holds one edited record, and obs is the position of obs_erva in
                    // both its old and its new values.
                    auto [delta, obs] = benchsupport::oneEditOf(p, "obs_erva");
                    long n = 0;
                    // Counted only after the log-in and the read have succeeded, so the main
                    // thread opens the gate when the sessions can apply at once.
                    ++ready;
                    while (!go.load())
                        std::this_thread::yield();
                    while (!stop.load()) {
                        // Each text differs from the one before it, so every apply carries a real
                        // change: session 3 writes "edición 1 de 3", then "edición 2 de 3".
                        const QString next = QStringLiteral("edición %1 de %2").arg(++n).arg(s);
                        delta.records[0].newValues[obs] = next;
                        const platform::ApplyResult r = client.applyUpdates(kBenchProvider, {}, delta, -1);
                        // One refused apply ends this session only. The others go on until stop,
                        // and the benchmark is marked as failed after the join.
                        if (r.errorCount != 0) {
                            ++failures;
                            return;
                        }
                        // The row now holds the new text, so the next delta must name it as the
                        // old value. After "inicial" became edition 1, the second apply goes from
                        // edition 1 to edition 2; a stale old value would no longer describe the
                        // stored row.
                        delta.records[0].oldValues[obs] = next;
                        ++applies;
                    }
                } catch (const std::exception&) {
                    // A session that fails while preparing must still count as ready, or the main
                    // thread would wait for it without end. One that fails while applying is
                    // counted twice, which does no harm because the wait is over by then. An
                    // exception leaving the thread function would end the whole process.
                    ++ready;
                    ++failures;
                }
            });
        }
        while (ready.load() < kSessions)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Taken just before the gate opens, so no apply can fall before the start of the measured
        // time.
        const auto start = std::chrono::steady_clock::now();
        go = true;
        std::this_thread::sleep_for(std::chrono::seconds(seconds()));
        // Sessions look at stop only between applies, so the ones under way still finish and are
        // counted. The elapsed time is therefore read after the join, to cover them too.
        stop = true;
        for (auto& t : sessions)
            t.join();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        rate = double(applies.load()) / elapsed;
        if (failures.load() != 0)
            state.SkipWithError("an apply failed");
    }
    state.counters["applies_per_s"] = rate;
    // The goal is at least 80 % of pgbench's rate: with 1000 tps there, 800 applies per second are
    // enough. Without a baseline the goal is recorded as missed, since any rate would be >= 0.8 *
    // 0.
    benchsupport::GoalTable::get().recordDecided(
        "PostgreSQL: 32 sessions applying, per s, vs. pgbench -N -c 32 tps", rate, pgbenchTps,
        pgbenchTps > 0 && rate >= 0.8 * pgbenchTps, "/s", ">= 0.8x");
}

// Seconds per bare UPDATE, the yardstick of the two benchmarks after it. The library may call the
// function several times while it looks for an iteration count, and the last call's value stands.
// It is 0 if no measurement was made.
double pgBareUpdateSeconds = 0;

// One UPDATE by key in autocommit through libpq, prepared once: the floor of an apply on PostgreSQL.
void BM_PostgresBareUpdateByKey(benchmark::State& state) {
    if (!cluster().available() || !cluster().createDatabase(QStringLiteral("bareupdate"))) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=bareupdate")
                                    .arg(cluster().port())
                                    .toUtf8();
    // Even a failed connection leaves an object to be released, so each path from here on ends in
    // PQfinish.
    PGconn* pg = PQconnectdb(conninfo.constData());
    // Takes over the result and clears it, so calls can be nested without leaking. Only
    // PGRES_COMMAND_OK passes, which fits statements that return no rows; a SELECT would count as
    // failed.
    auto ok = [&](PGresult* r) {
        const bool good = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return good;
    };
    // The order matters and the chain stops at the first failure: connection, table, 1000 rows,
    // then the prepared statement that needs the table. The key is fixed in the statement (row 8
    // of company 1), and only the text is a parameter.
    if (PQstatus(pg) != CONNECTION_OK ||
        !ok(PQexec(pg, "CREATE TABLE t (cod_empr int, rmt_inca int, obs_erva varchar(250), PRIMARY KEY "
                       "(cod_empr, rmt_inca))")) ||
        !ok(PQexec(pg, "INSERT INTO t SELECT 1, g, 'inicial' FROM generate_series(1, 1000) g")) ||
        !ok(PQprepare(pg, "u", "UPDATE t SET obs_erva = $1 WHERE cod_empr = 1 AND rmt_inca = 8", 1,
                      nullptr))) {
        // The message belongs to the connection, so it has to be read before PQfinish.
        state.SkipWithError(PQerrorMessage(pg));
        PQfinish(pg);
        return;
    }
    long n = 0;
    // Timed by hand next to the library's own clock, because the figure has to be handed on to the
    // other benchmarks.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QByteArray text = QStringLiteral("edición %1").arg(++n).toUtf8();
        // Points into text, which must live until the call returns. The null lengths and formats
        // in the call mean a zero-terminated text value.
        const char* values[] = {text.constData()};
        if (!ok(PQexecPrepared(pg, "u", 1, values, nullptr, nullptr, 0))) {
            state.SkipWithError("update failed");
            break;
        }
    }
    // The divisor is at least 1, so a run that ended without iterations cannot divide by zero.
    pgBareUpdateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          double(std::max<benchmark::IterationCount>(1, state.iterations()));
    PQfinish(pg);
}

// One apply of one edited incapacity by one session through the server on PostgreSQL.
void BM_PostgresOneApply(benchmark::State& state) {
    if (!cluster().available() || !cluster().createDatabase(QStringLiteral("oneapply"))) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const appserver::DatabaseConfig config = cluster().config(QStringLiteral("oneapply"));
    // No keep argument: the seeding connection is closed before the server opens its own.
    if (!seedOneIncapacity(config)) {
        state.SkipWithError("schema");
        return;
    }
    appserver::AppServerOptions options;
    options.database = config;
    options.quiet = true;
    appserver::AppServer server(options);
    addBenchSession(server);
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    platform::RemoteServer client;
    client.connectTo(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("VPtolvex.VPtolvexDmr"),
                     QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
    QVariantList none;
    client.callMethod(QStringLiteral("BenchLogin"), none);
    const platform::DataPacket p = client.getRecords(
        kBenchProvider, QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = 7"), {});
    // The time comes back in seconds per apply, and 0 means that nothing usable was measured; no
    // goal is recorded then. The helper supplies the changing deltas, the lambda only sends them.
    const double apply =
        benchsupport::timeOneFieldEdits(state, p, "obs_erva", [&client](const platform::Delta& d) {
            return client.applyUpdates(kBenchProvider, {}, d, -1);
        });
    if (apply == 0)
        return;
    // Both figures are turned into microseconds. With a round trip of 0.0002 s and a bare UPDATE
    // of 0.0003 s the reference is 800 us, so an apply of 700 us meets the goal. This needs the
    // bare UPDATE benchmark to have run before.
    benchsupport::GoalTable::get().record(
        "PostgreSQL: one apply vs. loopback round trip + 2x bare UPDATE by key (libpq)", apply * 1e6,
        (benchfigures::loopbackSeconds + 2 * pgBareUpdateSeconds) * 1e6, 1.0, "us", "<= 1x");
}

// The server's part of that apply alone: ApplyService::apply on a connection of its own, no HTTP and
// no codec (counter vs_bare_update: its time over the bare libpq UPDATE's of this run).
void BM_PostgresApplyServiceOneEdit(benchmark::State& state) {
    if (!cluster().available() || !cluster().createDatabase(QStringLiteral("oneapplyservice"))) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const appserver::DatabaseConfig config = cluster().config(QStringLiteral("oneapplyservice"));
    QString error;
    // Receives the seeding connection and keeps it open, since the timed applies run directly on
    // it and not on one of the server's.
    std::unique_ptr<appserver::Database> db;
    if (!seedOneIncapacity(config, &db)) {
        state.SkipWithError("schema");
        return;
    }
    appserver::AppServerOptions options;
    options.database = config;
    // Whatever the server logs is dropped, so log output does not mix with the benchmark's.
    options.log = [](const QString&) {};
    appserver::AppServer server(options);
    addBenchSession(server);
    if (!server.start(&error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    platform::RemoteServer client; // only to read the row as a client has it
    client.connectTo(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("VPtolvex.VPtolvexDmr"),
                     QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
    QVariantList none;
    client.callMethod(QStringLiteral("BenchLogin"), none);
    const platform::DataPacket p = client.getRecords(
        kBenchProvider, QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = 7"), {});
    // The direct call bypasses the log-in over the network, so this session is built by hand and
    // gets its rights granted here.
    appserver::Session session;
    benchsupport::grantBenchRights(session);
    // Looked up in the server's own providers, so the server must stay alive while def is used,
    // and kBenchProvider must be registered there.
    const appserver::ProviderDef* def = server.providers().find(kBenchProvider);
    const double apply = benchsupport::timeOneFieldEdits(state, p, "obs_erva", [&](const platform::Delta& d) {
        return appserver::ApplyService::apply(session, *db, *def, {}, d, -1);
    });
    // An apply of 0.0009 s over a bare UPDATE of 0.0003 s gives 3. The counter is left out when
    // the bare UPDATE was not measured.
    if (pgBareUpdateSeconds > 0)
        state.counters["vs_bare_update"] = apply / pgBareUpdateSeconds;
}

// The registration order is the running order, and later benchmarks depend on it: the bare UPDATE
// must come before the two applies that use its time, and pgbench before the 32 sessions that are
// compared with its rate.
BENCHMARK(BM_PostgresBareUpdateByKey)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PostgresOneApply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PostgresApplyServiceOneEdit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// One iteration is enough because the function itself runs for seconds(). Manual time makes the
// library report what SetIterationTime was given.
BENCHMARK(BM_PgbenchSkipSomeUpdates)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ThirtyTwoSessionsApplyEdits)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace
