// The cost of one typical new incapacity, in server round trips and time, in the same run:
//  - with the field rules live, as the window binds them: Append, then the employee, contract,
//    concept, type, diagnosis, resolution number, start date, day count, entity, base and value, then
//    Post (which applies the row);
//  - the same values and the same save with every field's OnValidate and OnChange detached (the
//    record's own events, OnNewRecord, BeforePost, AfterPost, still run).
// The saved incapacity is deleted again with the timer paused and its requests not counted, so every
// iteration enters the same incapacity into the same database.
// Counters per incapacity: round_trips (every request the server answered), records, calls, puts,
// applies. No question may be asked: a dialog stops the benchmark with an error.
// Also the start-up's server calls (connect, log-in, the program-path look-up with its credentials
// check) against one Argon2 check in the same run.
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/methods/PasswordHash.h"
#include "bench/support/DemoServerSession.h"
#include "bench/support/GoalTable.h"
#include "core/AbrirConsultaParametros.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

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

// Requests the server answered, by kind.
struct Requests {
    std::atomic<int> all{0};
    std::atomic<int> records{0};
    std::atomic<int> calls{0};
    std::atomic<int> puts{0};
    std::atomic<int> applies{0};
    std::atomic<bool> counting{true};

    void count(const QString& line) {
        if (!counting || !line.contains(QLatin1String(" session=")))
            return;
        ++all;
        if (qEnvironmentVariableIsSet("PTOLVEX_BENCH_LOG")) // set it to see each request counted
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        if (line.contains(QLatin1String(" records ")))
            ++records;
        else if (line.contains(QLatin1String(" call ")))
            ++calls;
        else if (line.contains(QLatin1String(" put ")))
            ++puts;
        else if (line.contains(QLatin1String(" apply ")))
            ++applies;
    }
};

// A demo database (three employees, four incapacities) on SQLite and a logged-in session.
struct World {
    QTemporaryDir folder;
    std::unique_ptr<appserver::AppServer> server;
    BenchWindow window;
    Requests requests;
    bool ok = false;
    QString error;

