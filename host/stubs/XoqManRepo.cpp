// Stand-in for the suite library XoqManRepo: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

extern "C" __attribute__((visibility("default"))) void MostrarPantalla(void) {
    stubs::logCall("XoqManRepo", "MostrarPantalla", {});
}
