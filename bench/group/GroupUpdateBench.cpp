// A group update in one statement through the application server against the same bare UPDATE
// through the SQLite C API, in the same run; the ratio is printed beside its goal.
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "bench/support/DemoServerSession.h"
#include "core/QDCOMConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Runs one UPDATE over a whole company, through the application server and directly through
// SQLite, and compares the mean times. Both benchmarks use the database file that World creates on
// first use, and the server stays up while the bare statement runs. The parameters are matched by
// position on both sides: SQLite numbers them by first appearance, and the server call lists its
// values in that order, so a change here must be carried into both benchmarks. Each leaves its
// mean in a global that main reads at the end.
const char* const kUpdate =
    "Update NM_INCAP set OBS_ERVA = :PVA_OBS_ERVA, NUM_DIAS = :PVA_NUM_DIAS, ACT_USUA = :PST_COD_USUA, "
    "ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1";
constexpr double kGoal = 3.0; // the company guard runs for every row the statement changes

// An unset or non-numeric variable reads as 0, so it gets the default of 10,000 just as a negative
// number does.
int rowCount() {
    const int n = qEnvironmentVariableIntValue("PTOLVEX_BENCH_ROWS");
    return n > 0 ? n : 10000;
}

// ok becomes true only after every step of the constructor has succeeded; an early return leaves
// it false, and the benchmarks then skip with error as the message. Members are destroyed in
// reverse order, so the connection and the server go before the folder that holds the database.
struct World {
    QTemporaryDir folder;
    appserver::DatabaseConfig config;
    std::unique_ptr<appserver::AppServer> server;
    QDCOMConnection connection;
    int rows = 0;
    bool ok = false;
    QString error;

    World() {
        config.dialect = appserver::Dialect::SQLite;
        config.path = folder.filePath(QStringLiteral("bench.db"));
        const QString password = QStringLiteral("clave-banco-1");
        if (!benchsupport::makeDemoDatabase(config, password, 200, rowCount(), &error))
            return;
        {
            auto db = appserver::Database::open(config, QStringLiteral("bench-count"), &error);
            if (!db)
                return;
            // every incapacity in the company the statement updates
            (void)db->exec(QStringLiteral("UPDATE nm_incap SET cod_empr = 1"));
            // Counted after the change above, this is the number of rows the measured statement
            // will match.
            rows =
                db->exec(QStringLiteral("SELECT COUNT(*) FROM nm_incap WHERE cod_empr = 1")).scalar().toInt();
        }
        appserver::AppServerOptions options;
        options.database = config;
        options.quiet = true;
        server = std::make_unique<appserver::AppServer>(options);
        if (!server->start(&error))
            return;
        if (!benchsupport::loginAsAdmin(connection, server->port(), password, &error))
            return;
        ok = true;
    }
    // The world is built on the first call, which comes from a benchmark before its loop starts,
    // so its cost is in neither mean. By then main has created the QCoreApplication.
    static World& get() {
        static World world;
        return world;
    }
};

// Zero means not measured, and main then prints no ratio.
double serverSeconds = 0;
double bareSeconds = 0;

void BM_GroupUpdateThroughServer(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The statement goes first and its five values follow. n changes the text on every pass
        // and moves the number through 2.5, 3.5 and 4.5, so a pass writes different values from
        // the one before.
        QVariantList in{QString::fromUtf8(kUpdate),
                        QStringLiteral("Revisado, grupo %1").arg(n),
                        2.5 + n % 3,
                        QStringLiteral("admin"),
                        QDateTime::currentDateTime(),
                        QStringLiteral("A")};
        QVariantList out;
        QString error;
        // Any result other than 0 counts as failure. Returning here leaves serverSeconds at 0.
        if (w.connection.AppServer().EjecutarSQL(in, out, error,
                                                 {QStringLiteral("E"), QStringLiteral("NM_INCAP")}) != 0) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    serverSeconds = total / n;
    state.counters["rows"] = w.rows;
}

void BM_BareUpdateWithSqliteApi(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open(w.config.path.toUtf8().constData(), &db);
    // The server has the same file open, so the busy timeout lets this connection wait up to
    // 10,000 ms for a lock instead of failing at once.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kUpdate, -1, &stmt, nullptr);
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QByteArray obs = QStringLiteral("Revisado, grupo %1").arg(n).toUtf8();
        const QByteArray when =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since obs and when die at the end of the
        // pass while the bindings outlive it. The literals below live for the whole program and
        // need no copy.
        sqlite3_bind_text(stmt, 1, obs.constData(), int(obs.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(stmt, 2, 2.5 + n % 3);
        sqlite3_bind_text(stmt, 3, "admin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, when.constData(), int(when.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, "A", -1, SQLITE_STATIC);
        // No transaction is open, so this step also commits, and the commit is part of the
        // measured time. A failure leaves by break rather than return, so the statement and the
        // connection are still released.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // The statement must be reset before the next pass can bind new values to it.
        sqlite3_reset(stmt);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    // Finalize comes first because sqlite3_close refuses to close a connection that still has a
    // prepared statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    bareSeconds = n > 0 ? total / n : 0;
    state.counters["rows"] = w.rows;
}

BENCHMARK(BM_BareUpdateWithSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GroupUpdateThroughServer)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With 5 ms through the server and 2 ms bare, the ratio is 2.50, within the goal.
    if (bareSeconds > 0 && serverSeconds > 0)
        std::printf("group update of %d rows: server / bare UPDATE = %.2f (goal <= %.1f)\n",
                    World::get().rows, serverSeconds / bareSeconds, kGoal);
    return 0;
}
