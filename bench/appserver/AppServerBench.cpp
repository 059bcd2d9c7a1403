// The application server against the database it stands on, in the same run (each ratio is printed
// beside its goal at the end, as GOAL| lines):
//  - opening NM_INCAP rows through the server on loopback vs. the SQLite C API stepping the same
//    statement and reading every column (no per-cell object: what a bare reader pays);
//  - the heap the client holds for the opened rows vs. the bytes the rows take in the SQLite file;
//  - the process's resident memory after ten opens vs. after one;
//  - one apply of one edited incapacity vs. a loopback TCP round trip plus two bare UPDATEs by key
//    (SQLite, WAL, synchronous=NORMAL, autocommit).
// Sizes: PTOLVEX_BENCH_ROWS (default 100000).
#include "appserver/AppServer.h"
#include "appserver/ApplyService.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "bench/support/GoalTable.h"
#include "bench/support/OneEdit.h"
#include "platform/remote/LocalZone.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace benchfigures {
double loopbackSeconds = 0; // the loopback round trip measured here, a baseline of the PostgreSQL apply too
}

namespace {

const QString kProgram = QStringLiteral("VPtolvex.VPtolvexDmr");
const QString kGuid = QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}");
const QString& kProvider = benchsupport::kBenchProvider;
const QString kSelect = QStringLiteral("select * from nm_incap");

