// What the incapacity data module needs of the incapacity window: its connection, the session values
// it keeps (company, user), the master form's workflow state, its company list and the few controls
// the record rules enable, colour or focus.
//
// Rules of use: the window (windows/incapacity) implements it and hands itself to the data module
// (TDtmNmIncap::setWindow) once its connection exists; it clears that again (setWindow(nullptr))
// before it is destroyed. Without a window the rules that touch controls do nothing and the data
// module behaves as the text says of a window that does not exist. Tests implement it with a plain
// recorder. Core never includes windows/: everything the data module asks of the window goes
// through this interface. Only add members; never change the meaning of one.
#pragma once

#include "platform/ui/TColor.h"

#include <QString>
#include <QVariant>

class QDCOMConnection;

namespace platform {
class DataSet;
}

class IncapacityWindow {
public:
    //! The controls of the window that the data module's rules reach, named as on the window.
    enum class Control {
        DBEbas_liqu,            //!< edit of the settlement base
        DBEval_inca,            //!< edit of the settlement value
        SpBCalculaBasebas_liqu, //!< button that asks the server for the base
        SpB6val_inca,           //!< button that asks the server for the value
        DBChckBxind_prga,       //!< extension check box (ind_prga)
        DBEnum_inpr,            //!< edit of the extended incapacity's number
        DBEdtNum_Irec,          //!< edit of the reclassification number
        VPFNum_Irec,            //!< picker of the reclassification number
        DBECOD_DIAR,            //!< edit of the diagnosis
        DBRGEST_INCA,           //!< radio group of the process state
        DBEfec_inic,            //!< edit of the initial date
        VsFechafec_inic,        //!< date button of the initial date
        VPFldAtep,              //!< picker of the work-accident (ATEP) record
    };

    virtual ~IncapacityWindow() = default;

    //! DCOMCnction: the window's connection to the application server (every dataset names it).
    virtual QDCOMConnection& DCOMCnction() = 0;
    //! gStCodEmpr: the current company code, as text.
    virtual QString companyCode() const = 0;
    //! gStCodUsua: the logged-in application user code.
    virtual QString userCode() const = 0;
    //! The master form's flow code (CodFluj): Null (or unassigned) when no workflow flow is set.
    virtual QVariant CodFluj() const = 0;
    //! Hands the record's workflow case number (Null when none) to the master form (SetCasCont).
    virtual void SetCasCont(const QVariant& Value) = 0;
    //! CdsGnEmpre: the window's company list (COD_EMPR, INI_EMPR), or nullptr before it exists.
    virtual platform::DataSet* CdsGnEmpre() = 0;

    //! Enables or disables a control.
    virtual void setControlEnabled(Control control, bool enabled) = 0;
    //! Sets a control's background colour (Color).
    virtual void setControlColor(Control control, platform::TColor color) = 0;
    //! Gives a control the focus (SetFocus).
    virtual void focusControl(Control control) = 0;
};