    World() {
        appserver::DatabaseConfig config;
        config.dialect = appserver::Dialect::SQLite;
        config.path = folder.filePath(QStringLiteral("bench.db"));
        const QString password = QStringLiteral("clave-banco-2");
        if (!benchsupport::makeDemoDatabase(config, password, 3, 4, &error))
            return;
        appserver::AppServerOptions options;
        options.database = config;
        options.log = [this](const QString& line) { requests.count(line); };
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

enum class Rules { Live, Detached };

// The data module opened as the window's company change leaves it.
void openModule(TDtmNmIncap& dtm, BenchWindow& window) {
    dtm.setWindow(&window);
    dtm.gSmPaiEmpr = dtm.ConsultaPaisEmpresa();
    dtm.GenerarSQLConceptos(dtm.currentUser());
    dtm.QryNmIncap.setSQLText(QStringLiteral("select * from nm_incap where cod_empr = 1 order by rmt_inca"));
    dtm.QryNmIncap.Open();
    AbrirConsultaParametros(dtm.QrySoCodia, {1});
}

// A general-illness incapacity of the first demo employee, 2 to 6 March 2026, as a user enters it.
void enterIncapacity(TDtmNmIncap& dtm) {
    auto f = [&dtm](const char* name) -> platform::Field& {
        return dtm.QryNmIncap.FieldByName(QString::fromLatin1(name));
    };
    const QDateTime start(QDate(2026, 3, 2), QTime(0, 0));
    dtm.QryNmIncap.Append();
    dtm.FState = platform::dsInsert;
    f("cod_empl").setAsFloat(1001000);
    f("nro_cont").setAsString(QStringLiteral("C00001"));
    f("cod_conc").setAsInteger(1050);
    f("tip_inca").setAsString(QStringLiteral("IGE"));
    f("COD_DIAR").setAsString(QStringLiteral("J06"));
    f("GRU_ENFE").setAsString(QStringLiteral("RES"));
    f("num_reso").setAsString(QStringLiteral("B-0001"));
    f("fec_desd").setValue(start);
    f("fec_hast").setValue(start.addDays(4));
    f("num_dias").setAsFloat(5);
    f("num_diat").setAsFloat(5);
    f("cod_enti").setAsInteger(10);
    f("bas_liqu").setAsFloat(1300000);
    f("val_inca").setAsFloat(144000);
}

void newIncapacity(benchmark::State& state, Rules rules) {
    World& world = World::get();
    if (!world.ok) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    QString dialog;
    platform::ScriptedDialogs dialogs([&dialog](const QString& failure) { dialog = failure; });
    world.requests.counting = false;
    TDtmNmIncap dtm;
    openModule(dtm, world.window);
    if (rules == Rules::Detached)
        for (platform::Field* field : dtm.QryNmIncap.Fields()) {
            field->OnValidate = nullptr;
            field->OnChange = nullptr;
        }
    Requests& r = world.requests;
    const int all = r.all, records = r.records, calls = r.calls, puts = r.puts, applies = r.applies;
    for (auto _ : state) {
        world.requests.counting = true;
        enterIncapacity(dtm);
        dtm.QryNmIncap.Post();
        world.requests.counting = false;
        state.PauseTiming();
        dtm.FState = platform::dsBrowse;
        dtm.QryNmIncap.Delete();
        state.ResumeTiming();
        if (!dialog.isEmpty()) {
            state.SkipWithError(dialog.toStdString().c_str());
            break;
        }
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["round_trips"] = double(r.all - all) / n;
    state.counters["records"] = double(r.records - records) / n;
    state.counters["calls"] = double(r.calls - calls) / n;
    state.counters["puts"] = double(r.puts - puts) / n;
    state.counters["applies"] = double(r.applies - applies) / n;
    if (rules == Rules::Live)
        benchsupport::GoalTable::get().recordDecided("new incapacity, every rule live: server round trips",
                                                     double(r.all - all) / n, 12,
                                                     double(r.all - all) / n <= 12, "", "<= 12");
    dtm.setWindow(nullptr);
}

void BM_NewIncapacityRulesDetached(benchmark::State& state) {
    newIncapacity(state, Rules::Detached);
}
void BM_NewIncapacityRulesLive(benchmark::State& state) {
    newIncapacity(state, Rules::Live);
}

double argon2Seconds = 0;

void BM_OneArgon2Check(benchmark::State& state) {
    static const QString hash = appserver::PasswordHash::hash(QStringLiteral("clave-banco-2"));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(appserver::PasswordHash::verify(hash, QStringLiteral("clave-banco-2")));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    argon2Seconds = times[times.size() / 2];
}

// What the window's start-up asks of the server: a session, the log-in, the program paths.
void BM_StartUpServerCalls(benchmark::State& state) {
    World& world = World::get();
    if (!world.ok) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QDCOMConnection connection;
        QString error;
        if (!benchsupport::loginAsAdmin(connection, world.server->port(), QStringLiteral("clave-banco-2"),
                                        &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QVariant programs = QVariantList{QStringLiteral("\"NMINCAP\"")};
        QString type, user;
        QVariant out = QVariantList{QString()};
        connection.AppServer().BuscarPathProgramaArreglo(programs, QStringLiteral("admin clave-banco-2 1D"),
                                                         type, user, out);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double startUp = times[times.size() / 2];
    state.counters["argon2_ms"] = argon2Seconds * 1e3;
    benchsupport::GoalTable::get().record(
        "start-up server calls (open, log-in, program paths) vs. one Argon2 check + 20 ms", startUp * 1e3,
        (argon2Seconds + 0.020) * 1e3, 1.0, "ms", "<= 1x");
}

BENCHMARK(BM_OneArgon2Check)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpServerCalls)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NewIncapacityRulesDetached)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NewIncapacityRulesLive)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    // the data module's rules may reach widgets (the dialog seam); offscreen unless told otherwise
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchsupport::GoalTable::get().print();
    benchmark::Shutdown();
    return 0;
}
