// The user texts of the incapacity window's field pickers: the messages their click handlers raise and
// the captions and titles of their lists.
//
// Rules of use: word for word, UTF-8; build a QString with QString::fromUtf8(). Captions keep their
// leading blanks (the dialog shows them).
#pragma once

namespace PickerText {

//! The entity picker on a record without an incapacity type.
inline constexpr const char* TipoNoSeleccionado = "Tipo de Incapacidad no ha sido seleccionada!!!";
//! The reclassification and work-accident pickers on a record without employee or contract.
inline constexpr const char* SeleccionarEmpleado = "Debe Seleccionar Primero el Empleado.";

//! Dialog captions.
inline constexpr const char* ListadoEmpleados = " Listado de Empleados";
inline constexpr const char* ListaValores = " Lista de Valores";
inline constexpr const char* CodigosDiagnostico = "Códigos de Diagnóstico";
inline constexpr const char* ListadoIncapacidades = " Listado de Incapacidades";
inline constexpr const char* ListaAtep = " Lista de Registro ATEP";

//! Hints.
inline constexpr const char* HintEmpleados = "Selección Empleados";
inline constexpr const char* HintLupa = "Lupa";
inline constexpr const char* HintAtep = "22";

//! Column titles of the lists.
inline constexpr const char* TitulosEmpleados[] = {"Contrato", "Identificación", "Apellidos", "Nombres",
                                                   "Código Interno"};
//! The employee list of a central user in organisation mode: the contract's state as sixth column.
inline constexpr const char* TitulosEmpleadosCentral[] = {"Contrato", "Identificación", "Apellidos",
                                                          "Nombres",  "Cod. Interno",   "Estado"};
inline constexpr const char* TitulosConceptos[] = {"Concepto", "Descripción", "Tipo "};
inline constexpr const char* TitulosDiagnosticos[] = {"Código", "Nombre de Diagnóstico", "Grupo Enfermedad"};
inline constexpr const char* TitulosEntidades[] = {"Entidad", "Nombre Entidad"};
inline constexpr const char* TitulosIps[] = {"Código", "Nombre"};
inline constexpr const char* TitulosIncapacidades[] = {
    "Número Incapacidad", "Número Días", "Fecha Desde", "Fecha Hasta", "Fecha Inicio/Pago", "Entidad"};
inline constexpr const char* TitulosAtep[] = {"Consecutivo ATEP", "Formulario", "Fecha ATEP",
                                              "Identificación",   "Nombres",    "Apellidos",
                                              "Nro. Contrato"};

} // namespace PickerText
