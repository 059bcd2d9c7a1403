// Stand-in for the suite library xoqsrlocal: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

extern "C" __attribute__((visibility("default"))) void
actprogserv(const char16_t* first, const char16_t* second, const char16_t* program) {
    stubs::logCall("xoqsrlocal", "actprogserv",
                   {stubs::text(first), stubs::text(second), stubs::text(program)});
}
