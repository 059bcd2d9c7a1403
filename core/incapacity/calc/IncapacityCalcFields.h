// IncapacityCalcFields: the OnCalcFields computation of QryNmIncap: the names of the concept, entity,
// employee and diagnosis, the contract data, the work-accident (ATEP) data, the days in the next year
// and the health provider's name, each from the computed record's own values.
//
// Rules of use:
// - IncapacityCalcFields::attach(dtm) creates the one instance (a child of the data module, found with
//   IncapacityCalcFields::of); TDtmNmIncap::QryNmIncapCalcFields hands each computation to it.
// - The look-ups that go to the server per record (employee names, contract data, ATEP record and
//   form, provider name) are kept per key for as long as the window stays on the same company; a
//   company change (or forget()) drops them. Catalogues are searched without moving their current
//   row, which the field rules use.
// - A new incapacity (insert, not yet numbered) shows the ATEP record picked in the window
//   (gInRmtAcci, gStNroForm) when its own concept asks for one; stored records show their own, except
//   the record being edited after a pick for it (rememberPick): it shows the pick until the edit ends.
// - AutoCalcFields is off during the computation and on afterwards; any failure is raised again as a
//   platform::Exception with the same message. User-interface thread only.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/TDateTime.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class TDtmNmIncap;

class IncapacityCalcFields : public QObject {
    Q_OBJECT
public:
    //! The computation of dtm (a child of it).
    explicit IncapacityCalcFields(TDtmNmIncap& dtm);

    //! Creates (once) dtm's computation and binds QryNmIncap's OnCalcFields to it.
    static IncapacityCalcFields& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static IncapacityCalcFields* of(TDtmNmIncap& dtm);

    //! OnCalcFields of QryNmIncap: fills the fifteen calculated fields of the record being computed.
    void QryNmIncapCalcFields(platform::DataSet& DataSet);

    //! Drops every kept look-up (the next computations ask the server again).
    void forget();
    //! The window's ATEP picker chose a record for the record being edited: its computations show the
    //! pick (not the stored link) until forgetPick(). Nothing outside the edit state.
    void rememberPick();
    //! The edit ended (post, cancel, a new edit): stored records show their own ATEP data again.
    void forgetPick() { pickedFor_ = -1; }

private:
    struct Employee {
        bool found = false;
        QVariant nom, ape, inte;
    };
    struct Contract {
        bool found = false;
        QVariant ccos, ingr, calNorm, iniCaln;
    };
    struct Atep {
        bool found = false;
        QVariant rmtAcci;
    };
    struct AtepForm {
        bool found = false;
        QVariant numForm, fecAtep, codEmpl;
    };

    void compute(platform::DataSet& ds);
    void conceptName(platform::DataSet& ds);
    void entity(platform::DataSet& ds);
    void employeeAndContract(platform::DataSet& ds);
    void diagnosis(platform::DataSet& ds);
    void atep(platform::DataSet& ds);
    void pickedAtep(platform::DataSet& ds);
    qint64 pickedFor_ = -1; // rmt_inca of the edited record the pick belongs to
    void daysInNextYear(platform::DataSet& ds);
    void provider(platform::DataSet& ds);

    bool conceptAsksAtep(platform::DataSet& ds);
    const Employee& employee(double code);
    const Contract& contract(double code, const QString& number);
    QVariant continuityEntry(double code, const QVariant& entry);
    const Atep& atepOf(const QString& numReso);
    const AtepForm& atepForm(int rmtAcci);
    const QVariant& providerName(const QString& code);
    void followCompany();

    TDtmNmIncap& dtm_;
    int company_ = -1;
    QHash<double, Employee> employees_;
    QHash<QPair<double, QString>, Contract> contracts_;
    QHash<QString, Atep> ateps_;
    QHash<int, AtepForm> forms_;
    QHash<QString, QVariant> providers_;
    int continuityDays_ = 0;
};

//! Creates dtm's IncapacityCalcFields.
