// ExtensionRules: the field rules of QryNmIncap for extensions (prórrogas), pay periods and the
// payment indicator: ind_prga and ind_pago, the extension check and carry-over that the date rules
// also run, the earlier-incapacity question (PreguntarProrroga) and the pay-period check of a payment
// date (ValidarPeriodo).
//
// Rules of use:
// - ExtensionRules::attach(dtm) creates the one instance (a child of the data module, found again
//   with ExtensionRules::of) and binds the ind_prga and ind_pago handlers; a second call binds them
//   again on the same instance. It also hands ValidarPeriodo to the employee rules when they exist.
// - A refusal is a platform::Exception with the Spanish text. A proposed ind_prga of "S" that the
//   extension check refuses is refused before it is stored (ind_prga keeps its value).
// - QryVerificar stays open after a check, on the earlier incapacity last used; BeforePost reads it.
// - Questions go through the platform's dialog seam (platform/ui/Dialogs.h). UI thread only.
// - The 180- and 360-day questions are asked at most once per user action: the field handlers of the
//   record run through runHandler(), and the outermost one starts an action (the validation of a
//   value and the change handler of that same value are one action). Inside an action a question
//   already answered is not asked again by the nested rules; a rule called outside any handler is an
//   action of its own.
#pragma once

#include "platform/data/Field.h"
#include "platform/data/TDateTime.h"

#include <QObject>

#include <functional>

class TDtmNmIncap;

class ExtensionRules : public QObject {
    Q_OBJECT
public:
    //! The three variants of the extension check and carry-over.
    enum class Variant {
        FirstRowWithQuestions,  //!< the ind_prga change: carry-over from the first row of the same concept,
                                //!< with questions
        LastRowWithQuestions,   //!< the end-date change: carry-over from the extended row, with questions
        LastRowWithoutQuestions //!< the day-count validation and change: the same, no questions
    };

    //! Which handler of a field runs.
    enum class Phase { Validation, Change };

    //! Creates (once) dtm's extension rules and binds the ind_prga and ind_pago handlers.
    static ExtensionRules& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static ExtensionRules* of(TDtmNmIncap& dtm);

    //! OnValidate of ind_prga: employee, type and start date must exist; "S" must pass the check.
    void QryNmIncapind_prgaValidate(platform::Field& Sender);
    //! OnChange of ind_prga: "S" runs the check and carry-over; "N" clears the carried values.
    void QryNmIncapind_prgaChange(platform::Field& Sender);
    //! OnValidate of ind_pago: empty, "S" or "N".
    void QryNmIncapind_pagoValidate(platform::Field& Sender);
    //! OnChange of ind_pago: the record's data changed.
    void QryNmIncapind_pagoChange(platform::Field& Sender);

    //! The extension check and carry-over in the given variant (raises to refuse).
    void verificarProrroga(Variant variant);
    //! Steps 1 to 6 of the check alone (no carry-over): every variant compares with the incapacity the
    //! record extends (the latest earlier one, the record itself passed over); QryVerificar is left on
    //! it; raises to refuse.
    void checkEarlierIncapacity(Variant variant);
    //! Clears what an extension carries (liq_100p "N", num_inpr and num_diat empty).
    void limpiarProrroga();
    //! The earlier-incapacity question: may turn the record into an extension (BeforePost, ind_prga "N").
    void PreguntarProrroga();
    //! The pay-period check of a payment date; only on a record being inserted. Read gBoCancel after.
    void ValidarPeriodo(const platform::TDateTime& pDtFecActual);

    //! Runs a field handler of the record as part of the current user action (see the rules above).
    void runHandler(const platform::Field& sender, Phase phase, const std::function<void()>& handler);

private:
    explicit ExtensionRules(TDtmNmIncap& dtm);
    void bind();
    void carryOverFirstRow();
    void carryOverLastRow(Variant variant);
    void askBeyondLimits();
    bool askToKeepPaying(const QString& text, const QString& caption);

    TDtmNmIncap& dtm_;
    int handlerDepth_ = 0;                            // field handlers of the record now running
    const platform::Field* outerValidated_ = nullptr; // the field whose validation began the action
    bool asked180_ = false;                           // asked in the current action
    bool asked360_ = false;
};
