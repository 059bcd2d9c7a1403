// The user texts of the incapacity window: captions of its record panel and grid, and every message
// its screen rules, control events and delete-all raise or show.
//
// Rules of use: every Spanish text of the window lives here, word for word, UTF-8; build a QString
// with QString::fromUtf8(). Captions keep their leading and trailing blanks (the group boxes show them).
#pragma once

namespace IncapacityWindowText {

//! The window's caption.
inline constexpr const char* Caption = "Incapacidades - QORB";
//! Caption of the observations label and display label of obs_erva (country 2 / any other).
inline constexpr const char* ObservacionesEntidades = "Observaciones/Entidades";
inline constexpr const char* Observaciones = "Observaciones";

//! The extension indicator needs the three dates.
inline constexpr const char* FechaInicioNoValida = "Fecha Inicio/Pago No Válida";
inline constexpr const char* FechaDesdeNoValida = "Fecha Desde No Válida";
inline constexpr const char* FechaHastaNoValida = "Fecha Hasta No Válida";
//! Leaving the employee code edit with a code whose name is empty.
inline constexpr const char* EmpleadoNoExiste = "Empleado no existe en Base de Datos!!!!";
//! Entering the reclassification number without an employee.
inline constexpr const char* IdentificacionNula =
    "Identificación del Empleado es Nula. Debe Especificarla !!!!";
//! Leaving the grid's employee column with a code whose name is empty (two blanks before "a").
inline constexpr const char* SinEmpleadoAsociado = "No existe Empleado asociado  a esta Identificación!!!!";

//! Delete-all without the delete right.
inline constexpr const char* SinPermisoBorrado = "Usuario No Tiene Permiso De Borrado";
//! Delete-all confirmation and its caption.
inline constexpr const char* BorrarSeleccion = "Realmente Desea Borrar Toda La Selección?";
inline constexpr const char* CaptionIncapacidades = "Incapacidades";

//! Hints of the buttons of the record panel.
inline constexpr const char* HintNotasIdentificacion = "Notas Identificación";
inline constexpr const char* HintNotasNumero = "Notas Numero Incapacidad";
inline constexpr const char* HintCalculaBase = "Calcula Base de Liquidación";
inline constexpr const char* HintCalculaValor = "Calcula Valor Incapacidad";
inline constexpr const char* HintFechaRadicacion = "Fecha Radicación Incapacidad";

} // namespace IncapacityWindowText
