// The incapacity window's base and value buttons (SpBCalculaBasebas_liqu, SpB6val_inca): they send the
// record's data to the application server's CalculoBase and CalculoValor and write the answers into
// bas_liqu, val_inca and obs_erva of the data module's QryNmIncap.
//
// Rules of use:
// - Construct it with the data module and the window (as IncapacityWindow); both must outlive it. The
//   window connects the buttons' clicked signals to SpBCalculaBasebas_liquClick / SpB6val_incaClick
//   through the exception guard; other handlers of the window press the buttons.
// - The record must be in edit or insert state (the buttons are disabled otherwise); nothing is posted.
// - "In edit state" is the data module's FState, the window's dataset state.
// - A refused calculation raises platform::Exception with the server's text and writes nothing of that
//   call into the record; connection and server errors raise platform::EOleError.
// - The value button's first base call (when bas_liqu is 0) is quiet: its refusal shows as a base of 0.
// - gBoModificar and the server's "Modificar" say whether this editing session recalculated a record
//   without base or value.
#pragma once

#include <QVariantList>

#include <functional>

class IncapacityWindow;
class TDtmNmIncap;

namespace platform {
class DataSet;
} // namespace platform

class IncapacitySettlement {
public:
    //! Answers whether the value edit already is the window's active control.
    using ActiveCheck = std::function<bool()>;

    //! The buttons' handlers over dtm's QryNmIncap and window's connection and controls.
    IncapacitySettlement(TDtmNmIncap& dtm, IncapacityWindow& window);

    //! Sets the check used before focusing the value edit (none: always focus it).
    void setValueEditActiveCheck(ActiveCheck check) { valueEditActive_ = std::move(check); }

    //! The base button's click: CalculoBase into bas_liqu.
    void SpBCalculaBasebas_liquClick();
    //! The value button's click: the base first when it is 0, then CalculoValor into val_inca and obs_erva.
    void SpB6val_incaClick();

    //! The 11 arguments of CalculoBase for the current record (field values, Null for empty fields).
    static QVariantList baseArguments(const platform::DataSet& record, bool centralUser);
    //! The 13 arguments of CalculoValor for the current record (converted: empty gives 0, "" or the zero
    //! date).
    static QVariantList valueArguments(const platform::DataSet& record);

private:
    void putModificar(bool value);
    bool callBase(QVariantList& result);

    TDtmNmIncap& dtm_;
    IncapacityWindow& window_;
    ActiveCheck valueEditActive_;
};
