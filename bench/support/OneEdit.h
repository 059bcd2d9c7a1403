// Set-up shared by the benchmarks of one apply: the benchmarks' log-in and incapacity provider on a
// server, the rights of their session, the delta of a one-field edit of a row a client read, and the
// timed loop of such edits.
//
// Rules of use: header only, for benchmarks that link the server, the wire room and Google Benchmark.
// Not a benchmark folder of its own (it has no CMakeLists.txt).
#pragma once

#include "appserver/AppServer.h"
#include "appserver/Session.h"
#include "platform/data/DataPacket.h"

#include <QLatin1String>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace benchsupport {

//! Logs the session in as the benchmarks' user: company 1, every record right.
inline void grantBenchRights(appserver::Session& session) {
    session.authenticated = true;
    session.userCode = QStringLiteral("bench");
    session.companies = {1};
    session.rights = QStringLiteral("1DSSSSSSSSS0");
}

//! The provider of NM_INCAP the benchmarks read and write through.
inline const QString kBenchProvider = QStringLiteral("DtsPBenchIncap");

//! Adds the benchmarks' log-in (the method "BenchLogin", which grants grantBenchRights) and their
//! incapacity provider (kBenchProvider) to a server not started yet.
inline void addBenchSession(appserver::AppServer& server) {
    server.methods().add(
        QStringLiteral("BenchLogin"),
        [](appserver::Session& s, appserver::Database&, QVariantList&) -> QVariant {
            grantBenchRights(s);
            return 0;
        },
        appserver::MethodAccess::AnySession);
    appserver::ProviderDef def;
    def.name = kBenchProvider;
    def.mainTable = QStringLiteral("NM_INCAP");
    def.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
    server.providers().add(def);
}

//! A modify of the packet's first row of NM_INCAP with nothing changed yet, and the index of the
//! field a benchmark edits (-1 when the packet has no such field).
struct OneEdit {
    platform::Delta delta;
    int field = -1;
};

inline OneEdit oneEditOf(const platform::DataPacket& packet, const char* fieldName) {
    OneEdit edit;
    for (int i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].name == QLatin1String(fieldName))
            edit.field = i;
    }
    edit.delta.tableName = QStringLiteral("NM_INCAP");
    edit.delta.fields = packet.fields;
    edit.delta.keyFields = packet.keyFields;
    edit.delta.records = {platform::DeltaRecord{platform::UpdateKind::Modify, packet.rows[0],
                                                QVector<QVariant>(packet.fields.size())}};
    return edit;
}

//! Times one-field edits of the packet's first row: each iteration writes a new text into the field
//! named fieldName and gives the delta to apply (which answers the ApplyResult), then takes the new
//! text and the values the server assigned as the record's originals, as a client's record holds
//! them. Seconds per edit; a refused apply or an exception skips the benchmark (and answers 0).
template <class Apply>
double timeOneFieldEdits(benchmark::State& state, const platform::DataPacket& packet, const char* fieldName,
                         Apply apply) {
    auto [delta, field] = oneEditOf(packet, fieldName);
    platform::DeltaRecord& record = delta.records[0];
    long n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QString next = QStringLiteral("edición %1").arg(++n);
        record.newValues[field] = next;
        platform::ApplyResult r;
        try {
            r = apply(delta);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return 0;
        }
        if (r.errorCount != 0) {
            state.SkipWithError("apply refused");
            return 0;
        }
        record.oldValues[field] = next;
        for (const auto& a : r.assigned) {
            for (const auto& [name, value] : a.values) {
                for (int i = 0; i < packet.fields.size(); ++i) {
                    if (packet.fields[i].name == name)
                        record.oldValues[i] = value;
                }
            }
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

} // namespace benchsupport
