// Stand-in for the suite library XoqCorreo: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

extern "C" __attribute__((visibility("default"))) void FGenerarCorreo(uint32_t app, XoqObject*,
                                                                      const char* prog, const char16_t* user,
                                                                      const char16_t* aux,
                                                                      const char16_t* sql) {
    stubs::logCall("XoqCorreo", "FGenerarCorreo",
                   {QString::number(app), stubs::text(prog), stubs::text(user), stubs::hiddenText(aux),
                    stubs::text(sql)});
}
