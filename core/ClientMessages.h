// The user texts of the module's data-access classes: the server connection, the server object's
// late-bound calls, the client dataset and its reconcile dialog.
//
// Rules of use: every text these classes show or raise lives here, word for word, UTF-8; build a QString
// with QString::fromUtf8(). "\r" is one carriage-return character: the suite's message boxes break lines
// there. The connection's failure message is English, as the suite's other programs show it, so support finds
// it.
#pragma once

namespace ClientText {

//! Connection failure, first line: "QDCOM " + component name + this.
inline constexpr const char* ConexionPrefijo = "QDCOM ";
inline constexpr const char* ConexionFallida = ". Non successful connection Server!";
//! Connection failure: the computer line, for an empty or a given computer name.
inline constexpr const char* ConexionEquipoLocal = "ComputerName: LocalMachine";
inline constexpr const char* ConexionEquipo = "ComputerName: ";
//! Connection failure: the server line and the heading of the caught message.
inline constexpr const char* ConexionServidor = "Server Name: ";
inline constexpr const char* ConexionMensaje = "Error message:";

//! A computer name whose host or port cannot be used (%1: the computer name).
inline constexpr const char* EquipoNoValido = "El nombre del servidor de aplicaciones no es válido: %1";
//! A class identifier text that is not a braced GUID (%1: the text).
inline constexpr const char* GuidNoValido = "'%1' no es un identificador de clase válido";
//! The server answered a late-bound call with a value of the wrong kind (%1: the method).
inline constexpr const char* RespuestaNoValida =
    "El servidor de aplicaciones respondió un valor no válido al llamar %1";
//! An error of unknown kind caught while connecting.
inline constexpr const char* ErrorDesconocido = "Error desconocido";

//! Reconcile dialog: caption, heading and the record's values.
inline constexpr const char* ReconcileTitulo = "Error al actualizar el registro";
inline constexpr const char* ReconcileCabecera = "El servidor no aceptó el cambio de %1 (%2):";
inline constexpr const char* ReconcileModificacion = "modificación";
inline constexpr const char* ReconcileInsercion = "inserción";
inline constexpr const char* ReconcileEliminacion = "eliminación";
inline constexpr const char* ReconcilePregunta = "¿Qué desea hacer con este registro?";
//! Reconcile dialog: the six answers.
inline constexpr const char* ReconcileOmitir = "Omitir";
inline constexpr const char* ReconcileAbortar = "Abortar";
inline constexpr const char* ReconcileMezclar = "Mezclar";
inline constexpr const char* ReconcileCorregir = "Corregir";
inline constexpr const char* ReconcileCancelar = "Cancelar";
inline constexpr const char* ReconcileRefrescar = "Refrescar";

//! A database failure the server reported: what was refused, then the reason in the user's words.
inline constexpr const char* BaseDatosRechazo = "La base de datos rechazó la operación: ";
inline constexpr const char* RazonDuplicado = "ya existe un registro con la misma llave.";
inline constexpr const char* RazonObligatorio = "falta un valor obligatorio.";
inline constexpr const char* RazonRelacion = "un valor no existe en la tabla relacionada.";
inline constexpr const char* RazonPermiso = "el usuario no tiene permiso para esa operación.";
inline constexpr const char* RazonLectura = "la consulta solo admite lectura.";
inline constexpr const char* RazonOcupada = "la base de datos está ocupada; intente de nuevo.";
inline constexpr const char* RazonTiempo = "la operación tardó demasiado y fue cancelada.";
inline constexpr const char* RazonEsquema =
    "falta en la base de datos una tabla o columna que la operación necesita.";
inline constexpr const char* RazonSentencia = "la sentencia no es válida.";
inline constexpr const char* RazonValor = "un valor no es válido.";
inline constexpr const char* RazonGeneral = "no pudo completarse; consulte al administrador del sistema.";

} // namespace ClientText
