// The user texts of the master maintenance form (set-up, rights, hand-shake, editing hooks, close).
//
// Rules of use: every Spanish text the master form shows or raises lives here, word for word, UTF-8;
// build a QString with QString::fromUtf8(). "\r" is a carriage return, as the form's dialogs expect.
#pragma once

namespace MasterFormText {

//! Rights string without any user-type letter C, D or A.
inline constexpr const char* TipoUsuarioInvalido = "Tipo de Usuario Invalido";
//! Prefix of a refused log-in; the server's text follows.
inline constexpr const char* ErrorIniciarSesion = "Error al iniciar sesión: ";
//! The log-in found no company for the user.
inline constexpr const char* SinEmpresas = "No encontró el archivo del sistema de empresas. Verifique!!!";
//! Access check without a session user.
inline constexpr const char* SinUsuario = "Velmor\rNo Existe Usuario de Conexión a Velmor!!";
//! Prefix of the server's blocked-access message.
inline constexpr const char* PrefijoVelmor = "Velmor\r";
//! Blocked access when the server's own message cannot be shown.
inline constexpr const char* AccesoBloqueado =
    "Velmor\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!";
//! Delete confirmation and its caption.
inline constexpr const char* EliminarRegistro = "Eliminar Registro ?";
inline constexpr const char* Confirmacion = "Confirmación";
//! A record with a workflow task cannot be deleted.
inline constexpr const char* TareaFlujo =
    "El Registro a Borrorar posee una Tarea de Flujos en WF_NTARE.  \r No se Puede Borrar ";
//! The host error library is missing.
inline constexpr const char* SinLibreriaErrores =
    "No se ha sido posible cargar la librería de Errores: XoqError.dll.";
//! Close: keep the changed grid colours?
inline constexpr const char* GuardarColores = "Desea Guardar La Nueva Configuración de Colores de La Grilla";
//! A paste or a company change finds the record being edited: keep the changes first?
inline constexpr const char* GuardarCambiosPendientes =
    "El registro actual tiene cambios sin guardar. ¿Desea guardarlos?";
//! A paste without the insert right.
inline constexpr const char* SinPermisoAgregar = "No tiene permiso para agregar registros";
//! Pieces of the connection caption.
inline constexpr const char* CaptionMotor = "    Motor :";
inline constexpr const char* CaptionBase = "  Base :";
inline constexpr const char* CaptionServidor = "  Servidor : ";
inline constexpr const char* CaptionProtocolo = "     Protocolo: ";

//! Exports (TfrmFormaMaestroExports.cpp).
inline constexpr const char* SinRegistrosExportar = "No ha seleccionado registros para Exportar.";
inline constexpr const char* ConsultaExportVacia = "No se han encontrado registros para exportar.";
inline constexpr const char* CamposMemoYBinarios =
    "La consulta tiene campos Memo y campos Binarios los cuales no pueden ser exportados a MS Excel.\rValide "
    "por favor.";
inline constexpr const char* CamposBinarios =
    "La consulta tiene campos Binarios los cuales no pueden ser exportados a MS Excel.\rValide por favor.";
inline constexpr const char* CamposMemo =
    "La consulta tiene campos Memo los cuales no pueden ser exportados a MS Excel.\rValide por favor.";
inline constexpr const char* EstructuraExportacion =
    "La estructura de Dataset de exportación no es igual al Dataset principal. Valide por favor.";
inline constexpr const char* SinArbolNomina =
    "El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor.";
inline constexpr const char* TituloExportar = "Velmor - Exportar ";
inline constexpr const char* FiltroTexto = "Texto (*.txt)";
inline constexpr const char* FiltroXml = "Archivos XML (*.xml)";
inline constexpr const char* MenuExportar = "E&xportar";
inline constexpr const char* MenuTexto = "Texto";
inline constexpr const char* MenuXml = "XML";
inline constexpr const char* MenuExportarExcel = "&Exportar a Excel";
inline constexpr const char* MenuExportarAccess = "Exportar a MS Acces&s";

} // namespace MasterFormText
