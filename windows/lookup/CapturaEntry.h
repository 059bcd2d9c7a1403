// The entry routines of the lookup dialog and the state of the current call (unit level).
//
// Rules of use: a window's picker handler calls MostrarCaptura (copy into the picker's Destino fields)
// or MostrarCapturaValores (values only, in the picker's Valores). They use the module's one dialog
// (ModuleForms::Captura), created here when the module has none yet. Main thread only.
#pragma once

#include "core/AppServerConnection.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace controls {
class TVPField;
} // namespace controls
namespace platform {
class DataSet;
} // namespace platform

class TCaptura;

//! gBoCapturaAceptada: global, Boolean, a row was chosen by double click (cleared at every call).
extern bool gBoCapturaAceptada;
//! gBotonCaptura: global, the picker of the current call.
extern QPointer<controls::TVPField> gBotonCaptura;
//! gLsTitulos: global, the titles of the current call (not owned; nullptr between calls).
extern const QStringList* gLsTitulos;
//! gStBusquedaAnterior: global, string, the search text before the last keystroke or value search.
extern QString gStBusquedaAnterior;

//! The module's dialog (created on first use when the load did not create it).
TCaptura& captura();

//! Lists Boton's statement and copies the chosen row into Boton's Destino fields of its DataSet.
bool MostrarCaptura(controls::TVPField& Boton);
//! Lists Boton's statement and hands the chosen values back in Boton's Valores.
bool MostrarCapturaValores(controls::TVPField& Boton);
//! The dialog's copying call (see TCaptura::EjecutarCaptura).
bool EjecutarCaptura(AppServerConnection* Servidor, platform::DataSet* DataSet, const QStringList& SQL,
                     const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                     const QStringList& Titulos, const QString& Titulo);
//! The dialog's values-only call (see TCaptura::EjecutarCapturaValores).
bool EjecutarCapturaValores(AppServerConnection* Servidor, const QStringList& SQL,
                            const QStringList& Variables, QStringList& Valores, const QStringList& Titulos,
                            const QString& Titulo);
