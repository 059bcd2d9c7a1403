// DateRules: the field rules of QryNmIncap that keep an incapacity's dates and day counts consistent:
// the start date fec_desd, the end date fec_hast, the day count num_dias, the initial (payment) date
// fec_inic, the filing date fec_radi, the paternity-leave end date and, for companies of country 6,
// the days accumulated in the calendar year (num_diat).
//
// Rules of use:
// - DateRules::attach(dtm) creates the one instance (a child of the data module, found again with
//   DateRules::of), attaches the extension rules it calls (ExtensionRules::attach) and binds every
//   handler; a second call binds them again on the same instance.
// - The rules are coupled: a start date and a day count give the end date, a start and an end date
//   give the day count. The end-date validation detaches both num_dias handlers when the count is
//   already right and the end-date change attaches them again as its last step, also when a rule
//   inside it raises (so no later count skips its checks).
// - A refusal is a platform::Exception with the Spanish text. Validation refusals leave the record as
//   it was: the start-date checks run before the start date moves the initial date, and the initial
//   date of an existing incapacity ("Numero de Incapacidad No Puede Ser Modificado!!") is refused
//   before anything is stored, also when the start-date change would write it.
// - FState (the window's record state) decides edit versus insert for the initial-date rule.
// - UI thread only; server calls are synchronous.
#pragma once

#include "core/incapacity/rules/ExtensionRules.h"
#include "platform/data/Field.h"

#include <QObject>

class TDtmNmIncap;

class DateRules : public QObject {
    Q_OBJECT
public:
    //! The two variants of the yearly day accumulation (country 6).
    enum class YearlyVariant {
        StartDate,        //!< start-date change: incapacities starting or ending in the year
        StartDateAndBase, //!< day-count change: the same, also taking over bas_liqu
        DayCount          //!< day-count validation: incapacities starting in the year
    };

    //! Creates (once) dtm's date rules, attaches the extension rules and binds every handler.
    static DateRules& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static DateRules* of(TDtmNmIncap& dtm);

    //! OnValidate of fec_desd.
    void QryNmIncapfec_desdValidate(platform::Field& Sender);
    //! OnChange of fec_desd (also run by the type rule whenever the type changes).
    void QryNmIncapfec_desdChange(platform::Field& Sender);
    //! OnValidate of fec_hast: gives num_dias, or detaches its handlers when it is already right.
    void QryNmIncapfec_hastValidate(platform::Field& Sender);
    //! OnChange of fec_hast: the day count, the extension carry-over, then re-attaches num_dias.
    void QryNmIncapfec_hastChange(platform::Field& Sender);
    //! OnValidate of num_dias.
    void QryNmIncapnum_diasValidate(platform::Field& Sender);
    //! OnChange of num_dias.
    void QryNmIncapnum_diasChange(platform::Field& Sender);
    //! OnValidate of fec_inic (includes the refusal of a change the incapacity no longer allows).
    void QryNmIncapfec_inicValidate(platform::Field& Sender);
    //! OnChange of fec_inic: marks the data as changed.
    void QryNmIncapfec_inicChange(platform::Field& Sender);
    //! OnValidate of fec_radi.
    void QryNmIncapfec_radiValidate(platform::Field& Sender);

    //! Binds both num_dias handlers (validation and change).
    void attachDayCountHandlers();
    //! Unbinds both num_dias handlers.
    void detachDayCountHandlers();
    //! True when both num_dias handlers are bound to these rules.
    bool dayCountHandlersAttached() const;

    //! The yearly day accumulation of country 6 in the given variant.
    void acumularDiasAnio(YearlyVariant variant);

private:
    void inAction(const platform::Field& sender, ExtensionRules::Phase phase,
                  const std::function<void()>& handler);
    explicit DateRules(TDtmNmIncap& dtm);
    void bind();
    void setEndFromCount();
    void paternityLeaveEnd();
    bool initialDateRuleApplies(const QVariant& fecInic);

    TDtmNmIncap& dtm_;
    bool dayCountAttached_ = false;
};
