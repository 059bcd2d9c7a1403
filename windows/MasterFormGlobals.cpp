/*
 * Defines the master form's shared session values and returns them to their starting state. The
 * reset repeats the initial values given here, so a variable added to one list needs its line in
 * the other.
 */
#include "windows/MasterFormGlobals.h"

TfrmFormaMaestro* frmFormaMaestro = nullptr;
QString gStCodProg;
QString gStUsuaWin;
QString gStCodUsua;
QString gStUsuaAux;
QString gStCodEmpr;
QString gStCodEmprIni;
QString gStTipUsua;
qint16 gInPosTipo = 0;
bool gBoCondCampo = false;
bool gBoVinculo = false;
bool gBoColoresGrilla = false;
QString gStIPLocal;
QVariantList gVrPortapapeles;
QString gStPermActualiza;
QString gStPermAgregar;
QString gStPermBorrado;
bool gBoAuditor = false;
qint64 gHdAdmon = 0;
QString gStSqlBase;
platform::DataSet::NotifyEvent gSavedAfterOpen;
platform::DataSet::NotifyEvent gSavedBeforeDelete;

// Sets the form pointer to null without deleting the form, so whoever owns it must still release
// it.
void resetMasterFormGlobals() {
    frmFormaMaestro = nullptr;
    gStCodProg.clear();
    gStUsuaWin.clear();
    gStCodUsua.clear();
    gStUsuaAux.clear();
    gStCodEmpr.clear();
    gStCodEmprIni.clear();
    gStTipUsua.clear();
    // Positions count from 1, so 0 means no letter has been located.
    gInPosTipo = 0;
    gBoCondCampo = false;
    gBoVinculo = false;
    gBoColoresGrilla = false;
    gStIPLocal.clear();
    gVrPortapapeles.clear();
    gStPermActualiza.clear();
    gStPermAgregar.clear();
    gStPermBorrado.clear();
    gBoAuditor = false;
    gHdAdmon = 0;
    gStSqlBase.clear();
    gSavedAfterOpen = nullptr;
    gSavedBeforeDelete = nullptr;
}
