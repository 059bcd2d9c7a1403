// The statements that live on the server: the datasets whose provider holds the statement and the
// client sends none.
//
// Rules of use: every value is a named parameter; the client fills them by name or in order. Each
// statement reads; only QryBorrar's provider applies (deletes of one incapacity).
#pragma once

#include <QString>

namespace appserver {

class ServerStatements {
public:
    //! QryDiasAtep: the working days of the employee's normal calendar from the earlier to the later
    //! of the incapacity's start (PDT_FEC_INIC) and the ATEP registration date (PDT_FEC_FINA), the
    //! later day excluded; one column FEC_CALE. More than two rows means more than two working days.
    static QString diasAtep();
    //! QryIncap: the incapacities of one contract of an employee, oldest first.
    static QString incap();
    //! QryDatosCorreo: a user's mail data (name and mailbox), matched without regard to case.
    static QString datosCorreo();
    //! QryNmPexu: the per-user extension windows of the company's period groups.
    static QString nmPexu();
    //! QryBorrar: one incapacity by its key, to delete it through the provider.
    static QString borrar();
    //! The notes window's notes of one form name (P_FOR_NOTA) that the user P_USU_NOTA may see (own or
    //! generic), by mode: P_MODO1 'F' the form-level notes; P_MODO2 'C' the notes of field P_CAM_NOTA
    //! about value P_CON_CAMP; P_MODO3 'N' note number P_RMT_NOTA. Text compares ignore case, never
    //! take wildcards. The server binds P_USU_NOTA to the session's user.
    static QString notesList();
    //! The number of notes notesList() would list (one column CUENTA), same parameters.
    static QString notesCount();
};

} // namespace appserver
