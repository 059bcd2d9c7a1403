// The provider the framework itself serves: "DtsPTemporal", for statements set at run time.
#include "appserver/Registration.h"

namespace {

void registerTemporal(appserver::ServerParts& parts) {
    appserver::ProviderDef temporal;
    temporal.name = QStringLiteral("DtsPTemporal");
    temporal.temporal = true;
    // The whole list of what clients write through it: the audit trail of deletes and changes
    // (TVDatasetLog and the group delete log). Anything else goes through its own provider.
    temporal.appendTables = {QStringLiteral("GN_LOGBO")};
    parts.providers.add(temporal);
}

const appserver::Registration registration(&registerTemporal);

} // namespace
