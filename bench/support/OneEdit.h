// Set-up shared by the benchmarks of one apply: the rights of the benchmarks' session and the delta
// of a one-field edit of a row a client read.
//
// Rules of use: header only, for benchmarks that link the server and the wire room. Not a benchmark
// folder of its own (it has no CMakeLists.txt).
#pragma once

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
