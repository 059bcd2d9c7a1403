// The incapacity window's seven field pickers (employee and contract, concept, diagnosis, entity, IPS,
// the incapacity a reclassified one replaces, the work-accident record): their fixed lookup parameters
// and their click handlers, which build the statement for the current company, user and record and hand
// the picker to the lookup dialog.
//
// Rules of use:
// - Construct it with the data module, the window (as IncapacityWindow), the window's seven pickers and
//   a function that builds the concept statement (the window's ArmarSQLConceptos) and answers its
//   lines; all of them must outlive it. Call configure() once the window's connection exists (it sets
//   the shared settings and every picker's Variables, Destino, Titulos, caption, Tag and hint), then
//   connectClicks() once.
// - Each handler raises platform::Exception with the Spanish text before the dialog opens when the
//   record lacks what its list needs; the diagnosis, IPS and work-accident handlers do nothing while the
//   record is browsed.
// - The company n is the data module's current company; record values enter a statement as SQL text
//   literals (quotes doubled) or as decimal numbers, never as raw text.
// - The dialog entry points (MostrarCaptura, MostrarCapturaValores) and the dialog's excluded-fields
//   list can be replaced (tests); by default they are those of windows/lookup/CapturaEntry.h.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class IncapacityWindow;
class TDtmNmIncap;

namespace controls {
class TVPField;
} // namespace controls

class IncapacityPickers {
public:
    //! The window's pickers, by their names on the window.
    struct Pickers {
        controls::TVPField& VPFieldCOD_EMPL; //!< employee and contract (Tag 1)
        controls::TVPField& VPFldCod_conc;   //!< concept
        controls::TVPField& VPFieldcod_diar; //!< diagnosis
        controls::TVPField& VPFldcod_enti;   //!< entity
        controls::TVPField& VPFldCod_Coip;   //!< IPS (health provider)
        controls::TVPField& VPFNum_Irec;     //!< the incapacity a reclassified one replaces (Tag 1)
        controls::TVPField& VPFldAtep;       //!< the work-accident (ATEP) record (values only)
    };
    //! Builds the concept statement for the user and company and answers its lines.
    using ConceptStatement = std::function<QStringList()>;
    //! A dialog entry point: shows the picker's list; true when a row was taken.
    using ShowDialog = std::function<bool(controls::TVPField&)>;
    //! Replaces the dialog's list of fields its query-by-example form does not offer.
    using ExcludeFields = std::function<void(const QStringList&)>;

    //! The handlers over dtm's QryNmIncap, window's connection and controls, and pickers.
    IncapacityPickers(TDtmNmIncap& dtm, IncapacityWindow& window, Pickers pickers,
                      ConceptStatement conceptStatement);

    //! Sets every picker's shared settings and fixed lists.
    void configure();
    //! Connects each picker's clicked signal to its handler (inside the exception guard).
    void connectClicks(QObject* context);

    //! Replaces MostrarCaptura (tests).
    void setShowList(ShowDialog show) { showList_ = std::move(show); }
    //! Replaces MostrarCapturaValores (tests).
    void setShowValues(ShowDialog show) { showValues_ = std::move(show); }
    //! Replaces the dialog's excluded-fields setter (tests).
    void setExcludeFields(ExcludeFields exclude) { excludeFields_ = std::move(exclude); }

    // --- click handlers ---------------------------------------------------------------------
    //! Employee and contract list (edit or insert), then the backed-out contract check (any state).
    void VPFieldCOD_EMPLClick();
    //! Concept list, in any state.
    void VPFldCod_concClick();
    //! Diagnosis list (edit or insert).
    void VPFieldcod_diarClick();
    //! Entity list of the incapacity type's kind, in any state.
    void VPFldcod_entiClick();
    //! IPS list (edit or insert).
    void VPFldCod_CoipClick();
    //! The employee's incapacities, in any state.
    void VPFNum_IrecClick();
    //! The employee's active work-accident records (edit or insert); writes the chosen one's values.
    void VPFldAtepClick();

    // --- statements -------------------------------------------------------------------------
    //! Employees with their contracts; a central user also sees retired contracts and their state.
    static QStringList employeeStatement(int company, bool centralUser);
    //! Diagnoses of the company (every company for 0).
    static QStringList diagnosisStatement(int company);
    //! Head-office entities of kind ("EPS" or "ARP") of the company.
    static QStringList entityStatement(int company, const QString& kind);
    //! The entity kind of an incapacity type in a country: "EPS" or "ARP".
    static QString entityKind(int country, const QString& incapacityType);
    //! IPS of the company (every company for 0).
    static QStringList ipsStatement(int company);
    //! The incapacities of an employee's contract.
    static QStringList reclassificationStatement(int company, double employee, const QString& contract);
    //! The active work-accident records of an employee.
    static QStringList atepStatement(int company, double employee);

private:
    bool editing() const;

    TDtmNmIncap& dtm_;
    IncapacityWindow& window_;
    Pickers p_;
    ConceptStatement conceptStatement_;
    ShowDialog showList_;
    ShowDialog showValues_;
    ExcludeFields excludeFields_;
};
