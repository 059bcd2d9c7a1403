// ResolutionRules: the smaller field rules of QryNmIncap: the resolution number (num_reso), the day-31
// indicator (des_di31) (its default, DesDia31, is the data module's), the full-payment indicator (liq_100p),
// the process state (EST_INCA) and the diagnosis (COD_DIAR), which fills the disease group (GRU_ENFE).
//
// Rules of use:
// - ResolutionRules::attach(dtm) creates the one instance (a child of the data module, found with
//   ResolutionRules::of) and binds the handlers; call it once, from the data module's creation.
// - The change rules mirror their decision into a public field of the data module and into the
//   application server's editing flag of the same meaning (ModNroInca, Dia31Pagos, LiqProrro100,
//   CambioDatos, Modificar).
// - An existing incapacity keeps its number outside organisation mode: a different number is refused
//   before it is stored. Every value goes into the look-up statements as a parameter.
// - User-interface thread only.
#pragma once

#include "platform/data/Field.h"

#include <QObject>

class TDtmNmIncap;

class ResolutionRules : public QObject {
    Q_OBJECT
public:
    //! The rules of dtm (a child of it).
    explicit ResolutionRules(TDtmNmIncap& dtm);

    //! Creates (once) dtm's resolution rules and binds their handlers.
    static ResolutionRules& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static ResolutionRules* of(TDtmNmIncap& dtm);

    //! OnValidate of num_reso: unique per employee and contract on a new record; frozen on an existing one.
    void QryNmIncapnum_resoValidate(platform::Field& Sender);
    //! OnChange of num_reso: on an existing record (organisation mode) the server may renumber it.
    void QryNmIncapnum_resoChange(platform::Field& Sender);
    //! OnChange of des_di31: whether day 31 is paid; a computed value must be computed again.
    void QryNmIncapdes_di31Change(platform::Field& Sender);
    //! OnChange of liq_100p: whether the extension is settled at 100 %.
    void QryNmIncapliq_100pChange(platform::Field& Sender);
    //! OnChange of EST_INCA: the record's data changed and must be recalculated.
    void QryNmIncapEST_INCAChange(platform::Field& Sender);
    //! OnValidate of COD_DIAR: the diagnosis must exist; its disease group goes to GRU_ENFE.
    void QryNmIncapCOD_DIARValidate(platform::Field& Sender);

private:
    TDtmNmIncap& dtm_;
};

//! Creates dtm's ResolutionRules and binds its handlers to dtm.QryNmIncap's fields.
