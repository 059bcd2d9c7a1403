// The settlement rules of an incapacity: its base from the contract salary and its value day by day.
//
// Rules of use: pure computation, no database; SettlementMethods reads the data and calls these.
// Days are counted on the accumulated count of the incapacity (num_diat), so an extension continues
// where the incapacity it extends ended: the day of index k (1-based) of the whole chain is paid
//   - at 100 % for work accident (ATR), occupational disease (EPR) and maternity (LMA), or when the
//     extension is settled at 100 % (liq_100p);
//   - for general illness (IGE) and hospitalisation (IGH) at two thirds up to day 90 and at one half
//     from day 91 on, never below the daily minimum wage (monthly minimum / 30).
// The daily salary is the monthly base / 30. A calendar day 31 is not paid when day 31 is discarded.
// The total is rounded to whole pesos (half away from zero).
#pragma once

#include <QDate>
#include <QString>

namespace appserver {

class Settlement {
public:
    //! The incapacity types.
    static bool isKnownType(const QString& type);

    //! The monthly base: the contract salary, or the minimum wage when that is higher; whole pesos.
    static qint64 base(double contractSalary, double minimumWage);

    //! What the value calculation needs.
    struct ValueInput {
        double base = 0;           //!< monthly settlement base
        QString type;              //!< IGE, IGH, LMA, EPR, ATR
        int days = 0;              //!< days of this incapacity (num_dias)
        int firstDayIndex = 1;     //!< accumulated index of its first day (1 unless an extension)
        QDate startDate;           //!< fec_desd
        bool discardDay31 = false; //!< des_di31 = "S"
        bool fullPay = false;      //!< liq_100p = "S"
        double minimumWage = 0;    //!< monthly minimum wage of the company
    };

    //! The value's parts.
    struct Value {
        qint64 amount = 0;         //!< whole pesos
        int paidDays = 0;
        int discardedDays = 0;     //!< 31st days not paid
    };

    //! The value of the incapacity (input already checked: base > 0, days > 0, known type, date set).
    static Value value(const ValueInput& in);

    //! Accumulated index of the first day: for an extension (ind_prga "S") with num_diat above
    //! num_dias, num_diat - num_dias + 1; otherwise 1.
    static int firstDayIndex(bool extension, int days, int accumulatedDays);

    //! The fraction of the daily salary paid on day k of the chain, before the minimum-wage floor.
    static double dayFraction(const QString& type, int k, bool fullPay);
};

} // namespace appserver
