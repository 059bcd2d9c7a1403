// The field rules that decide who the incapacity is for and who pays it: employee and contract,
// concept and type, reserved diagnosis, entity, employer substitution, IPS and reclassification.
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/ConceptRules.h"
#include "core/incapacity/rules/EmployeeRules.h"

void TDtmNmIncap::attachPersonRules() {
    // The OnValidate/OnChange handlers of cod_empl, cod_conc, cod_diag, cod_enti, tip_inca, NUM_IREC,
    // SUS_PATR and COD_COIP are attached here.
    attachEmployeeRules(*this);
    attachConceptRules(*this);
}
