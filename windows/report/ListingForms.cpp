// The creation functions of the two incapacity listings, registered with ModuleForms by static
// registration objects: the load creates RptNmIncap, then RptPtolve2 (after the data module and the
// window), each over the data module's QryNmIncap when it exists; the unload frees them.
#include "core/ModuleForms.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "windows/report/TRptNmIncap.h"
#include "windows/report/TRptPtolve2.h"

namespace {

platform::DataSet* incapacities() {
    TDtmNmIncap* module = TDtmNmIncap::instance();
    return module ? &module->QryNmIncap : nullptr;
}

struct ListingRegistration {
    ListingRegistration() {
        ModuleForms::registerFactory(ModuleForms::Slot::RptNmIncap,
                                     []() -> QObject* { return new TRptNmIncap(incapacities()); });
        ModuleForms::registerFactory(ModuleForms::Slot::RptPtolve2,
                                     []() -> QObject* { return new TRptPtolve2(incapacities()); });
    }
};

const ListingRegistration registration;

} // namespace
