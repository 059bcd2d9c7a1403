/*
 * Runs a picker's lookup in one dialog shared by the whole module. A picker call first sets the
 * dialog's opening flag and the current-picker global, then passes the picker's settings to the
 * dialog and stores the returned values in the picker.
 */
#include "windows/lookup/CapturaEntry.h"

#include "controls/vpfield/TVPField.h"
#include "core/ModuleForms.h"
#include "windows/lookup/TCaptura.h"

bool gBoCapturaAceptada = false;
QPointer<controls::TVPField> gBotonCaptura;
const QStringList* gLsTitulos = nullptr;
QString gStBusquedaAnterior;

TCaptura& captura() {
    if (auto* existing = qobject_cast<TCaptura*>(ModuleForms::Captura.data()))
        return *existing;
    // Reached when the module pointer is null or holds a form of another type, as the cast gives
    // null for both.
    auto* created = new TCaptura();
    ModuleForms::Captura = created; // the unload frees it with the others
    return *created;
}

bool MostrarCaptura(controls::TVPField& Boton) {
    TCaptura& dialog = captura();
    // Set on every call because the dialog is reused: Tag 0 gives true, Tag 1 gives false.
    dialog.setFBoAbrir(Boton.Tag() == 0);
    gBotonCaptura = &Boton;
    QStringList valores = Boton.Valores();
    const bool result = EjecutarCaptura(Boton.Servidor(), Boton.DataSet(), Boton.SQL(), Boton.Variables(),
                                        Boton.Destino(), valores, Boton.Titulos(), Boton.Titulo());
    // The dialog works on a local copy, written back even when the result is false; an exception
    // skips this.
    Boton.setValores(valores);
    return result;
}

bool MostrarCapturaValores(controls::TVPField& Boton) {
    TCaptura& dialog = captura();
    dialog.setFBoAbrir(Boton.Tag() == 0);
    gBotonCaptura = &Boton;
    QStringList valores = Boton.Valores();
    // No DataSet or Destino goes in, so the caller must write the values to the record itself.
    const bool result = EjecutarCapturaValores(Boton.Servidor(), Boton.SQL(), Boton.Variables(), valores,
                                               Boton.Titulos(), Boton.Titulo());
    Boton.setValores(valores);
    return result;
}

bool EjecutarCaptura(AppServerConnection* Servidor, platform::DataSet* DataSet, const QStringList& SQL,
                     const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                     const QStringList& Titulos, const QString& Titulo) {
    return captura().EjecutarCaptura(Servidor, DataSet, SQL, Variables, Destino, Valores, Titulos, Titulo);
}

bool EjecutarCapturaValores(AppServerConnection* Servidor, const QStringList& SQL,
                            const QStringList& Variables, QStringList& Valores, const QStringList& Titulos,
                            const QString& Titulo) {
    return captura().EjecutarCapturaValores(Servidor, SQL, Variables, Valores, Titulos, Titulo);
}
