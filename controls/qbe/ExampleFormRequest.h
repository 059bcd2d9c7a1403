// What the query-by-example button hands to its form and what the form gives back.
//
// The button fills one of these on each click, calls the form through ExampleFormOpener and, when the
// form was accepted, reads the condition back from Resultado. The form always writes back the extra
// filters (values, flags, state letters) and the table prefix; it writes Resultado and the typed
// expressions of Campos only on accept. Resultado comes in empty; the form appends its text to it.
#pragma once

#include "controls/qbe/ExtraFilterValues.h"
#include "controls/qbe/TArCampos.h"

#include <QString>

class QObject;

namespace controls {

struct ExampleFormRequest {
    //! The form's owner: the button's owner (the form names its saved-query folder after its class).
    QObject* owner = nullptr;
    //! BiEmple: the statement already names BI_EMPLE.
    bool BiEmple = false;
    //! NmContr: the statement already names NM_CONTR.
    bool NmContr = false;
    //! PermiteFiltro: the "Consultas" page with the extra filters may be shown.
    bool PermiteFiltro = false;
    //! Tabla: the main table or its alias (at most 255 characters), written back by the form.
    QString Tabla;
    //! The extra filter values, flags and state letters, written back by the form.
    ExtraFilterValues filters;
    //! Campos: the offered fields; the form writes the typed expressions back on accept.
    TArCamposList Campos;
    //! CantCampos: how many entries of Campos are offered.
    quint16 CantCampos = 0;
    //! SinWhere: the condition must open with " where " (no company condition and Tag 0).
    bool SinWhere = false;
    //! Resultado: the condition and sort text built on accept.
    QString Resultado;
    //! Restringir: accepting needs an expression.
    bool Restringir = false;
    //! PregTodo: handed over; the form always asks before querying all records.
    bool PregTodo = false;
    //! FormatoFecha: the date format; when not blank it becomes the process-wide short date format.
    QString FormatoFecha;
    //! Motor: the session's database engine ("SQLITE", "PG"), which decides how dates are written.
    QString Motor;
};

} // namespace controls
