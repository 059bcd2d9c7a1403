/*
 * Puts the session's user code into a by-value parameter list, in place when the name is already
 * there, else at the end.
 */
#include "appserver/statements/SessionParameters.h"

#include "appserver/Session.h"

namespace appserver {

platform::ParamList SessionParameters::withSessionValues(const ProviderDef& provider, const Session& session,
                                                         platform::ParamList params) {
    // Without this exit, an empty name would match a nameless parameter or append one.
    if (provider.sessionUserParameter.isEmpty())
        return params;
    for (platform::ParamValue& p : params) {
        if (p.name.compare(provider.sessionUserParameter, Qt::CaseInsensitive) == 0) {
            p.type = platform::FieldType::String;
            p.value = session.userCode;
            return params;
        }
    }
    platform::ParamValue own;
    own.name = provider.sessionUserParameter;
    own.type = platform::FieldType::String;
    own.value = session.userCode;
    params.push_back(own);
    return params;
}

} // namespace appserver
