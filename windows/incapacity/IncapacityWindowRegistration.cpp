// The load's creation of the incapacity window (ModuleForms::Slot::frmNmIncap): the window on the data
// module created just before it, borderless and visible, its set-up run while it is being created.
#include "windows/incapacity/TfrmNmIncap.h"

#include "core/ModuleForms.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "platform/data/Exceptions.h"

#include <memory>

namespace {

QObject* createIncapacityWindow() {
    auto* dtm = qobject_cast<TDtmNmIncap*>(ModuleForms::DtmNmIncap.data());
    if (dtm == nullptr)
        dtm = TDtmNmIncap::instance();
    if (dtm == nullptr)
        throw platform::Exception(QStringLiteral("TfrmNmIncap: no existe el módulo de datos DtmNmIncap"));
    // A set-up that fails frees the half-built window; its exception leaves the load.
    auto window = std::make_unique<TfrmNmIncap>(*dtm);
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->runSetUp();
    window->show();
    return window.release();
}

const struct IncapacityWindowRegistration {
    IncapacityWindowRegistration() {
        ModuleForms::registerFactory(ModuleForms::Slot::frmNmIncap, createIncapacityWindow);
    }
} incapacityWindowRegistration;

} // namespace
