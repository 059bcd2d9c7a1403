// The extra filters of the query-by-example button: the employee's contract (table NM_CONTR), the
// employee's personal data (table BI_EMPLE) and the contract states.
//
// The button keeps one of these between clicks; the form reads and writes it back. Each value is the
// text the user typed for that column: a value starting with a digit is compared with "=", any other
// is an operator expression ("> 5", "IN (1,2)", "BETWEEN 1 AND 9"), and the text columns listed in
// ExampleQueryText are matched with LIKE.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace controls {

struct ExtraFilterValues {
    //! FBoFiltroAdicionalContr: the contract filter is in force.
    bool FBoFiltroAdicionalContr = false;
    //! FBoFiltroAdicionalEmple: the employee filter is in force.
    bool FBoFiltroAdicionalEmple = false;
    //! FStValorIndicador: the contract state letters chosen, among A, I, P, J, B, any order.
    QString FStValorIndicador;

    // The 20 contract values, in the order of the form's contract grid.
    QString FCodCarg; //!< COD_CARG
    QString FCodCcos; //!< COD_CCOS
    QString FCodCenp; //!< COD_CENP
    QString FCodArea; //!< COD_AREA
    QString FCodGpro; //!< COD_GPRO
    QString FCodTnom; //!< COD_TNOM
    QString FTipCont; //!< TIP_CONT
    QString FTipSala; //!< TIP_SALA
    QString FForPago; //!< FOR_PAGO
    QString FCodArbo; //!< COD_ARBO
    QString FIdeArbo; //!< IDE_ARBO
    QString FCodNiv1; //!< COD_NIV1
    QString FCodNiv2; //!< COD_NIV2
    QString FCodNiv3; //!< COD_NIV3
    QString FCodNiv4; //!< COD_NIV4
    QString FCodNiv5; //!< COD_NIV5
    QString FCodNiv6; //!< COD_NIV6
    QString FCodNiv7; //!< COD_NIV7
    QString FRmtNive; //!< RMT_NIVE
    QString FFecCont; //!< FEC_INGR

    // The 8 employee values, in the order of the form's employee grid.
    QString FNomEmpl; //!< NOM_EMPL
    QString FApeEmpl; //!< APE_EMPL
    QString FTipDocu; //!< TIP_DOCU
    QString FCodInte; //!< COD_INTE
    QString FSexEmpl; //!< SEX_EMPL
    QString FNaciona; //!< NAC_IONA
    QString FFecNaci; //!< FEC_NACI
    QString FEstCivi; //!< EST_CIVI

    //! The contract columns with their values, in the order they are written into the statement.
    QList<QPair<QString, QString>> contractPairs() const {
        return {{QStringLiteral("COD_CARG"), FCodCarg}, {QStringLiteral("COD_CCOS"), FCodCcos},
                {QStringLiteral("COD_CENP"), FCodCenp}, {QStringLiteral("COD_AREA"), FCodArea},
                {QStringLiteral("COD_GPRO"), FCodGpro}, {QStringLiteral("COD_TNOM"), FCodTnom},
                {QStringLiteral("TIP_CONT"), FTipCont}, {QStringLiteral("TIP_SALA"), FTipSala},
                {QStringLiteral("FOR_PAGO"), FForPago}, {QStringLiteral("COD_ARBO"), FCodArbo},
                {QStringLiteral("IDE_ARBO"), FIdeArbo}, {QStringLiteral("COD_NIV1"), FCodNiv1},
                {QStringLiteral("COD_NIV2"), FCodNiv2}, {QStringLiteral("COD_NIV3"), FCodNiv3},
                {QStringLiteral("COD_NIV4"), FCodNiv4}, {QStringLiteral("COD_NIV5"), FCodNiv5},
                {QStringLiteral("COD_NIV6"), FCodNiv6}, {QStringLiteral("COD_NIV7"), FCodNiv7},
                {QStringLiteral("RMT_NIVE"), FRmtNive}, {QStringLiteral("FEC_INGR"), FFecCont}};
    }

    //! The employee columns with their values, in the order they are written into the statement.
    QList<QPair<QString, QString>> employeePairs() const {
        return {{QStringLiteral("NOM_EMPL"), FNomEmpl}, {QStringLiteral("APE_EMPL"), FApeEmpl},
                {QStringLiteral("TIP_DOCU"), FTipDocu}, {QStringLiteral("COD_INTE"), FCodInte},
                {QStringLiteral("SEX_EMPL"), FSexEmpl}, {QStringLiteral("NAC_IONA"), FNaciona},
                {QStringLiteral("FEC_NACI"), FFecNaci}, {QStringLiteral("EST_CIVI"), FEstCivi}};
    }

    friend bool operator==(const ExtraFilterValues&, const ExtraFilterValues&) = default;
};

} // namespace controls
