#include "appserver/methods/Settlement.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace appserver {

namespace {
bool paidInFull(const QString& type)
{
    return type == QLatin1String("ATR") || type == QLatin1String("EPR") || type == QLatin1String("LMA");
}
} // namespace

bool Settlement::isKnownType(const QString& type)
{
    static const QStringList types{QStringLiteral("IGE"), QStringLiteral("IGH"), QStringLiteral("LMA"),
                                   QStringLiteral("EPR"), QStringLiteral("ATR")};
    return types.contains(type);
}

qint64 Settlement::base(double contractSalary, double minimumWage)
{
    return std::llround(std::max(contractSalary, minimumWage));
}

int Settlement::firstDayIndex(bool extension, int days, int accumulatedDays)
{
    if (!extension || accumulatedDays <= days)
        return 1;
    return accumulatedDays - days + 1;
}

double Settlement::dayFraction(const QString& type, int k, bool fullPay)
{
    if (fullPay || paidInFull(type))
        return 1.0;
    return k <= 90 ? 2.0 / 3.0 : 0.5;
}

Settlement::Value Settlement::value(const ValueInput& in)
{
    Value out;
    const long double daily = static_cast<long double>(in.base) / 30.0L;
    const long double minimumDaily = static_cast<long double>(in.minimumWage) / 30.0L;
    const bool floored = !(in.fullPay || paidInFull(in.type));
    long double total = 0;
    for (int i = 0; i < in.days; ++i) {
        if (in.discardDay31 && in.startDate.addDays(i).day() == 31) {
            ++out.discardedDays;
            continue;
        }
        const int k = in.firstDayIndex + i;
        long double pay = daily * static_cast<long double>(dayFraction(in.type, k, in.fullPay));
        if (floored)
            pay = std::max(pay, minimumDaily);
        total += pay;
        ++out.paidDays;
    }
    out.amount = std::llround(static_cast<double>(total));
    return out;
}

} // namespace appserver
