// The module's objects created by the load (CrearFormas) and freed by the unload, and the registry of
// the creation functions that the rooms above core fill in.
//
// Rules of use: core never includes the windows; a room that builds one of the five objects registers
// its creation function once (registerFactory) before the first load, e.g. from a static registration
// object linked into the library. A slot without a factory is skipped; when the incapacity window has
// none, a ModulePlaceholderWindow takes its place so the host has a window to embed. A window in the
// frmNmIncap slot offers the invokable operations CambiarTamano(int Alto, int Ancho) and
// CambiarAltura(int Alto), which the resize exports call. In a test build (PTOLVEX_TEST_SEAMS)
// the environment variable PTOLVEX_PLACEHOLDER_ONLY makes the load create only the placeholder (tests
// of the entry points and of the host shell, which run without an application server). The module globals are
// guarded pointers: an object freed elsewhere reads as absent. Everything runs on the UI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ModuleForms {
public:
    //! The five objects of the load, in creation order.
    enum class Slot { DtmNmIncap, frmNmIncap, RptNmIncap, RptPtolve2, Captura };
    //! Creates one object; may raise (a failed set-up leaves the load as an exception).
    using Factory = std::function<QObject*()>;
    //! Creates the bare master form of PFormCreate.
    using MasterFormFactory = std::function<QWidget*()>;

    //! Registers (or, with an empty function, removes) the creation function of a slot.
    static void registerFactory(Slot slot, Factory factory);
    //! Registers (or removes) the creation function of the bare master form.
    static void registerMasterFormFactory(MasterFormFactory factory);
    //! Removes every registration (tests).
    static void clearFactories();

    //! DtmNmIncap: the incapacity data module.
    static QPointer<QObject> DtmNmIncap;
    //! frmNmIncap: the incapacity window (or the placeholder).
    static QPointer<QObject> frmNmIncap;
    //! RptNmIncap: the listing of incapacities.
    static QPointer<QObject> RptNmIncap;
    //! RptPtolve2: the second listing.
    static QPointer<QObject> RptPtolve2;
    //! Captura: the lookup dialog.
    static QPointer<QObject> Captura;
    //! gFrmModulo: the window whose handle the load returns; the target of the resize exports.
    static QPointer<QWidget> gFrmModulo;
    //! frmFormaMaestro: the bare master form created by PFormCreate.
    static QPointer<QWidget> frmFormaMaestro;

    //! Creates the five objects in slot order, then sets gFrmModulo to the window. Raises what a
    //! creation raises; the objects created so far stay.
    static void CrearFormas();
    //! Frees Captura, RptPtolve2, RptNmIncap, frmNmIncap (closed first) and DtmNmIncap, each only
    //! when it exists, clearing each reference; a second call does nothing.
    static void unload();
    //! The native window id of gFrmModulo, truncated to 32 bits (created now if needed); 0 without it.
    static quint32 windowHandle();
    //! Calls CambiarTamano(Alto, Ancho) of gFrmModulo; nothing without it.
    static void CambiarTamano(int Alto, int Ancho);
    //! Calls CambiarAltura(Alto) of gFrmModulo; nothing without it.
    static void CambiarAltura(int Alto);
    //! Creates the bare master form (or a placeholder without a factory) into frmFormaMaestro.
    static QWidget* PFormCreate(quint32 appHandle);
};
