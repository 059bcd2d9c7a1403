// The settlement rules of an incapacity: its base from the contract salary and its value over the
// days of the incapacity, fractions of a day included.
//
// Rules of use: pure computation, no database; SettlementMethods reads the data and calls these.
// Days are counted on the accumulated count of the chain (num_diat), so an extension continues where
// the incapacity it extends ended. The stretch of day k of the chain (k = 1, 2, ...; a half day pays
// half) is paid at a share of the daily salary (monthly base / 30), decided in this order:
//   1. the extension is settled at 100 % (liq_100p): 100 %;
//   2. k within the days the employer pays (the concept's dia_empl): the concept's por_reco;
//   3. work accident (ATR), occupational disease (EPR), maternity (LMA): the concept's por_enti;
//   4. general illness (IGE) and hospitalisation (IGH): up to day 90 the concept's por_enti; from day
//      91 one half (days 91 to 180 the entity's, from 181 on beyond the entity's 180 days).
// Where the concept leaves a percentage empty the legal one applies: two thirds for IGE and IGH up to
// day 90, 100 % for ATR, EPR and LMA; no employer days when dia_empl is empty. Days of IGE and IGH are
// never paid below the daily minimum wage (monthly minimum / 30) unless they are paid at 100 %. A
// calendar day 31 is not paid when day 31 is discarded (its share of the days, also a half day). The
// exact amounts are added up and the total is rounded once, to whole pesos (half away from zero).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace appserver {

class Settlement {
public:
    //! The incapacity types.
    static bool isKnownType(const QString& type);

    //! The monthly base: the contract salary, or the minimum wage when that is higher; whole pesos.
    static qint64 base(double contractSalary, double minimumWage);

    //! The concept's own terms (its NM_PAINC row); an empty column is std::nullopt.
    struct ConceptTerms {
        std::optional<double> employerDays;    //!< dia_empl: first days of the chain paid by the employer
        std::optional<double> employerPercent; //!< por_reco: percentage of the employer's days
        std::optional<double>
            entityPercent; //!< por_enti: percentage of the entity's days (IGE/IGH: to day 90)
    };

    //! What the value calculation needs.
    struct ValueInput {
        double base = 0;           //!< monthly settlement base
        QString type;              //!< IGE, IGH, LMA, EPR, ATR
        double days = 0;           //!< days of this incapacity (num_dias), fractions allowed
        double daysBefore = 0;     //!< days of the chain before this incapacity (0 unless an extension)
        QDate startDate;           //!< fec_desd
        bool discardDay31 = false; //!< des_di31 = "S"
        bool fullPay = false;      //!< liq_100p = "S"
        double minimumWage = 0;    //!< monthly minimum wage of the company
        ConceptTerms terms;        //!< the concept's dia_empl, por_reco, por_enti
    };

    //! The value's parts.
    struct Value {
        qint64 amount = 0; //!< whole pesos
        double paidDays = 0;
        double discardedDays = 0; //!< shares of calendar 31st days not paid
        QString observation;      //!< which rules paid which days, for the record's observations
    };

    //! The value of the incapacity (input already checked: base > 0, days > 0, known type, date set).
    static Value value(const ValueInput& in);

    //! Days of the chain before this incapacity: for an extension (ind_prga "S") with num_diat above
    //! num_dias, num_diat - num_dias; otherwise 0.
    static double daysBefore(bool extension, double days, double accumulatedDays);
};

} // namespace appserver
