// AuxiliaryRoutines: the public day and value routines of the incapacity data module that no rule,
// window or listing calls: working days from the company calendar, day-31 situations, two-month
// periods, accumulated values of payroll concepts and the next novelty sequence number.
//
// Rules of use:
// - Construct it over the data module when a routine is needed (it keeps no state of its own); every
//   company filter uses the window's company code, every value goes to the server as a parameter.
// - The calendar walks read QryGnCalen (open it for the company first), QryNmGprot and the record's
//   contract in QryNmContr; they leave QryGnCalen filtered to the calendar they walked.
// - The statements of the value routines run on a scratch dataset of their own through the window's
//   connection, so QryTemporal and the rules' datasets keep their state. Without a window they raise.
// - CalculoBaseExtra takes the overtime ceiling MAX_HEXP from the contract's pay-period parameters
//   (QryNmContr's current row).
// - Refusals are platform::Exception with the Spanish text. UI thread only.
#pragma once

#include "platform/data/TDateTime.h"

#include <QString>
#include <QVariant>

#include <memory>

class QClientDataSet;
class TDtmNmIncap;

class AuxiliaryRoutines {
public:
    //! The routines of dtm.
    explicit AuxiliaryRoutines(TDtmNmIncap& dtm);

    //! The next SEC_CONC for a novelty of the concept, from the server's numbering (unique, never
    //! handed out twice); raises when the server cannot number.
    QVariant GenerarSecuencialConcepto(qint16 pSmCodConc);
    //! Opens QryNmVacac on the record's contract's vacations from pDtFechaControl.
    void AbrirVacaciones(const platform::TDateTime& pDtFechaControl);
    //! Copies the current NM_DIASN row of QryUpdateDiasVacaciones (opened by the caller) into its
    //! NM_AUSEN row (same RMT_DIAS), applied to the server at once; nothing when there is none.
    void ActualizarDiasAusentimosVacaciones();
    //! Working (and, for the configured company, non-working) days between two dates and their hours.
    void CalcularDiasReales(const platform::TDateTime& pDtFecInic, const platform::TDateTime& pDtFecFina,
                            qint16& pSmDiaHabil, double& pExNumHora);
    //! The date of the pSmDiaHabil-th working day from pDtFecInic and the calendar days up to it.
    void CalcularFecha(const platform::TDateTime& pDtFecInic, qint16 pSmDiaHabil,
                       platform::TDateTime& pDtFecFina, qint16& pSmNumDias);
    //! As CalcularFecha, counting every calendar day.
    void CalcularFechaAusen(const platform::TDateTime& pDtFecInic, qint16 pSmDiaHabil,
                            platform::TDateTime& pDtFecFina, qint16& pSmNumDias);
    //! The date of the pSmNumDias-th working day of the vacation calendar from pDtFecCalc (0: the empty
    //! date).
    platform::TDateTime SumarDiasHabiles(const platform::TDateTime& pDtFecCalc, qint16 pSmNumDias);
    //! True when NM_AUTOL has an incapacity novelty of the employee processed on pDtFecha.
    bool ExisteNovedadIncapacidad(double pExCodEmpl, const platform::TDateTime& pDtFecha);
    //! True when the company pays day 31 and a 31st lies between the two dates (both included).
    bool ExisteDia31enFechas(const platform::TDateTime& pFecInic, const platform::TDateTime& pFecFina);
    //! True when the NM_DIASN row ending on pDtFecInic touches a 31st.
    bool VerificaContinuidadEnDias(qint16 pSmCodEmpr, double pExCodEmpl, const QString& pStNroCont,
                                   const platform::TDateTime& pDtFecInic);
    //! True when an older NM_DIASN row of an unbroken chain ending by pDtFecInic touches a 31st.
    bool ExisteDesplazamientoDia31(qint16 pSmCodEmpr, double pExCodEmpl, const QString& pStNroCont,
                                   const platform::TDateTime& pDtFecInic);
    //! VAL_CONC of the latest NM_HOCOF row of the record's contract on or before pDtFecPago (0 when none).
    double ValorOtroConceptoFijo(qint16 pSmNumConc, const platform::TDateTime& pDtFecPago);
    //! True when the server's engine is Oracle and the schema has a view over NM_INCAP.
    bool ManejaVistaOracle();
    //! The previous and the current two-month period of pDtFecLiqu.
    static void FechasBimestreMexico(const platform::TDateTime& pDtFecLiqu, platform::TDateTime& pDtFecInic,
                                     platform::TDateTime& pDtFecFina, platform::TDateTime& pDtFecInba,
                                     platform::TDateTime& pDtFecFiba);
    //! The accumulated value of the prototype's concepts between two dates (overtime: the excess only).
    void CalculoBaseExtra(double pReCodEmpl, const QString& pStNroCont, const platform::TDateTime& pDtFecInic,
                          const platform::TDateTime& pDtFecFina, qint16 pSmCodProt, double& pDoValBase);
    //! The accumulated and pre-payroll value of a concept between two dates; raises when the values
    //! cannot be read.
    double ValorConcepto(double pReCodEmpl, const QString& pStNroCont, const platform::TDateTime& pDtFecInic,
                         const platform::TDateTime& pDtFecFina, qint16 pSmCodConc);

private:
    enum class Calendar { Normal, Vacation };
    void selectCalendar(Calendar calendar, const platform::TDateTime& from);
    void walkToWorkingDay(const platform::TDateTime& from, qint16 wanted, bool everyDay,
                          platform::TDateTime& last, qint16& days);
    std::unique_ptr<QClientDataSet> query(const QString& sql, const QVariantMap& params);

    TDtmNmIncap& dtm_;
};
