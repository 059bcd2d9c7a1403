// The field rules of extensions, pay periods and payment flags (ind_prga, ind_pago, PreguntarProrroga,
// ValidarPeriodo).
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/ExtensionRules.h"

void TDtmNmIncap::attachPaymentRules() {
    // The OnValidate/OnChange handlers of ind_prga and ind_pago are attached here.
    ExtensionRules::attach(*this);
}

void TDtmNmIncap::PreguntarProrroga() {
    // The earlier-incapacity question.
    if (ExtensionRules* rules = ExtensionRules::of(*this)) rules->PreguntarProrroga();
}
