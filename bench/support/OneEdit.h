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
#include <string>
#include <utility>
#include <vector>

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

//! Seconds per call of step (which answers false when it failed) over count calls; 0 as soon as one
//! fails.
template <class Step> double secondsPerStep(long count, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        if (!step())
            return 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           double(std::max(1L, count));
}

//! One-field edits of the packet's first row, as a client makes them: each writes a new text into
//! the field named fieldName and gives the delta to apply (which answers the ApplyResult), then takes
//! the new text and the values the server assigned as the record's originals, as a client's record
//! holds them.
template <class Apply> class OneFieldEdits {
public:
    OneFieldEdits(const platform::DataPacket& packet, const char* fieldName, Apply apply)
        : packet_(packet), apply_(std::move(apply)) {
        auto edit = oneEditOf(packet, fieldName);
        delta_ = std::move(edit.delta);
        field_ = edit.field;
    }

    //! One edit; false, and why in error, when the apply threw or refused the record.
    bool next(std::string& error) {
        platform::DeltaRecord& record = delta_.records[0];
        const QString text = QStringLiteral("edición %1").arg(++n_);
        record.newValues[field_] = text;
        platform::ApplyResult r;
        try {
            r = apply_(delta_);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        if (r.errorCount != 0) {
            error = "apply refused";
            return false;
        }
        record.oldValues[field_] = text;
        for (const auto& a : r.assigned) {
            for (const auto& [name, value] : a.values) {
                const int i = fieldNamed(name);
                if (i >= 0)
                    record.oldValues[i] = value;
            }
        }
        return true;
    }

    //! Seconds per edit over count edits; 0, and why in error, when one failed.
    double time(long count, std::string& error) {
        return secondsPerStep(count, [&] { return next(error); });
    }

private:
    // The packet's field of an assigned value (-1 when none), its index kept by name: the same
    // audit columns come back on every edit, and a client keeps its fields by name too.
    int fieldNamed(const QString& name) {
        for (const auto& [known, index] : named_) {
            if (known == name)
                return index;
        }
        int index = -1;
        for (int i = 0; i < packet_.fields.size() && index < 0; ++i) {
            if (packet_.fields[i].name == name)
                index = i;
        }
        named_.emplace_back(name, index);
        return index;
    }

    const platform::DataPacket& packet_;
    std::vector<std::pair<QString, int>> named_;
    Apply apply_;
    platform::Delta delta_;
    int field_ = -1;
    long n_ = 0;
};

//! Times OneFieldEdits in a benchmark's loop. Seconds per edit; a refused apply or an exception skips
//! the benchmark (and answers 0).
template <class Apply>
double timeOneFieldEdits(benchmark::State& state, const platform::DataPacket& packet, const char* fieldName,
                         Apply apply) {
    OneFieldEdits<Apply> edits(packet, fieldName, std::move(apply));
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!edits.next(error)) {
            state.SkipWithError(error.c_str());
            return 0;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

} // namespace benchsupport
