// EmployeeRules: the field rules of QryNmIncap that decide who the incapacity is for and who pays it:
// the employee and contract (cod_empl), the reserved diagnosis column (cod_diag), the paying entity
// (cod_enti) and its default from the contract (VerificarEntidades), the type (tip_inca), the
// reclassification number (NUM_IREC), the employer substitution (SUS_PATR) and the health provider
// (COD_COIP).
//
// Rules of use:
// - EmployeeRules::attach(dtm) creates the one instance (a child of the data module, found again with
//   EmployeeRules::of) and binds the handlers to the fields of dtm.QryNmIncap; call it once, from the
//   data module's creation.
// - A refusal is a platform::Exception with the Spanish text; the field keeps its previous value. A
//   refused employee also leaves nro_cont and cod_enti as they were before the rule ran.
// - The contract the user already chose is kept when it is an active contract of the new employee;
//   otherwise the contract with the latest start is taken (then the highest number).
// - The retired-contract statement of a central user applies only while the company is in organisation
//   mode; each run builds the contract statement for the mode in force.
// - The pay-period check of the employee rule belongs to the extension rules: they hand it in with
//   setPayPeriodCheck; without one that step is skipped.
// - Catalogues are opened with the company through AbrirConsultaParametros (no server call when they
//   are already open for it). User-interface thread only.
// - The contract's entity account is asked once per record: the default-entity rule runs again on
//   every assignment of the type, and while the kind, company, employee and contract stay the same and
//   the connection has changed nothing on the server (changeCount), the answer is the one already
//   given. The data module calls forgetRecordAnswers() whenever the record changes (append, edit,
//   post, cancel, scroll, open), so the next record asks again.
#pragma once

#include "platform/data/Field.h"
#include "platform/data/TDateTime.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TDtmNmIncap;

class EmployeeRules : public QObject {
    Q_OBJECT
public:
    //! The pay-period check run with the server's date (ValidarPeriodo); raises to refuse.
    using PayPeriodCheck = std::function<void(const platform::TDateTime& pDtFecActual)>;

    //! The rules of dtm (a child of it).
    explicit EmployeeRules(TDtmNmIncap& dtm);

    //! Creates (once) dtm's employee rules and binds their handlers.
    static EmployeeRules& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static EmployeeRules* of(TDtmNmIncap& dtm);

    //! True when the type's entity comes from the EPS list in a company of that country.
    static bool routesToEps(int country, const QString& tipInca);

    //! OnValidate of cod_empl: contract, employee, prototype group, default entity, pay periods.
    void QryNmIncapcod_emplValidate(platform::Field& Sender);
    //! OnValidate of the reserved column cod_diag: COD_DIAR must be in the company's diagnoses.
    void QryNmIncapcod_diagValidate(platform::Field& Sender);
    //! OnValidate of cod_enti: the entity must be in the list its type routes to.
    void QryNmIncapcod_entiValidate(platform::Field& Sender);
    //! The default entity of the record's contract for its type (assigns cod_enti when there is one).
    void VerificarEntidades();
    //! OnValidate of tip_inca: the default entity of the new type.
    void QryNmIncaptip_incaValidate(platform::Field& Sender);
    //! OnChange of tip_inca: runs the start-date change rule, so dates that depend on the type follow.
    void QryNmIncaptip_incaChange(platform::Field& Sender);
    //! OnValidate of NUM_IREC: free text, no check.
    void QryNmIncapNUM_IRECValidate(platform::Field& Sender);
    //! OnValidate of SUS_PATR: "S" or "N".
    void QryNmIncapSUS_PATRValidate(platform::Field& Sender);
    //! OnValidate of COD_COIP: shows the provider's name (or "NO EXISTE IPS") while editing.
    void QryNmIncapCOD_COIPValidate(platform::Field& Sender);

    //! Hands in the pay-period check (ValidarPeriodo) of the employee rule.
    void setPayPeriodCheck(PayPeriodCheck check) { payPeriodCheck_ = std::move(check); }
    //! Forgets what the server answered for the record (the record changed).
    void forgetRecordAnswers() { account_.reset(); }

private:
    void ValidarEntidad();
    void EntidadEPSContrato();
    void EntidadARPContrato();
    void entityOfContract(bool eps);
    int country();
    void setContractStatement(bool relaxed);
    bool askRetiredContract(double employee);
    void checkEmployee(platform::Field& Sender);

    // The contract's entity account of one kind, as the server answered it for the record.
    struct AccountAnswer {
        bool eps = false;
        int company = 0;
        QVariant employee, contract;
        quint64 serverChanges = 0; //!< the connection's changeCount when it was asked
        bool found = false;        //!< the contract has an account of that kind
        QVariant entity;           //!< its cod_enti
    };
    bool answers(const AccountAnswer& a, bool eps, int company, const QVariant& employee,
                 const QVariant& contract) const;
    quint64 serverChanges() const;

    TDtmNmIncap& dtm_;
    PayPeriodCheck payPeriodCheck_;
    std::optional<AccountAnswer> account_;
};

//! Creates dtm's EmployeeRules and binds its handlers to dtm.QryNmIncap's fields.
