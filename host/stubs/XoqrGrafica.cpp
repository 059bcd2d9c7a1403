// Stand-in for the suite library XoqrGrafica: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

// Nothing is masked in this call: app, prog and user are logged as they come, and a null prog or
// user becomes an empty text. The two object pointers are ignored.
extern "C" __attribute__((visibility("default"))) void
FGenerarGrafica(uint32_t app, XoqObject*, XoqObject*, const char* prog, const char16_t* user) {
    stubs::logCall("XoqrGrafica", "FGenerarGrafica",
                   {QString::number(app), stubs::text(prog), stubs::text(user)});
}

extern "C" __attribute__((visibility("default"))) void FEditarGraficaDinamica(uint32_t app, XoqObject*,
                                                                              const char* prog) {
    stubs::logCall("XoqrGrafica", "FEditarGraficaDinamica", {QString::number(app), stubs::text(prog)});
}

extern "C" __attribute__((visibility("default"))) void FEliminarGraficaDinamica(uint32_t app, XoqObject*,
                                                                                const char* prog) {
    // Same two arguments as FEditarGraficaDinamica, so a reader of the log has to match the call
    // name.
    stubs::logCall("XoqrGrafica", "FEliminarGraficaDinamica", {QString::number(app), stubs::text(prog)});
}

extern "C" __attribute__((visibility("default"))) void
FAbrirGraficaDinamica(uint32_t app, XoqObject*, uint16_t number, const char* prog, XoqObject*) {
    // number comes before prog, as in the parameter list; the object pointers on either side are
    // left out.
    stubs::logCall("XoqrGrafica", "FAbrirGraficaDinamica",
                   {QString::number(app), QString::number(number), stubs::text(prog)});
}
