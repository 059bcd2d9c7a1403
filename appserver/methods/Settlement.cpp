/*
 * Computes what an incapacity pays and words the explanation that goes with it. value() cuts the
 * time into spans lying within one calendar day and one chain day, asks ruleFor() for the share of
 * each paid span, and adds the exact amounts. Spans paid alike are merged into stretches, from
 * which the observation text is built. Nothing is kept between calls.
 */
#include "appserver/methods/Settlement.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace appserver {

namespace {

bool paidInFull(const QString& type) {
    return type == QLatin1String("ATR") || type == QLatin1String("EPR") || type == QLatin1String("LMA");
}

// Which rule paid a stretch of days, and at what share; the observation lists them in this form.
struct Rule {
    QString label;
    double share = 0;
    bool floored = false; // raised to the daily minimum wage
};

// The first matching case wins, so the order is the rule: full pay beats the employer's days, and
// those beat the entity's. k is the chain day, counted from 1. With two employer days, k = 2 is
// still the employer's and k = 3 goes on to the entity.
Rule ruleFor(const Settlement::ValueInput& in, int k) {
    const double legal = paidInFull(in.type) ? 1.0 : 2.0 / 3.0;
    if (in.fullPay)
        return {QStringLiteral("liquidados al 100 %"), 1.0};
    if (in.terms.employerDays && k <= *in.terms.employerDays)
        return {QStringLiteral("a cargo del empleador"),
                in.terms.employerPercent ? *in.terms.employerPercent / 100.0 : legal};
    if (paidInFull(in.type))
        return {QStringLiteral("a cargo de la entidad"),
                in.terms.entityPercent ? *in.terms.entityPercent / 100.0 : 1.0};
    if (k <= 90)
        return {QStringLiteral("a cargo de la entidad"),
                in.terms.entityPercent ? *in.terms.entityPercent / 100.0 : legal};
    if (k <= 180)
        return {QStringLiteral("a cargo de la entidad desde el día 91"), 0.5};
    return {QStringLiteral("desde el día 181"), 0.5};
}

struct Stretch {
    Rule rule;
    double days = 0;
};

QString daysText(const QLocale& co, double days) {
    // Whole counts are written without decimals and others with one, so 4.5 becomes "4,5 días".
    const QString n = co.toString(days, 'f', std::fmod(days, 1.0) == 0.0 ? 0 : 1);
    return days == 1.0 ? n + QStringLiteral(" día") : n + QStringLiteral(" días");
}

QString shareText(const QLocale& co, double share) {
    const double percent = share * 100.0;
    const double whole = std::round(percent);
    // The tolerance absorbs floating-point error, so a share that is a whole percentage prints
    // without decimals, while two thirds prints as 66,67.
    return std::fabs(percent - whole) < 1e-9 ? co.toString(whole, 'f', 0) : co.toString(percent, 'f', 2);
}

} // namespace

bool Settlement::isKnownType(const QString& type) {
    static const QStringList types{QStringLiteral("IGE"), QStringLiteral("IGH"), QStringLiteral("LMA"),
                                   QStringLiteral("EPR"), QStringLiteral("ATR")};
    return types.contains(type);
}

qint64 Settlement::base(double contractSalary, double minimumWage) {
    return std::llround(std::max(contractSalary, minimumWage));
}

double Settlement::daysBefore(bool extension, double days, double accumulatedDays) {
    // An accumulated count not above the incapacity's own days leaves nothing before it. For an
    // extension of 10 days with 25 accumulated the result is 15.
    if (!extension || accumulatedDays <= days)
        return 0;
    return accumulatedDays - days;
}

Settlement::Value Settlement::value(const ValueInput& in) {
    Value out;
    const long double daily = static_cast<long double>(in.base) / 30.0L;
    const long double minimumDaily = static_cast<long double>(in.minimumWage) / 30.0L;
    const bool mayBeFloored = !paidInFull(in.type);
    std::vector<Stretch> stretches;
    long double total = 0;
    // Walk the incapacity's own time t in [0, days), cut where a calendar day or a day of the chain
    // ends (they differ when the chain before it ended on a half day).
    double t = 0;
    // The small tolerance stops a rounding remainder at the end from becoming a span of its own.
    while (t < in.days - 1e-12) {
        const double chain = in.daysBefore + t;
        const double nextOwn = std::floor(t + 1e-12) + 1.0;
        const double nextChain = std::floor(chain + 1e-12) + 1.0 - in.daysBefore;
        // With 4.5 days before and 2 own days the cuts fall at 0.5, 1, 1.5 and 2. The spans belong
        // to chain days 5, 6, 6 and 7, and to calendar days 1, 1, 2 and 2.
        const double end = std::min({in.days, nextOwn, nextChain});
        const double span = end - t;
        const QDate calendarDay = in.startDate.addDays(static_cast<qint64>(std::floor(t + 1e-12)));
        const int k = static_cast<int>(std::floor(chain + 1e-12)) + 1;
        t = end;
        // A discarded span is skipped after t has moved on, so it still uses up its chain day and
        // later days keep their number k.
        if (in.discardDay31 && calendarDay.day() == 31) {
            out.discardedDays += span;
            continue;
        }
        Rule rule = ruleFor(in, k);
        long double perDay = daily * static_cast<long double>(rule.share);
        // With a minimum wage of 1,200,000 the daily floor is 40,000; a base of the same amount at
        // two thirds gives 26,666.67 and is raised to 40,000. The share stays as it was, and only
        // the floored mark shows the raise.
        if (mayBeFloored && rule.share < 1.0 && perDay < minimumDaily) {
            perDay = minimumDaily;
            rule.floored = true;
        }
        total += perDay * static_cast<long double>(span);
        out.paidDays += span;
        // The search covers all the stretches so far, not just the last, so spans separated by a
        // day 31 or by another rule still add up in one entry. Entries keep the order in which
        // their rule first paid.
        auto same = std::find_if(stretches.begin(), stretches.end(), [&](const Stretch& s) {
            return s.rule.label == rule.label && s.rule.share == rule.share && s.rule.floored == rule.floored;
        });
        if (same == stretches.end())
            stretches.push_back({rule, span});
        else
            same->days += span;
    }
    // Rounding the sum once avoids the drift that rounding per day would build up.
    out.amount = std::llround(static_cast<double>(total));

    const QLocale co(QLocale::Spanish, QLocale::Colombia);
    QStringList parts;
    for (const Stretch& s : stretches) {
        QString part = daysText(co, s.days) + QLatin1Char(' ') + s.rule.label + QStringLiteral(" al ") +
                       shareText(co, s.rule.share) + QStringLiteral(" %");
        if (s.rule.floored)
            part += QStringLiteral(", elevados al salario mínimo diario");
        parts << part;
    }
    // When all the days were discarded this is the only part, and the amount is 0.
    if (out.discardedDays > 0)
        parts << QStringLiteral("día 31 no pagado: ") + daysText(co, out.discardedDays);
    out.observation = QStringLiteral("Liquidación: ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
    return out;
}

} // namespace appserver
