// Stand-in for the suite library XoqGnFunci: logs each call and does nothing else.
#include "core/XoqHostLibraries.h"
#include "host/stubs/StubLog.h"

// The three object pointers and the bool pointer are unnamed and unused, so null is accepted for
// them and the caller's flag is left unwritten.
extern "C" __attribute__((visibility("default"))) void
CrearCombinacionWord(uint32_t app, XoqObject*, uint16_t company, const char* prog, const char16_t* user,
                     const char16_t* aux, const char16_t* formName, const char16_t* formTitle, XoqObject*,
                     bool auditor, XoqObject*, bool*) {
    // Arguments are joined with a comma and a space and are not quoted, so an empty text still
    // holds its place: app 7, company 1, a null prog and user ANA start the list as 7, 1, , ANA.
    stubs::logCall("XoqGnFunci", "CrearCombinacionWord",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle),
                    auditor ? QStringLiteral("true") : QStringLiteral("false")});
}

extern "C" __attribute__((visibility("default"))) void
EditarCombinacionWord(uint32_t app, XoqObject*, uint16_t company, const char* prog, const char16_t* user,
                      const char16_t* aux, const char16_t* formName, const char16_t* formTitle, XoqObject*) {
    // aux must stay behind hiddenText in this list, because the line goes to stderr and also to
    // the file that XOQ_STUB_LOG names.
    stubs::logCall("XoqGnFunci", "EditarCombinacionWord",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle)});
}

extern "C" __attribute__((visibility("default"))) void
EliminarCombinacionWord(uint32_t app, XoqObject*, uint16_t company, const char* prog, const char16_t* user,
                        const char16_t* aux, const char16_t* formName, const char16_t* formTitle, XoqObject*,
                        bool*) {
    // The line carries the same seven arguments as EditarCombinacionWord, so only the call name
    // tells the two apart.
    stubs::logCall("XoqGnFunci", "EliminarCombinacionWord",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), stubs::text(formTitle)});
}

extern "C" __attribute__((visibility("default"))) void
AbrirCombinacionWord(uint32_t app, XoqObject*, uint16_t company, const char* prog, const char16_t* user,
                     const char16_t* aux, const char16_t* formName, uint16_t number, XoqObject*, XoqObject*) {
    // There is no form title here: the seventh argument is number, in decimal.
    stubs::logCall("XoqGnFunci", "AbrirCombinacionWord",
                   {QString::number(app), QString::number(company), stubs::text(prog), stubs::text(user),
                    stubs::hiddenText(aux), stubs::text(formName), QString::number(number)});
}
