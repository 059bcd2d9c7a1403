// The user texts of the incapacity data module, word for word.
//
// Rules of use: every message the data module's rules raise or show comes from here; texts are the
// system's own (Spanish, UTF-8) and are not reworded.
#pragma once

#include <QString>

namespace incapacitymessages {

//! BeforePost: the extension's disease group differs and no diagnosis was given.
inline QString faltaCodigoDiagnostico() {
    return QStringLiteral("Falta el Código de Diagnostico");
}
//! BeforePost: the extension's incapacity type differs from the earlier incapacity's.
inline QString tipoIncapacidadDiferente() {
    return QStringLiteral("El Tipo de Incapacidad es Diferente al Inicial");
}
//! BeforePost: the extension's disease group differs from the earlier incapacity's.
inline QString grupoEnfermedadDiferente() {
    return QStringLiteral("El Grupo de Enfermedad es Diferente al Inicial");
}
//! BeforePost: more than two working days between the start and the ATEP registration date.
inline QString diasHabilesAtep() {
    return QStringLiteral(
        "No pueden existir más de dos días hábiles entre la fecha de inicio de la incapacidad y la "
        "fecha registro ATEP...");
}
//! BeforePost: the diagnosis is not in the company's list.
inline QString diagnosticoNoExiste() {
    return QStringLiteral("El Código de Diagnostico no existe en la base de datos, verifique....");
}
//! OnPostError: the text (in capitals) that marks the ATEP start-date error of the server.
inline QString fechaDesdeMenorAtep() {
    return QStringLiteral("La Fecha Desde de la Incapacidad es menor a la Fecha del Registro ATEP");
}
//! OnNewRecord: the start of the remarks of a new incapacity (followed by num_reso).
inline QString registroIncapacidad() {
    return QStringLiteral("REG. INCAP ");
}

} // namespace incapacitymessages
