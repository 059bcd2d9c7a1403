// The parameters a provider's fixed statement takes from the session instead of from the client.
//
// Rules of use: call withSessionValues on the client's parameters before they are bound to the
// provider's statement; a provider with a sessionUserParameter gets that parameter set to the
// session's user code, replacing (or adding) whatever the client sent under that name.
#pragma once

#include "appserver/ProviderRegistry.h"
#include "platform/data/DataPacket.h"

namespace appserver {

class Session;

class SessionParameters {
public:
    //! params with the session-bound values of provider put in.
    static platform::ParamList withSessionValues(const ProviderDef& provider, const Session& session,
                                                 platform::ParamList params);
};

} // namespace appserver
