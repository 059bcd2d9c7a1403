// Set-up shared by the benchmarks of one apply: the benchmarks' log-in and incapacity provider on a
// server, the rights of their session and the delta of a one-field edit of a row a client read.
//
// Rules of use: header only, for benchmarks that link the server and the wire room. Not a benchmark
// folder of its own (it has no CMakeLists.txt).
#pragma once

#include "appserver/AppServer.h"
#include "appserver/Session.h"
#include "platform/data/DataPacket.h"

#include <QLatin1String>
#include <QString>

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

} // namespace benchsupport
