// The field rules of the resolution number, diagnosis, day 31, full payment and process state
// (num_reso, COD_DIAR, des_di31, liq_100p, EST_INCA).
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/ResolutionRules.h"

#include "core/AbrirConsultaParametros.h"

void TDtmNmIncap::attachStatusRules() {
    // The OnValidate/OnChange handlers of num_reso, COD_DIAR, des_di31, liq_100p and EST_INCA are
    // attached here.
    attachResolutionRules(*this);
}

bool TDtmNmIncap::DesDia31(qint16 pSmCodGpro)
{
    AbrirConsultaParametros(QryNmPasso, {currentCompany(), int(pSmCodGpro)});
    return !QryNmPasso.IsEmpty() && QryNmPasso.FieldByName(QStringLiteral("des_di31")).AsString() == QLatin1String("S");
}
