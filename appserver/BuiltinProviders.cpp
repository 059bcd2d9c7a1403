// The provider the framework itself serves: "DtsPTemporal", for statements set at run time.
#include "appserver/Registration.h"

namespace {

void registerTemporal(appserver::ServerParts& parts)
{
    appserver::ProviderDef temporal;
    temporal.name = QStringLiteral("DtsPTemporal");
    temporal.temporal = true;
    parts.providers.add(temporal);
}

const appserver::Registration registration(&registerTemporal);

} // namespace
