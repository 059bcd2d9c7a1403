// ConceptRules: the field rules of the payroll concept of QryNmIncap (cod_conc): the concept must exist,
// be allowed to the user and carry incapacity parameters; it sets the concept name, the incapacity type,
// the resolution number of "E" concepts, the diagnosis of parental leaves, and the ATEP picker.
//
// Rules of use:
// - ConceptRules::attach(dtm) creates the one instance (a child of the data module, found with
//   ConceptRules::of) and binds the OnValidate and OnChange of cod_conc; call it once, from the data
//   module's creation, after EmployeeRules::attach (the type it assigns runs the type rules).
// - An existing incapacity keeps the concept it was created with: a different concept is refused before
//   it is stored. A refusal after the rule began assigning puts back tip_inca, cod_enti, num_reso and
//   COD_DIAR as they were.
// - QryConce needs its statement (TDtmNmIncap::GenerarSQLConceptos) before the first concept is checked.
// - Numbers go into the look-up statements as parameters. User-interface thread only.
#pragma once

#include "platform/data/Field.h"

#include <QObject>

class TDtmNmIncap;

class ConceptRules : public QObject {
    Q_OBJECT
public:
    //! The rules of dtm (a child of it).
    explicit ConceptRules(TDtmNmIncap& dtm);

    //! Creates (once) dtm's concept rules and binds their handlers.
    static ConceptRules& attach(TDtmNmIncap& dtm);
    //! The instance attached to dtm, or nullptr before attach.
    static ConceptRules* of(TDtmNmIncap& dtm);

    //! OnValidate of cod_conc.
    void QryNmIncapcod_concValidate(platform::Field& Sender);
    //! OnChange of cod_conc: an existing incapacity keeps its concept.
    void QryNmIncapcod_concChange(platform::Field& Sender);

private:
    void checkConcept(platform::Field& Sender);
    QString conceptKind(int conceptCode);
    bool hasApprovedAtep(double employee);
    void enableAtepPicker(bool enabled);

    TDtmNmIncap& dtm_;
};

//! Creates dtm's ConceptRules and binds its handlers to dtm.QryNmIncap's cod_conc.
