/*
 * Collects the hooks in a function-local static, which is created on first use, so file-scope
 * objects can register in whatever order they are constructed.
 */
#include "appserver/Registration.h"

#include <vector>

namespace appserver {

namespace {
std::vector<Registration::Hook>& hooks() {
    static std::vector<Registration::Hook> all;
    return all;
}
} // namespace

Registration::Registration(Hook hook) {
    hooks().push_back(hook);
}

void Registration::applyAll(ServerParts& parts) {
    for (Hook hook : hooks())
        hook(parts);
}

} // namespace appserver
