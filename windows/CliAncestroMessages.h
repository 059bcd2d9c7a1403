// The user texts of the client-form ancestor (TFrmCliAncestro): the remote-function error and the
// option dialog.
//
// Rules of use: every Spanish text the ancestor shows or returns lives here, word for word, UTF-8;
// build a QString with QString::fromUtf8().
#pragma once

namespace CliAncestroText {

//! A failed remote function: this + the function's name in single quotes + CR LF + ErrorPrefijo + message.
inline constexpr const char* ErrorFuncionRemota = "Error al llamar la función remota ";
inline constexpr const char* ErrorPrefijo = "Error: ";
//! The option dialog: the group's default caption and the two buttons.
inline constexpr const char* SeleccioneOpcion = "Seleccione una opción";
inline constexpr const char* Aceptar = "Aceptar";
inline constexpr const char* Cancelar = "Cancelar";
//! The form's caption.
inline constexpr const char* CaptionForma = "FrmCliAncestro";

} // namespace CliAncestroText
