// The workflow panel's, its dialogs' and the workflow web-service client's user texts, in one place.
#pragma once

namespace WorkflowText {

// panel
inline constexpr const char* SinDestino = "No Ha Seleccionado Un Destino Para La Tarea";
inline constexpr const char* RegistroNoGuardado =
    "El Registro No Ha Sido Guardado. Guarde El Registro Para Aplicar el WorkFlow";
inline constexpr const char* TareaRegistrada = "Su tarea ha sido registrada";
// Adjacent literals are joined with nothing between them, so the space that ends the first piece
// is what keeps "de" and "WorkFlow" apart. Keep it if the text is split elsewhere.
inline constexpr const char* RegistroAnteriorSinSecuencial =
    "El Flujo Seleccionado es de Registro Anterior, pero el Registro Anterior No Posee Secuencial de "
    "WorkFlow";
// The accented letters make this more than plain ASCII: the bytes in the array depend on the
// encoding the compiler uses for narrow literals, and whoever turns them into a QString must
// decode with that same encoding.
inline constexpr const char* RegistroDuplicado =
    "Registro duplicado en WF_NTARE, por favor revise la asignación de secuenciales en GN_CORMT.";
// Ends in an open bracket, so it is only a prefix: the code that shows it has to append the
// validation's identification and the closing bracket.
inline constexpr const char* SinMensajeValidacion =
    "Validaciones de WorkFlow: No hay mensaje para la validación [";

// panel captions
inline constexpr const char* WorkFlow = "WorkFlow";
inline constexpr const char* ProcesoActual = "Proceso Actual";
inline constexpr const char* Destino = "Destino";
inline constexpr const char* Aplicar = "Aplicar";
inline constexpr const char* VerObservacion = "Ver Observación";
inline constexpr const char* Adjuntos = "Adjuntos";
inline constexpr const char* VerDocumento = "Ver Documento";

// dialogs
inline constexpr const char* Observaciones = "Observaciones";
// In Qt button texts the ampersand marks the next letter as the Alt shortcut and is not drawn, so
// this shows as "Aceptar" with Alt+A. A comparison with the visible caption has to allow for it.
inline constexpr const char* Aceptar = "&Aceptar";
inline constexpr const char* Cancelar = "Cancelar";
inline constexpr const char* ArchivosAdjuntos = "Archivos Adjuntos del Flujo de Trabajo";
inline constexpr const char* Archivos = "Archivos";
inline constexpr const char* Ver = "&Ver";
inline constexpr const char* Cargar = "&Cargar";
// Ver, Cargar and Eliminar take the letters V, C and E; a new button beside them needs another
// letter, or the shortcut becomes ambiguous.
inline constexpr const char* Eliminar = "&Eliminar";
inline constexpr const char* ElegirArchivo = "Archivo para adjuntar";
// %1 is a place marker in the style of QString::arg, so the text must become a QString before it
// is filled in.
inline constexpr const char* NombreArchivoInvalido = "El nombre del archivo adjunto no es válido: %1";
inline constexpr const char* ArchivoNoCopiado = "No se pudo guardar el archivo adjunto %1";
inline constexpr const char* ArchivoNoEncontrado = "No se encontró el archivo adjunto %1";
// With "informe.pdf" as the argument this reads "No se pudo abrir informe.pdf".
inline constexpr const char* NoSeAbre = "No se pudo abrir %1";
inline constexpr const char* SinPermisoArchivo =
    "El proceso actual no permite esta operación sobre los archivos";

// web-service client
inline constexpr const char* ServicioNoResponde = "El servicio de flujo de trabajo no responde (%1): %2";
inline constexpr const char* ServicioError = "El servicio de flujo de trabajo respondió con un error: %1";
inline constexpr const char* ServicioRespuestaInvalida =
    "El servicio de flujo de trabajo dio una respuesta que no se puede leer (%1)";
// Takes the status as its one argument: 503 gives "... con el estado HTTP 503".
inline constexpr const char* ServicioHttp = "El servicio de flujo de trabajo respondió con el estado HTTP %1";
inline constexpr const char* DireccionInvalida =
    "La dirección del servicio de flujo de trabajo no es válida: %1";

} // namespace WorkflowText
