// The calculated fields of QryNmIncap (OnCalcFields): names of the concept, entity, employee and
// diagnosis, contract data, the ATEP data, the days in the next year and the IPS name.
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/calc/IncapacityCalcFields.h"

void TDtmNmIncap::attachCalculatedFields() {
    QryNmIncap.OnCalcFields = [this](platform::DataSet& ds) { QryNmIncapCalcFields(ds); };
    attachCalcFields(*this);
}

void TDtmNmIncap::QryNmIncapCalcFields(platform::DataSet& DataSet) {
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(*this))
        calc->QryNmIncapCalcFields(DataSet);
}
