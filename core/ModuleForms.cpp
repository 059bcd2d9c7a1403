#include "core/ModuleForms.h"

#include "core/ModuleApplication.h"
#include "core/ModulePlaceholderWindow.h"

#include <QMetaObject>

#include <array>

QPointer<QObject> ModuleForms::DtmNmIncap;
QPointer<QObject> ModuleForms::frmNmIncap;
QPointer<QObject> ModuleForms::RptNmIncap;
QPointer<QObject> ModuleForms::RptPtolve2;
QPointer<QObject> ModuleForms::Captura;
QPointer<QWidget> ModuleForms::gFrmModulo;
QPointer<QWidget> ModuleForms::frmFormaMaestro;

namespace {

constexpr std::size_t kSlotCount = 5;

struct Registry {
    std::array<ModuleForms::Factory, kSlotCount> factories;
    ModuleForms::MasterFormFactory masterForm;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// A test build only (PTOLVEX_TEST_SEAMS): with PTOLVEX_PLACEHOLDER_ONLY set the registered objects are
// not created (no server is needed), only the placeholder window; the tests of the entry points and of
// the host shell use it. A shipped module always creates its windows.
bool placeholderOnly() {
#ifdef PTOLVEX_TEST_SEAMS
    return qEnvironmentVariableIsSet("PTOLVEX_PLACEHOLDER_ONLY");
#else
    return false;
#endif
}

QObject* create(ModuleForms::Slot slot) {
    const ModuleForms::Factory& factory = registry().factories[static_cast<std::size_t>(slot)];
    if (factory && !placeholderOnly())
        return factory();
    if (slot != ModuleForms::Slot::frmNmIncap)
        return nullptr;
    // The window is created visible and borderless; the host re-parents it into its own frame.
    auto* placeholder = new ModulePlaceholderWindow(QStringLiteral("frmNmIncap"));
    placeholder->show();
    return placeholder;
}

void freeObject(QPointer<QObject>& object) {
    if (object.isNull())
        return;
    QObject* doomed = object.data();
    object.clear();
    delete doomed;
}

} // namespace

void ModuleForms::registerFactory(Slot slot, Factory factory) {
    registry().factories[static_cast<std::size_t>(slot)] = std::move(factory);
}

void ModuleForms::registerMasterFormFactory(MasterFormFactory factory) {
    registry().masterForm = std::move(factory);
}

void ModuleForms::clearFactories() {
    registry() = Registry();
}

void ModuleForms::CrearFormas() {
    DtmNmIncap = create(Slot::DtmNmIncap);
    frmNmIncap = create(Slot::frmNmIncap);
    RptNmIncap = create(Slot::RptNmIncap);
    RptPtolve2 = create(Slot::RptPtolve2);
    Captura = create(Slot::Captura);
    gFrmModulo = qobject_cast<QWidget*>(frmNmIncap.data());
}

void ModuleForms::unload() {
    freeObject(Captura);
    freeObject(RptPtolve2);
    freeObject(RptNmIncap);
    if (auto* window = qobject_cast<QWidget*>(frmNmIncap.data()))
        window->close(); // its close handler runs before it is freed
    freeObject(frmNmIncap);
    freeObject(DtmNmIncap);
}

quint32 ModuleForms::windowHandle() {
    if (gFrmModulo.isNull())
        return 0;
    return static_cast<quint32>(gFrmModulo->winId());
}

void ModuleForms::CambiarTamano(int Alto, int Ancho) {
    if (gFrmModulo.isNull())
        return;
    QMetaObject::invokeMethod(gFrmModulo.data(), "CambiarTamano", Qt::DirectConnection, Q_ARG(int, Alto),
                              Q_ARG(int, Ancho));
}

void ModuleForms::CambiarAltura(int Alto) {
    if (gFrmModulo.isNull())
        return;
    QMetaObject::invokeMethod(gFrmModulo.data(), "CambiarAltura", Qt::DirectConnection, Q_ARG(int, Alto));
}

QWidget* ModuleForms::PFormCreate(quint32 appHandle) {
    ModuleApplication::instance().setHandle(appHandle);
    QWidget* form = registry().masterForm ? registry().masterForm()
                                          : new ModulePlaceholderWindow(QStringLiteral("frmFormaMaestro"));
    frmFormaMaestro = form;
    return form;
}
