// The application server against the database it stands on, in the same run:
//  - opening 100,000 NM_INCAP rows through the server on loopback vs. reading them with the SQLite C API;
//  - one apply of one edited incapacity vs. a bare UPDATE by key (SQLite, WAL, synchronous=NORMAL).
// Sizes: PTOLVEX_BENCH_ROWS (default 100000).
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

const QString kProgram = QStringLiteral("VPtolvex.VPtolvexDmr");
const QString kGuid = QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}");
const QString kProvider = QStringLiteral("DtsPBenchIncap");
const QString kSelect = QStringLiteral("select * from nm_incap");

int rowCount()
{
    const int n = qEnvironmentVariableIntValue("PTOLVEX_BENCH_ROWS");
    return n > 0 ? n : 100000;
}

// A value for a column of a declared type, varied by row.
QVariant sampleValue(const appserver::ColumnInfo& c, int row)
{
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

    World()
    {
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
        const QString insert = QStringLiteral("INSERT INTO nm_incap (%1) VALUES (%2)").arg(names.join(','), holders.join(','));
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
            options.log = [](const QString&) {};
        server = std::make_unique<appserver::AppServer>(options);
        server->methods().add(QStringLiteral("BenchLogin"),
                              [](appserver::Session& s, appserver::Database&, QVariantList&) -> QVariant {
                                  s.authenticated = true;
                                  s.userCode = QStringLiteral("bench");
                                  s.companies = {1};
                                  return 0;
                              },
                              appserver::MethodAccess::AnySession);
        appserver::ProviderDef def;
        def.name = kProvider;
        def.mainTable = QStringLiteral("NM_INCAP");
        def.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
        server->providers().add(def);
        if (!server->start(&error))
            return;
        client = std::make_unique<platform::RemoteServer>();
        client->connectTo(QStringLiteral("127.0.0.1"), server->port(), kProgram, kGuid);
        QVariantList none;
        client->callMethod(QStringLiteral("BenchLogin"), none);
        ok = true;
    }

    static World& get()
    {
        static World world;
        return world;
    }
};

void BM_OpenRowsThroughServer(benchmark::State& state)
{
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const platform::DataPacket p = w.client->getRecords(kProvider, kSelect, {});
        rows = p.rows.size();
        benchmark::DoNotOptimize(p.rows.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_ReadRowsWithSqliteApi(benchmark::State& state)
{
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(w.config.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qsizetype rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select * from nm_incap", -1, &stmt, nullptr);
        const int n = sqlite3_column_count(stmt);
        QVector<QVector<QVariant>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: row[i] = qlonglong(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: row[i] = sqlite3_column_double(stmt, i); break;
                case SQLITE_TEXT:
                    row[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                               sqlite3_column_bytes(stmt, i));
                    break;
                default: break;
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows);
}

void BM_ApplyOneEditThroughServer(benchmark::State& state)
{
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    platform::DataPacket p = w.client->getRecords(
        kProvider, QStringLiteral("select * from nm_incap where cod_empr = 1 and rmt_inca = 7"), {});
    int obs = -1;
    for (int i = 0; i < p.fields.size(); ++i) {
        if (p.fields[i].name == QLatin1String("obs_erva"))
            obs = i;
    }
    platform::Delta delta;
    delta.tableName = QStringLiteral("NM_INCAP");
    delta.fields = p.fields;
    delta.keyFields = p.keyFields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Modify;
    rec.oldValues = p.rows[0];
    rec.newValues = QVector<QVariant>(p.fields.size());
    delta.records = {rec};
    long n = 0;
    for (auto _ : state) {
        const QString next = QStringLiteral("edición %1").arg(++n);
        delta.records[0].newValues[obs] = next;
        const platform::ApplyResult r = w.client->applyUpdates(kProvider, {}, delta, -1);
        if (r.errorCount != 0) {
            state.SkipWithError("apply refused");
            return;
        }
        delta.records[0].oldValues[obs] = next; // what the client's record now holds
        for (const auto& a : r.assigned) {
            for (const auto& [name, value] : a.values) {
                for (int i = 0; i < p.fields.size(); ++i) {
                    if (p.fields[i].name == name)
                        delta.records[0].oldValues[i] = value;
                }
            }
        }
    }
}

void BM_BareUpdateByKey(benchmark::State& state)
{
    World& w = World::get();
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open(w.config.path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE nm_incap SET obs_erva = ? WHERE cod_empr = 1 AND rmt_inca = 8", -1, &stmt, nullptr);
    long n = 0;
    for (auto _ : state) {
        const QByteArray text = QStringLiteral("edición %1").arg(++n).toUtf8();
        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK(BM_ReadRowsWithSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenRowsThroughServer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareUpdateByKey)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ApplyOneEditThroughServer)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