int rowCount() {
    const int n = qEnvironmentVariableIntValue("PTOLVEX_BENCH_ROWS");
    return n > 0 ? n : 100000;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Figures measured in this run, for the ratios printed at the end.
struct Figures {
    double loopback = 0;   // s per round trip
    double bareUpdate = 0; // s per UPDATE
} figures;

// Resident memory of this process in bytes.
double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// A value for a column of a declared type, varied by row.
QVariant sampleValue(const appserver::ColumnInfo& c, int row) {
    const QString t = c.declaredType;
    if (c.name == QLatin1String("cod_empr"))
        return 1;
    if (c.name == QLatin1String("rmt_inca"))
        return row + 1;
    if (t.startsWith(QLatin1String("smallint")))
        return row % 300;
    if (t.startsWith(QLatin1String("int")))
        return row;
    if (t.startsWith(QLatin1String("double")) || t.startsWith(QLatin1String("numeric")))
        return 1000000.0 + row * 1.25;
    if (t.startsWith(QLatin1String("timestamp")))
        return QDateTime(QDate(2020, 1, 1).addDays(row % 2000), QTime(8, 30));
    const int size = c.size > 0 ? c.size : 20;
    QString text = QStringLiteral("Incapacidad %1 año ñandú ").arg(row);
    while (text.size() < qMin(size, c.name == QLatin1String("obs_erva") ? 150 : size))
        text += text;
    return text.left(qMin(size, c.name == QLatin1String("obs_erva") ? 150 : size));
}

// The SQLite demo database with rowCount() incapacities and a server over it.
struct World {
    QTemporaryDir folder;
    appserver::DatabaseConfig config;
    std::unique_ptr<appserver::AppServer> server;
    std::unique_ptr<platform::RemoteServer> client;
    bool ok = false;
    QString error;

    World() {
        config.dialect = appserver::Dialect::SQLite;
        config.path = folder.filePath(QStringLiteral("bench.db"));
        auto db = appserver::Database::open(config, QStringLiteral("bench-setup"), &error);
        if (!db)
            return;
        appserver::SqlOutcome out = db->createSchema();
        if (!out.ok) {
            error = out.error;
            return;
        }
        const auto columns = db->columns(QStringLiteral("nm_incap"));
        QStringList names, holders;
        for (int i = 0; i < columns.size(); ++i) {
            names.push_back(columns[i].name);
            holders.push_back(QStringLiteral("?"));
        }
        const QString insert =
            QStringLiteral("INSERT INTO nm_incap (%1) VALUES (%2)").arg(names.join(','), holders.join(','));
        (void)db->begin();
        for (int r = 0; r < rowCount(); ++r) {
            QVariantList values;
            for (const auto& c : columns)
                values.push_back(sampleValue(c, r));
            out = db->exec(insert, values);
            if (!out.ok) {
                error = out.error;
                return;
            }
        }
        (void)db->commit();
        db.reset();

        appserver::AppServerOptions options;
        options.database = config;
        if (!qEnvironmentVariableIsSet("PTOLVEX_BENCH_LOG")) // set it to see the server's own timings
            options.quiet = true;
        server = std::make_unique<appserver::AppServer>(options);
        benchsupport::addBenchSession(*server);
        if (!server->start(&error))
            return;
        client = std::make_unique<platform::RemoteServer>();
        client->connectTo(QStringLiteral("127.0.0.1"), server->port(), kProgram, kGuid);
        QVariantList none;
        client->callMethod(QStringLiteral("BenchLogin"), none);
        ok = true;
    }

    static World& get() {
        static World world;
        return world;
    }
};

// The SQLite C API stepping a statement on a read-only connection of its own and reading every
// column of every row in its own type (no per-cell object: what a bare reader pays); the seconds it
// took.
double bareRead(sqlite3* db, const QString& statement, qsizetype& rows) {
    const QByteArray sql = statement.toUtf8();
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    // folded into sums the compiler must keep
    qint64 ints = 0;
    double reals = 0;
    size_t textBytes = 0;
    unsigned char last = 0;
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                ints += sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                reals += sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                const int bytes = sqlite3_column_bytes(stmt, i);
                textBytes += size_t(bytes);
                if (bytes > 0)
                    last ^= text[bytes - 1];
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(ints);
    benchmark::DoNotOptimize(reals);
    benchmark::DoNotOptimize(textBytes);
    benchmark::DoNotOptimize(last);
    return secondsSince(start);
}

// An open through the server of what statement selects; the seconds it took, freeing the rows
// included (that is part of what a clerk waits for).
double serverOpen(World& w, const QString& statement, qsizetype& rows) {
    const auto start = Clock::now();
    {
        const platform::DataPacket p = w.client->getRecords(kProvider, statement, {});
        rows = p.rows.size();
        benchmark::DoNotOptimize(p.rows.data());
    }
    return secondsSince(start);
}

std::string openPath(qsizetype rows) {
    return "open " + std::to_string(rows) + " rows through the server vs. SQLite C API read";
}

// The open through the server and its baseline, the bare read, side by side: each iteration reads
// the rows bare first (not counted in the benchmark's own time) and then opens them, and each keeps
// the median of its iterations. The machine's load drifts over seconds, so the two figures taken
// one after the other, each over several seconds, would compare different machines (counter
// bare_read_ms: the baseline's median).
void BM_OpenRowsThroughServer(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(w.config.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qsizetype rows = 0, bareRows = 0;
    std::vector<double> times, bareTimes;
    for (auto _ : state) {
        state.PauseTiming();
        bareTimes.push_back(bareRead(db, kSelect, bareRows));
        state.ResumeTiming();
        times.push_back(serverOpen(w, kSelect, rows));
    }
    sqlite3_close(db);
    if (bareRows != rows) {
        state.SkipWithError("the bare read and the open saw different rows");
        return;
    }
    const double open = median(times), bare = median(bareTimes);
    state.counters["rows"] = double(rows);
    state.counters["bare_read_ms"] = bare * 1e3;
    benchsupport::GoalTable::get().record(openPath(rows), open * 1e3, bare * 1e3, 2.0, "ms",
                                          "<= 2x (aim 1.5x)");
}

// A larger open may not be relatively slower: on a table of more than kSmallOpen rows, the open's
// ratio to the bare read at the whole table against the same ratio at its first kSmallOpen rows
// (the same scan, stopped by LIMIT). One process, on the same threads, the sizes in turn: two
// processes, or the two sizes measured minutes apart, would compare different processors and the
// machine's load of different moments. Each size is read for as long as the other (a round reads the
// small one as many times as it takes to read as many rows as the large one, half of them before the
// large one and half after), and each ratio is of the sizes' total times: the large read is a sum of
// many small ones already, and a median of short reads would leave out the slow moments that every
// long read takes in. Registered by main() when PTOLVEX_BENCH_ROWS is above kSmallOpen.
constexpr qsizetype kSmallOpen = 100000;

void BM_OpenSizesSideBySide(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(w.config.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString small = kSelect + QStringLiteral(" limit %1").arg(kSmallOpen);
    const int smallReads = int(std::max<qsizetype>(2, rowCount() / kSmallOpen));
    double smallBare = 0, smallOpen = 0, bigBare = 0, bigOpen = 0;
    std::vector<double> bigOpens, bigBares;
    qsizetype rows[4] = {};
    bool sameRows = true;
    auto readSmall = [&] {
        smallBare += bareRead(db, small, rows[0]);
        smallOpen += serverOpen(w, small, rows[1]);
        sameRows = sameRows && rows[0] == kSmallOpen && rows[1] == kSmallOpen;
    };
    for (auto _ : state) {
        for (int i = 0; i < smallReads / 2; ++i)
            readSmall();
        bigBares.push_back(bareRead(db, kSelect, rows[2]));
        bigOpens.push_back(serverOpen(w, kSelect, rows[3]));
        bigBare += bigBares.back();
        bigOpen += bigOpens.back();
        for (int i = smallReads / 2; i < smallReads; ++i)
            readSmall();
    }
    sqlite3_close(db);
    if (!sameRows || rows[2] != rows[3] || rows[3] <= kSmallOpen) {
        state.SkipWithError("the bare reads and the opens saw different rows");
        return;
    }
    const double smallRatio = smallOpen / smallBare;
    const double bigRatio = bigOpen / bigBare;
    state.counters["small_ratio"] = smallRatio;
    state.counters["large_ratio"] = bigRatio;
    auto& goals = benchsupport::GoalTable::get();
    goals.record(openPath(rows[3]), median(bigOpens) * 1e3, median(bigBares) * 1e3, 2.0, "ms",
                 "<= 2x (aim 1.5x)");
    goals.record("open: its ratio at " + std::to_string(rows[3]) + " rows vs. at " +
                     std::to_string(kSmallOpen) + " (one process, in turn)",
                 bigRatio, smallRatio, 1.0, "x", "<= 1x");
}

// The heap the client holds for the opened rows against the bytes of the table in the SQLite file.
void BM_OpenedRowsMemory(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    double held = 0;
    for (auto _ : state) {
        const double before = double(mallinfo2().uordblks);
        const platform::DataPacket p = w.client->getRecords(kProvider, kSelect, {});
        held = double(mallinfo2().uordblks) - before;
        benchmark::DoNotOptimize(p.rows.data());
    }
    // the table's own pages (dbstat), or the whole file when the engine was built without it
    double fileBytes = 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(w.config.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select sum(pgsize) from dbstat where name = 'nm_incap'", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        fileBytes = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (fileBytes <= 0 &&
        sqlite3_prepare_v2(db, "select page_count * page_size from pragma_page_count, pragma_page_size", -1,
                           &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        fileBytes = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    const double rows = double(rowCount());
    state.counters["client_bytes_per_row"] = held / rows;
    state.counters["file_bytes_per_row"] = fileBytes / rows;
    benchsupport::GoalTable::get().record("open: client heap per row vs. SQLite file bytes per row",
                                          held / rows, fileBytes / rows, 2.0, "B", "<= 2x");
}

// Resident memory after ten opens (each reply released) against after one.
void BM_ResidentAfterTenOpens(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    double afterOne = 0, afterTen = 0, heapOne = 0, heapTen = 0;
    for (auto _ : state) {
        for (int i = 1; i <= 10; ++i) {
            {
                const platform::DataPacket p = w.client->getRecords(kProvider, kSelect, {});
                benchmark::DoNotOptimize(p.rows.data());
            }
            if (i == 1) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(500)); // the server trims off its strand
                afterOne = residentBytes();
                heapOne = double(mallinfo2().uordblks);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        afterTen = residentBytes();
        heapTen = double(mallinfo2().uordblks);
    }
    state.counters["rss_after_1_MB"] = afterOne / 1e6;
    state.counters["rss_after_10_MB"] = afterTen / 1e6;
    state.counters["heap_in_use_after_1_MB"] = heapOne / 1e6; // live allocations, apart from what is cached
    state.counters["heap_in_use_after_10_MB"] = heapTen / 1e6;
    benchsupport::GoalTable::get().record(
        "open: resident memory after 10 opens vs. after 1 (server and client process)", afterTen / 1e6,
        afterOne / 1e6, 1.10, "MB", "<= 1.1x");
}

// A one-byte TCP echo on loopback: a thread of its own answers each byte (TCP_NODELAY both ways).
class LoopbackEcho {
public:
    LoopbackEcho() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        echo_ = std::thread([listener] {
            const int peer = ::accept(listener, nullptr, nullptr);
            ::close(listener);
            const int one = 1;
            ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char c = 0;
            while (::recv(peer, &c, 1, 0) == 1 && c != 'q')
                (void)::send(peer, &c, 1, 0);
            ::close(peer);
        });
        sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(sock_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::connect(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ~LoopbackEcho() {
        const char c = 'q';
        (void)::send(sock_, &c, 1, 0);
        echo_.join();
        ::close(sock_);
    }
    LoopbackEcho(const LoopbackEcho&) = delete;
    LoopbackEcho& operator=(const LoopbackEcho&) = delete;

    void roundTrip() {
        char c = 'p';
        (void)::send(sock_, &c, 1, 0);
        (void)::recv(sock_, &c, 1, 0);
    }
    double time(long count) { // s per round trip
        return benchsupport::secondsPerStep(count, [this] {
            roundTrip();
            return true;
        });
    }

private:
    std::thread echo_;
    int sock_ = -1;
};

// The bare UPDATE by key through the SQLite C API on a connection of its own (WAL,
// synchronous=NORMAL, autocommit): one text column of one incapacity.
class BareUpdate {
public:
    explicit BareUpdate(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE nm_incap SET obs_erva = ? WHERE cod_empr = 1 AND rmt_inca = 8", -1,
                           &stmt_, nullptr);
    }
    ~BareUpdate() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    BareUpdate(const BareUpdate&) = delete;
    BareUpdate& operator=(const BareUpdate&) = delete;

    bool step(std::string& error) {
        const QByteArray text = QStringLiteral("edición %1").arg(++n_).toUtf8();
        sqlite3_bind_text(stmt_, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(stmt_) == SQLITE_DONE;
        if (!done)
            error = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        return done;
    }
    double time(long count, std::string& error) { // s per UPDATE; 0 when one failed
        return benchsupport::secondsPerStep(count, [&] { return step(error); });
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    long n_ = 0;
};

// One byte there and back over a loopback TCP connection (TCP_NODELAY), the floor of any server call.
void BM_LoopbackRoundTrip(benchmark::State& state) {
    LoopbackEcho echo;
    const auto start = Clock::now();
    for (auto _ : state)
        echo.roundTrip();
    figures.loopback = secondsSince(start) / double(state.iterations());
    benchfigures::loopbackSeconds = figures.loopback;
}

void BM_BareUpdateByKey(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    BareUpdate bare(w.config.path);
    std::string error;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!bare.step(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    figures.bareUpdate =
        secondsSince(start) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// One apply through the server against its baseline, a loopback round trip plus two bare UPDATEs
// by key, side by side: kRounds rounds, each of the three in turn, and each keeps its best round.
// The machine's load drifts over seconds, so three figures taken one after the other (a second
// each) would compare different machines. Counters in us: apply, loopback, bare_update.
void BM_ApplyOneEditThroughServer(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    const platform::DataPacket p = w.client->getRecords(
        kProvider, QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = 7"), {});
    auto viaServer = [&w](const platform::Delta& d) { return w.client->applyUpdates(kProvider, {}, d, -1); };
    benchsupport::OneFieldEdits<decltype(viaServer)> edits(p, "obs_erva", viaServer);
    LoopbackEcho echo;
    BareUpdate bare(w.config.path);
    constexpr int kRounds = 7;
    constexpr long kApplies = 1000, kUpdates = 2 * kApplies, kRoundTrips = 3 * kApplies;
    double apply = 0, loopback = 0, update = 0;
    std::string error;
    for (auto _ : state) {
        auto best = [](double& keep, double seconds) {
            keep = keep == 0 ? seconds : std::min(keep, seconds);
        };
        for (int round = 0; round < kRounds; ++round) {
            best(loopback, echo.time(kRoundTrips));
            const double u = bare.time(kUpdates, error);
            const double a = u == 0 ? 0 : edits.time(kApplies, error);
            if (a == 0) {
                state.SkipWithError(error.c_str());
                return;
            }
            best(update, u);
            best(apply, a);
        }
    }
    state.counters["apply_us"] = apply * 1e6;
    state.counters["loopback_us"] = loopback * 1e6;
    state.counters["bare_update_us"] = update * 1e6;
    benchsupport::GoalTable::get().record("SQLite: one apply vs. loopback round trip + 2x bare UPDATE by key",
                                          apply * 1e6, (loopback + 2 * update) * 1e6, 1.0, "us", "<= 1x");
}

// The server's part of that apply alone: ApplyService::apply on the worker's own connection, no HTTP
// and no codec (counter vs_bare_update: its time over the bare UPDATE's of this run).
void BM_ApplyServiceOneEdit(benchmark::State& state) {
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    QString error;
    auto db = appserver::Database::open(w.config, QStringLiteral("bench-apply-service"), &error);
    if (!db) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    appserver::Session session;
    benchsupport::grantBenchRights(session);
    const appserver::ProviderDef& def = *w.server->providers().find(kProvider);
    const platform::DataPacket p = w.client->getRecords(
        kProvider, QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = 9"), {});
    const double apply = benchsupport::timeOneFieldEdits(state, p, "obs_erva", [&](const platform::Delta& d) {
        return appserver::ApplyService::apply(session, *db, def, {}, d, -1);
    });
    if (figures.bareUpdate > 0)
        state.counters["vs_bare_update"] = apply / figures.bareUpdate;
}

BENCHMARK(BM_OpenRowsThroughServer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenedRowsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResidentAfterTenOpens)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_BareUpdateByKey)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ApplyOneEditThroughServer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ApplyServiceOneEdit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    platform::pinLocalZone(); // as the server and the host do
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (rowCount() > kSmallOpen)
        benchmark::RegisterBenchmark("BM_OpenSizesSideBySide", BM_OpenSizesSideBySide)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchsupport::GoalTable::get().print();
    benchmark::Shutdown();
    return 0;
}
