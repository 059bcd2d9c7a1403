/*
 * Connects client calls to the settlement rules: unpacks the parameter array, checks the company,
 * reads the needed rows and passes plain values to Settlement. Two kinds of error are kept apart.
 * A Failure is a refusal to be shown to the user; both methods catch it and answer false with its
 * text. A failed statement leaves as a ServerError and passes through those handlers.
 */
#include "appserver/methods/SettlementMethods.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/Settlement.h"
#include "appserver/methods/VariantArray.h"

#include <cmath>
#include <optional>

namespace appserver {

namespace {

// Thrown by the helpers and the methods here and caught at the end of each method, so a check deep
// in a helper can end the call with a text for the user.
struct Failure {
    QString text;
};

// Answers only outcomes that succeeded, so callers test for missing rows but not for errors.
SqlOutcome mustRun(Database& db, const QString& sql, const QVariantMap& params) {
    SqlOutcome r = db.exec(sql, params);
    if (!r.ok)
        throw ServerError(QString::fromLatin1(platform::protocol::code::kDatabase), msg::statementFailed(),
                          r.error);
    return r;
}

double minimumWage(Database& db, int company) {
    const SqlOutcome r = mustRun(db, QStringLiteral("SELECT sal_mini FROM nm_eparc WHERE cod_empr = :empr"),
                                 {{QStringLiteral("empr"), company}});
    const QVariant v = r.scalar();
    // An empty or non-positive wage is refused, because the settlement would otherwise run without
    // its lower limit.
    if (VariantArray::isEmpty(v) || v.toDouble() <= 0)
        throw Failure{msg::minimumWageMissing().arg(company)};
    return v.toDouble();
}

QVariant resultArgs(QVariantList& args, const QVariantList& result, bool ok) {
    // The result is written to position 1, which must exist even when the client sent the
    // parameters alone.
    while (args.size() < 2)
        args.append(QVariant());
    args[1] = result;
    return ok;
}

// Both methods call this before their first query, so no data of a company outside the session's
// grant is read.
void checkCompany(const Session& session, int company) {
    if (!session.mayUseCompany(company))
        throw Failure{msg::companyNotGranted().arg(company)};
}

} // namespace

QVariant SettlementMethods::CalculoBase(Session& session, Database& db, QVariantList& args) {
    const QVariantList in = VariantArray::toList(VariantArray::at(args, 0));
    try {
        const QVariant empr = VariantArray::at(in, 0), empl = VariantArray::at(in, 1),
                       cont = VariantArray::at(in, 2);
        // The contract number is tested as trimmed text, so one made of blanks counts as missing
        // too.
        if (VariantArray::isEmpty(empr) || VariantArray::isEmpty(empl) ||
            VariantArray::text(in, 2).trimmed().isEmpty())
            throw Failure{msg::baseMissingKey()};
        const int company = VariantArray::integer(in, 0, QStringLiteral("empresa"));
        checkCompany(session, company);
        const SqlOutcome c = mustRun(db,
                                     QStringLiteral("SELECT sue_basi FROM nm_contr WHERE cod_empr = :empr "
                                                    "AND cod_empl = :empl AND nro_cont = :cont"),
                                     {{QStringLiteral("empr"), company},
                                      {QStringLiteral("empl"), empl.toDouble()},
                                      {QStringLiteral("cont"), cont.toString()}});
        if (c.rows.isEmpty())
            throw Failure{msg::contractMissing()
                              .arg(QString::number(empl.toDouble(), 'f', 0), cont.toString())
                              .arg(company)};
        const double salary = VariantArray::number(c.rows.first(), 0);
        // A contract salary of 900,000 with a minimum wage of 1,200,000 gives a base of 1,200,000.
        // The wage must be on record even when the salary is higher, since minimumWage() throws
        // otherwise.
        const qint64 base = Settlement::base(salary, minimumWage(db, company));
        return resultArgs(args, {double(base), QString()}, true);
    } catch (const Failure& f) {
        // The failed answer has as many elements as the successful one, so the error text is
        // always at the same position.
        return resultArgs(args, {platform::nullValue(), f.text}, false);
    }
}

QVariant SettlementMethods::CalculoValor(Session& session, Database& db, QVariantList& args) {
    const QVariantList in = VariantArray::toList(VariantArray::at(args, 0));
    try {
        const int company = VariantArray::integer(in, 0, QStringLiteral("empresa"));
        checkCompany(session, company);
        const double base = VariantArray::number(in, 3);
        QString type = VariantArray::text(in, 4).trimmed().toUpper();
        const int conceptCode = VariantArray::integer(in, 5, QStringLiteral("concepto"));
        // Half days are real (4.5 days): the count is taken as it comes, never rounded.
        const double days = VariantArray::number(in, 6);
        const QDate start = VariantArray::date(in, 7);
        const bool discard31 = VariantArray::text(in, 9).trimmed().toUpper() == QLatin1String("S");
        const bool extension = VariantArray::text(in, 10).trimmed().toUpper() == QLatin1String("S");
        const double accumulated = VariantArray::number(in, 11);
        const bool fullPay = VariantArray::at(in, 12).toBool();

        // These checks establish what Settlement::value() requires of its input: a positive base,
        // positive days and a valid start date. They come before the concept is read, so bad input
        // costs no query.
        if (base <= 0)
            throw Failure{msg::baseNotPositive()};
        if (days <= 0)
            throw Failure{msg::daysNotPositive()};
        if (!start.isValid())
            throw Failure{msg::startDateMissing()};
        const SqlOutcome p =
            mustRun(db,
                    QStringLiteral("SELECT tip_inca, dia_empl, por_reco, por_enti FROM nm_painc WHERE "
                                   "cod_empr = :empr AND cod_conc = :conc"),
                    {{QStringLiteral("empr"), company}, {QStringLiteral("conc"), conceptCode}});
        if (p.rows.isEmpty())
            throw Failure{msg::conceptNotParameterised().arg(conceptCode).arg(company)};
        // A type sent by the client wins; the concept's own type fills in only when none was sent.
        // Either way the result must pass the check below.
        if (type.isEmpty())
            type = VariantArray::text(p.rows.first(), 0).trimmed().toUpper();
        if (!Settlement::isKnownType(type))
            throw Failure{msg::typeUnknown().arg(type)};

        Settlement::ValueInput v;
        v.base = base;
        v.type = type;
        v.days = days;
        // For an extension with 5 own days and 93 accumulated this is 88, so its days are chain
        // days 89 to 93 and the rule changes after the second one.
        v.daysBefore = Settlement::daysBefore(extension, days, accumulated);
        const QVariantList& row = p.rows.first();
        // An empty column must stay distinct from a number: nullopt makes Settlement apply the
        // legal share or no employer days, whereas a number is used as it is.
        const auto column = [&](int i) -> std::optional<double> {
            const QVariant c = VariantArray::at(row, i);
            if (VariantArray::isEmpty(c))
                return std::nullopt;
            return c.toDouble();
        };
        v.terms.employerDays = column(1);
        v.terms.employerPercent = column(2);
        v.terms.entityPercent = column(3);
        v.startDate = start;
        v.discardDay31 = discard31;
        v.fullPay = fullPay;
        // Read also when full pay makes the floor irrelevant, so a company without a minimum wage
        // is refused in that case too.
        v.minimumWage = minimumWage(db, company);
        const Settlement::Value value = Settlement::value(v);
        return resultArgs(args, {double(value.amount), value.observation, QString()}, true);
    } catch (const Failure& f) {
        return resultArgs(args, {platform::nullValue(), platform::nullValue(), f.text}, false);
    }
}

namespace {
// The constructor of this static object hands over the function that adds both methods under the
// names clients call.
const Registration registerSettlement([](ServerParts& parts) {
    parts.methods.add(QStringLiteral("CalculoBase"), &SettlementMethods::CalculoBase);
    parts.methods.add(QStringLiteral("CalculoValor"), &SettlementMethods::CalculoValor);
});
} // namespace

} // namespace appserver
