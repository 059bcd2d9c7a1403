// The field rules of the incapacity's dates and day counts (fec_desd, fec_hast, fec_inic, fec_radi,
// num_dias).
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/DateRules.h"

void TDtmNmIncap::attachDateRules() {
    // The OnValidate/OnChange handlers of fec_desd, fec_hast, fec_inic, fec_radi and the OnValidate of
    // num_dias are attached here; DataModuleCreate attaches the OnChange of num_dias.
    DateRules::attach(*this);
}

void TDtmNmIncap::QryNmIncapnum_diasChange(platform::Field& Sender) {
    // The day-count change rule.
    if (DateRules* rules = DateRules::of(*this)) rules->QryNmIncapnum_diasChange(Sender);
}
