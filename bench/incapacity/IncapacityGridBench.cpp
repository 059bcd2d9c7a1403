// The incapacity window's master query as a grid pages through it, in the same run:
//  - QryNmIncap of the data module (36 columns, the calculated and lookup fields shown) opened on
//    100,000 incapacities of one company and paged through 25 rows at a time, every field's text read
//    for the rows shown and the cursor moved to each page (so the record events run);
//  - the same rows opened in a plain client dataset without calculated fields, paged the same way;
//  - QryNmIncap opened and only its first and last page shown (the rows never shown must cost nothing).
// Counters: server calls (records, method calls and property puts) made while paging, rows per second.
// Sizes: PTOLVEX_BENCH_ROWS (default 100000).
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "bench/support/DemoServerSession.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

const QString kStatement = QStringLiteral("select * from nm_incap where cod_empr = 1 order by rmt_inca");
constexpr int kPage = 25;

int rowCount() {
    const int n = qEnvironmentVariableIntValue("PTOLVEX_BENCH_ROWS");
    return n > 0 ? n : 100000;
}

// The window as far as the data module needs it: a connection, company 1, user admin, no flow.
class BenchWindow : public IncapacityWindow {
public:
    QDCOMConnection connection;
    QDCOMConnection& DCOMCnction() override { return connection; }
    QString companyCode() const override { return QStringLiteral("1"); }
    QString userCode() const override { return QStringLiteral("admin"); }
    QVariant CodFluj() const override { return platform::nullValue(); }
    void SetCasCont(const QVariant&) override {}
    platform::DataSet* CdsGnEmpre() override { return nullptr; }
    void setControlEnabled(Control, bool) override {}
    void setControlColor(Control, platform::TColor) override {}
    void focusControl(Control) override {}
};

// A demo database with rowCount() incapacities of company 1 and a logged-in server session.
struct World {
    QTemporaryDir folder;
    std::unique_ptr<appserver::AppServer> server;
    BenchWindow window;
    std::atomic<int> serverCalls{0};
    bool ok = false;
    QString error;

    World() {
        appserver::DatabaseConfig config;
        config.dialect = appserver::Dialect::SQLite;
        config.path = folder.filePath(QStringLiteral("bench.db"));
        const QString password = QStringLiteral("clave-banco-1");
        if (!benchsupport::makeDemoDatabase(config, password, 500, rowCount(), &error))
            return;
        appserver::AppServerOptions options;
        options.database = config;
        options.log = [this](const QString& line) {
            if (line.contains(QLatin1String(" records ")) || line.contains(QLatin1String(" call ")) ||
                line.contains(QLatin1String(" put ")))
                ++serverCalls;
        };
        server = std::make_unique<appserver::AppServer>(options);
        if (!server->start(&error))
            return;
        if (!benchsupport::loginAsAdmin(window.connection, server->port(), password, &error))
            return;
        ok = true;
    }

    static World& get() {
        static World world;
        return world;
    }
};

// Pages through ds as a grid does: the cursor to each page's first row, every field's text of the
// rows shown. Answers the number of texts read.
qint64 pageThrough(platform::DataSet& ds) {
    qint64 texts = 0;
    const int rows = ds.RecordCount();
    for (int first = 0; first < rows; first += kPage) {
        ds.moveToRow(first);
        const int last = std::min(rows, first + kPage);
        for (int row = first; row < last; ++row)
            for (const platform::Field* f : ds.Fields()) {
                benchmark::DoNotOptimize(ds.displayTextAtRow(row, *f));
                ++texts;
            }
    }
    return texts;
}

void report(benchmark::State& state, World& world, int callsBefore, int rows) {
    state.counters["server_calls"] = double(world.serverCalls - callsBefore) / double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MasterQueryWithCalculatedFields(benchmark::State& state) {
    World& world = World::get();
    if (!world.ok) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    TDtmNmIncap dtm;
    dtm.setWindow(&world.window);
    const int before = world.serverCalls;
    int rows = 0;
    for (auto _ : state) {
        dtm.QryNmIncap.Close();
        dtm.QryNmIncap.setSQLText(kStatement);
        dtm.QryNmIncap.Open();
        rows = dtm.QryNmIncap.RecordCount();
        benchmark::DoNotOptimize(pageThrough(dtm.QryNmIncap));
    }
    report(state, world, before, rows);
    dtm.setWindow(nullptr);
}

void BM_SameRowsWithoutCalculatedFields(benchmark::State& state) {
    World& world = World::get();
    if (!world.ok) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    QClientDataSet ds;
    ds.setName(QStringLiteral("QryNmIncap"));
    ds.setProvider(&world.window.connection);
    ds.setProviderName(QStringLiteral("DtsPNmIncap"));
    const int before = world.serverCalls;
    int rows = 0;
    for (auto _ : state) {
        ds.Close();
        ds.setSQLText(kStatement);
        ds.Open();
        rows = ds.RecordCount();
        benchmark::DoNotOptimize(pageThrough(ds));
    }
    report(state, world, before, rows);
}

// Opening and showing only the first and the last page: what the rows never shown cost.
void BM_MasterQueryFirstAndLastPageOnly(benchmark::State& state) {
    World& world = World::get();
    if (!world.ok) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    TDtmNmIncap dtm;
    dtm.setWindow(&world.window);
    const int before = world.serverCalls;
    int rows = 0;
    for (auto _ : state) {
        dtm.QryNmIncap.Close();
        dtm.QryNmIncap.setSQLText(kStatement);
        dtm.QryNmIncap.Open();
        rows = dtm.QryNmIncap.RecordCount();
        for (int first : {0, std::max(0, rows - kPage)}) {
            dtm.QryNmIncap.moveToRow(first);
            for (int row = first; row < std::min(rows, first + kPage); ++row)
                for (const platform::Field* f : dtm.QryNmIncap.Fields())
                    benchmark::DoNotOptimize(dtm.QryNmIncap.displayTextAtRow(row, *f));
        }
    }
    report(state, world, before, rows);
    dtm.setWindow(nullptr);
}

BENCHMARK(BM_SameRowsWithoutCalculatedFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MasterQueryWithCalculatedFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MasterQueryFirstAndLastPageOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
