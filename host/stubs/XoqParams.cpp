// Stand-in for the suite's parameter library: keeps the last value set and hands it back.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

namespace {
QString& storedParams() {
    static QString value;
    return value;
}
} // namespace

extern "C" __attribute__((visibility("default"))) const char16_t* GetParams(void) {
    stubs::logCall("XoqParams", "GetParams");
    return reinterpret_cast<const char16_t*>(storedParams().utf16());
}

extern "C" __attribute__((visibility("default"))) void SetParams(const char16_t* value) {
    storedParams() = stubs::text(value);
    stubs::logCall("XoqParams", "SetParams", {storedParams()});
}
