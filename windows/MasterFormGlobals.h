// The module-wide session values of the master maintenance form (the unit globals of Ugnnorma): who
// is logged in, the current company, the user type and rights, the record buffer of copy and paste.
//
// Rules of use: the master form's set-up writes them (user, company, type, rights) and its handlers
// keep them current (company change, rights); the derived windows read them. They are plain values
// on the UI thread. The current company is one value: gStCodEmpr, the company combo and the module
// application's tag always agree (the form keeps them so). resetMasterFormGlobals() gives a fresh
// module (tests, unload).
#pragma once

#include "platform/data/DataSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class TfrmFormaMaestro;

//! frmFormaMaestro: the bare master form of PFormCreate.
extern TfrmFormaMaestro* frmFormaMaestro;
//! gStCodProg: global, wide string, program code of the window ("VPtolvex"), set by the derived window.
extern QString gStCodProg;
//! gStUsuaWin: global, string, the operating-system user name of the session.
extern QString gStUsuaWin;
//! gStCodUsua: global, string, the application user code.
extern QString gStCodUsua;
//! gStUsuaAux: global, string, the user's password. Never log or show it.
extern QString gStUsuaAux;
//! gStCodEmpr: global, string, the current company code.
extern QString gStCodEmpr;
//! gStCodEmprIni: global, string, the company code at the set-up.
extern QString gStCodEmprIni;
//! gStTipUsua: global, string, the user-type letter "C", "D" or "A".
extern QString gStTipUsua;
//! gInPosTipo: global, integer, 1-based position of the user-type letter in the host's rights string.
extern qint16 gInPosTipo;
//! gBoCondCampo: global, Boolean, the host condition names a field of the master dataset (until opened).
extern bool gBoCondCampo;
//! gBoVinculo: global, Boolean, the host condition names a field of the master dataset (a link).
extern bool gBoVinculo;
//! gBoColoresGrilla: global, Boolean, the grid colours were changed.
extern bool gBoColoresGrilla;
//! gStIPLocal: global, string, the first IP address of this computer.
extern QString gStIPLocal;
//! gVrPortapapeles: global, variant array, the record buffer of copy and paste.
extern QVariantList gVrPortapapeles;
//! gStPermActualiza: global, string, edit right "S"/"N" (also the group update).
extern QString gStPermActualiza;
//! gStPermAgregar: global, string, insert right "S"/"N".
extern QString gStPermAgregar;
//! gStPermBorrado: global, string, delete right "S"/"N".
extern QString gStPermBorrado;
//! gBoAuditor: global, Boolean, the user is an auditor (type "A").
extern bool gBoAuditor;
//! gHdAdmon: global, handle, the launcher's handle (its process id on Linux; 0: none).
extern qint64 gHdAdmon;
//! gStSqlBase: global, string, the master statement after the last company change.
extern QString gStSqlBase;
//! The master dataset's own AfterOpen and BeforeDelete handlers, kept by EngancharEventos.
extern platform::DataSet::NotifyEvent gSavedAfterOpen;
extern platform::DataSet::NotifyEvent gSavedBeforeDelete;

//! Every value back to the state of a fresh module.
void resetMasterFormGlobals();
