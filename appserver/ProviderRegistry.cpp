/*
 * Stores a copy of each definition under its exact name; find() answers a pointer into the hash,
 * which a later add() can invalidate.
 */
#include "appserver/ProviderRegistry.h"

#include <algorithm>

namespace appserver {

void ProviderRegistry::add(const ProviderDef& def) {
    providers_.insert(def.name, def);
}

const ProviderDef* ProviderRegistry::find(const QString& name) const {
    const auto it = providers_.constFind(name);
    return it == providers_.constEnd() ? nullptr : &it.value();
}

QStringList ProviderRegistry::names() const {
    QStringList out = providers_.keys();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace appserver
