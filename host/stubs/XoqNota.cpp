// Stand-in for the suite library XoqNota: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

extern "C" __attribute__((visibility("default"))) void
PImprimirNota(uint32_t app, XoqObject*, const char16_t* user, const char16_t* formName,
              const char16_t* fieldName, const char16_t* subject, const char16_t* alias,
              const char16_t* sql) {
    stubs::logCall("XoqNota", "PImprimirNota",
                   {QString::number(app), stubs::text(user), stubs::text(formName), stubs::text(fieldName),
                    stubs::text(subject), stubs::text(alias), stubs::text(sql)});
}
