// The user texts of the incapacity field rules for employee, concept, entity, type, resolution, day 31,
// diagnosis and status, and of the calculated fields, word for word.
//
// Rules of use: every message those rules and the calculated fields raise, ask or show comes from here;
// texts are the system's own (Spanish, UTF-8) and are not reworded (blanks and exclamation marks included).
#pragma once

#include <QString>

namespace fieldrulemessages {

//! Employee rule: question on a retired contract (organisation mode, central user).
inline QString contratoRetirado() {
    return QStringLiteral("El Empleado Tiene el Contrato en estado Retirado. ") + QLatin1Char('\r') +
           QStringLiteral(" Desea Registrar la incapacidad ? ");
}
//! Employee rule: the employee has no active contract in the company.
inline QString sinContratosActivos() {
    return QStringLiteral("Empleado No Tiene Contratos Activos en La Empresa!!!");
}
//! Employee rule: the employee, the contract or its post is missing.
inline QString identificacionNoExiste(const QString& code) {
    return QStringLiteral("La Identificación [") + code + QStringLiteral("] ... No Existe.");
}
//! Employee rule: the employee's contract has no prototype group.
inline QString sinGrupoPrototipos() {
    return QStringLiteral("No se ha definido Grupo de Prototipos para este Empleado!!!");
}
//! Employee rule: the prototype group has no pay-period parameters.
inline QString sinParametrosGrupo() {
    return QStringLiteral("No se ha definido Parametros Especificos para este Grupo de Prototipos");
}
//! Concept rule: the concept is not in the company's list.
inline QString conceptoNoExiste() {
    return QStringLiteral("Código de Concepto No Existe en la Base de Datos!!!!");
}
//! Concept rule: the concept is not allowed to the user.
inline QString conceptoNoPermitido() {
    return QStringLiteral("Concepto No Permitido para este Usuario!!!");
}
//! Concept rule: the concept has no incapacity parameters.
inline QString conceptoNoParametrizado() {
    return QStringLiteral("Concepto No Esta Parametrizado para Incapacidades!!!");
}
//! Concept rule: concept 1076 without an approved ATEP record of the employee.
inline QString sinRegistrosAtp() {
    return QStringLiteral("El empleado no tiene registros ATP aprobado");
}
//! Concept rule: an existing incapacity keeps its concept.
inline QString codigoNoModificable() {
    return QStringLiteral("Código de Incapacidad No Puede Ser Modificado!!");
}
//! Entity rule: the EPS entity is not in the company's list.
inline QString entidadEpsNoExiste() {
    return QStringLiteral("Entidad EPS No Existe en La Base de Datos!!!");
}
//! Entity rule: the ARP entity is not in the company's list.
inline QString entidadArpNoExiste() {
    return QStringLiteral("Entidad ARP No Existe en La Base de Datos!!!");
}
//! Diagnosis rules: the diagnosis is not in the company's list.
inline QString diagnosticoNoExiste() {
    return QStringLiteral("Código de Diágnostico No Existe en La Base de Datos!!!");
}
//! Employer-substitution rule (two blanks before the last N).
inline QString valoresSoN() {
    return QStringLiteral("Los valores permitidos son S o  N");
}
//! Health provider rule and calculated field: the provider is not in NM_COIPS.
inline QString noExisteIps() {
    return QStringLiteral("NO EXISTE IPS");
}
//! Resolution rule: the number already exists for the employee and contract.
inline QString numeroYaExiste() {
    return QStringLiteral("Número de Incapacidad Ya Existe en la Base de Datos");
}
//! Resolution rule: an existing incapacity keeps its number outside organisation mode.
inline QString numeroNoModificable() {
    return QStringLiteral("Numero de Incapacidad No Puede Ser Modificado!!");
}
//! Calculated fields: a new incapacity of an employee missing from BI_EMPLE.
inline QString identificacionNoExisteBase() {
    return QStringLiteral("Identificación No Existe en La Base de Datos!!");
}
//! Calculated fields: the names of an employee missing from BI_EMPLE.
inline QString noExisteEnBase() {
    return QStringLiteral("NO EXISTE EN BASE");
}

} // namespace fieldrulemessages
