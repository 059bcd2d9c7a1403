// Stand-in for the suite library XoqDReport: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

// The C linkage keeps the symbol name unmangled and the default visibility exports it, so a lookup
// by plain name finds it. The three unnamed object pointers are not used, so null is accepted for
// them here.
extern "C" __attribute__((visibility("default"))) void
CrearReporteDinamico(uint32_t app, XoqObject*, XoqObject*, uint16_t company, const char* prog,
                     const char16_t* user, const char16_t* aux, const char16_t* formName,
                     const char16_t* formTitle, bool auditor, XoqObject*, const char16_t* sql,
                     bool* changed) {
    // aux goes through hiddenText, so the line shows *** for a non-empty value and an empty text
    // for a null or empty one. changed is only read: a null pointer logs false, and the caller's
    // flag keeps its value.
    stubs::logCall("XoqDReport", "CrearReporteDinamico",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle),
                    auditor ? QStringLiteral("true") : QStringLiteral("false"), stubs::text(sql),
                    changed != nullptr && *changed ? QStringLiteral("true") : QStringLiteral("false")});
}

extern "C" __attribute__((visibility("default"))) void
EditarReporteDinamico(uint32_t app, XoqObject*, XoqObject*, uint16_t company, const char* prog,
                      const char16_t* user, const char16_t* aux, const char16_t* formName,
                      const char16_t* formTitle) {
    stubs::logCall("XoqDReport", "EditarReporteDinamico",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle)});
}

// The unnamed bool pointer is neither read nor written, so the caller's flag stays as it was and,
// unlike in CrearReporteDinamico, has no place in the log line.
extern "C" __attribute__((visibility("default"))) void
EliminarReporteDinamico(uint32_t app, XoqObject*, XoqObject*, uint16_t company, const char* prog,
                        const char16_t* user, const char16_t* aux, const char16_t* formName,
                        const char16_t* formTitle, bool*) {
    stubs::logCall("XoqDReport", "EliminarReporteDinamico",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle)});
}

extern "C" __attribute__((visibility("default"))) void
AbrirReporteDinamico(uint32_t app, XoqObject*, XoqObject*, uint16_t company, const char* prog,
                     const char16_t* user, const char16_t* aux, const char16_t* formTitle, uint16_t number,
                     XoqObject*, const char16_t* sql) {
    // This call takes no form name, so the title follows the masked aux directly, then number in
    // decimal and the statement last.
    stubs::logCall("XoqDReport", "AbrirReporteDinamico",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formTitle), QString::number(number),
                    stubs::text(sql)});
}
