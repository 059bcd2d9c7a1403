// The entry points of libptolvex.so (see core/PtolvexExports.h). Built into the shared library only.
#include "core/PtolvexExports.h"

#include "core/EntryMessages.h"
#include "core/ModuleApplication.h"
#include "core/ModuleForms.h"
#include "core/ServerIdentitySettings.h"
#include "core/TDatosSesion.h"
#include "platform/data/Exceptions.h"

#include <QString>

namespace {

// Reads up to the terminating zero; a null pointer becomes a null QString, so callers may omit a
// text.
QString fromWide(const char16_t* text) {
    return text == nullptr ? QString() : QString::fromUtf16(text);
}

QString fromUtf8(const char* text) {
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

// The texts handed out by the getServer* exports: built once, constant while the module is loaded.
struct IdentityTexts {
    // The exports hand out pointers into these buffers, so no member may be changed once the
    // struct is built.
    QString guidNet, nameNet, token;
    QByteArray guidNetUtf8, nameNetUtf8, tokenUtf8;
};

const IdentityTexts& identityTexts() {
    // The settings are copied at the first call of any identity export; later changes to them do
    // not show here.
    static const IdentityTexts texts = [] {
        const ServerIdentitySettings& ids = ServerIdentitySettings::current();
        return IdentityTexts{ids.serverGUIDNet,          ids.serverNameNet,
                             ids.publicKeyToken,         ids.serverGUIDNet.toUtf8(),
                             ids.serverNameNet.toUtf8(), ids.publicKeyToken.toUtf8()};
    }();
    return texts;
}

// Returns the string's own buffer, not a copy: pass only strings that outlive the pointer, never a
// temporary.
const char16_t* wide(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Accepts decimal text only: "120" gives 120, while "12a" raises, as does the empty string that a
// null pointer turns into.
int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw platform::EConvertError(EntryMessages::notAnInteger().arg(text));
    return value;
}

// The order matters: widgets need a QApplication, and the login values are stored before any
// factory runs, so the objects can read them while being created. An exception from a factory
// passes through, and no handle is returned.
uint32_t load(const QString& p2, const QString& p3, const QString& p4, const QString& p5, const QString& p6,
              const QString& p7, const QString& p8, const QString& p9) {
    ModuleApplication::ensureQtApplication();
    TDatosSesion::instance().storeLoginValues(p2, p3, p4, p5, p6, p7, p8, p9);
    ModuleForms::CrearFormas();
    return ModuleForms::windowHandle();
}

} // namespace

extern "C" {

PtolvexForm* PFormCreate(uint32_t appHandle) {
    ModuleApplication::ensureQtApplication();
    return reinterpret_cast<PtolvexForm*>(ModuleForms::PFormCreate(appHandle));
}

void CambiarTamanoW(const char16_t* alto, const char16_t* ancho) {
    // Both texts are converted before the resize, so a bad width raises without the height having
    // been applied.
    const int altoValue = toInteger(fromWide(alto));
    const int anchoValue = toInteger(fromWide(ancho));
    ModuleForms::CambiarTamano(altoValue, anchoValue);
}

void CambiarTamano(int32_t alto, int32_t ancho) {
    ModuleForms::CambiarTamano(alto, ancho);
}

void CambiarAltura(int32_t alto) {
    ModuleForms::CambiarAltura(alto);
}

// The caller receives a pointer to module-owned text and must not free it; a null p is ignored.
void getServerPublicTW(const char16_t** p) {
    if (p != nullptr)
        *p = wide(identityTexts().token);
}

void getServerNameNetW(const char16_t** p) {
    if (p != nullptr)
        *p = wide(identityTexts().nameNet);
}

void getServerGuidNetW(const char16_t** p) {
    if (p != nullptr)
        *p = wide(identityTexts().guidNet);
}

// The first argument is ignored; the eight texts keep their positions through to the session.
uint32_t XoqLoadDllW(uint32_t, const char16_t* p2, const char16_t* p3, const char16_t* p4, const char16_t* p5,
                     const char16_t* p6, const char16_t* p7, const char16_t* p8, const char16_t* p9) {
    return load(fromWide(p2), fromWide(p3), fromWide(p4), fromWide(p5), fromWide(p6), fromWide(p7),
                fromWide(p8), fromWide(p9));
}

const char* getServerPublicT(void) {
    return identityTexts().tokenUtf8.constData();
}

const char* getServerNameNet(void) {
    return identityTexts().nameNetUtf8.constData();
}

const char* getServerGuidNet(void) {
    return identityTexts().guidNetUtf8.constData();
}

// Frees the forms only: the QApplication, the session values and the identity texts stay, so
// pointers handed out earlier remain valid.
void XoqUnLoadDll(void) {
    ModuleForms::unload();
}

// Takes the same path as XoqLoadDllW, but the texts are decoded as UTF-8.
uint32_t XoqLoadDll(uint32_t, const char* p2, const char* p3, const char* p4, const char* p5, const char* p6,
                    const char* p7, const char* p8, const char* p9) {
    return load(fromUtf8(p2), fromUtf8(p3), fromUtf8(p4), fromUtf8(p5), fromUtf8(p6), fromUtf8(p7),
                fromUtf8(p8), fromUtf8(p9));
}

} // extern "C"
