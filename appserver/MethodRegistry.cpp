/*
 * Keeps the methods in a hash under their lower-case names, while each entry holds the spelling it
 * was registered with, which names() lists.
 */
#include "appserver/MethodRegistry.h"

#include <algorithm>

namespace appserver {

void MethodRegistry::add(const QString& name, Handler handler, MethodAccess access) {
    methods_.insert(name.toLower(), Method{name, std::move(handler), access});
}

// The pointer leads into the hash, so a later add() can invalidate it.
const MethodRegistry::Method* MethodRegistry::find(const QString& name) const {
    const auto it = methods_.constFind(name.toLower());
    return it == methods_.constEnd() ? nullptr : &it.value();
}

QStringList MethodRegistry::names() const {
    QStringList out;
    for (const Method& m : methods_)
        out.push_back(m.name);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace appserver
