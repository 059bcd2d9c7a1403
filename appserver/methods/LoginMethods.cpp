/*
 * Logs a user in and keeps the outcome in the session that later calls work with. ProgramLogin
 * first clears the old authentication, then passes through the wait check, the password check and
 * the loading of companies and rights, and only at the end fills the session. AsignaEmpresa later
 * switches the current company among those the session may use. Wrong credentials are answered
 * with return value 1 and a text, while database failures are thrown as ServerError.
 */
#include "appserver/methods/LoginMethods.h"

#include "appserver/Database.h"
#include "appserver/LoginThrottle.h"
#include "appserver/Registration.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/PasswordHash.h"
#include "appserver/methods/VariantArray.h"
#include "platform/rights/RightsString.h"

#include <QDate>
#include <QStringList>

namespace appserver {

namespace {

// Turns a failed statement into a ServerError, so callers can read the rows without testing ok.
// The user gets the general text; the engine's own error travels separately as detail.
SqlOutcome mustRun(Database& db, const QString& sql, const QVariantMap& params) {
    SqlOutcome r = db.exec(sql, params);
    if (!r.ok)
        throw ServerError(QString::fromLatin1(platform::protocol::code::kDatabase), msg::statementFailed(),
                          r.error);
    return r;
}

// Carries what loadRights() found to ProgramLogin. codes and names run in parallel: the same index
// is the same company.
struct LoginAnswer {
    bool blocked = false;
    QString blockMessage;
    QStringList codes;
    QStringList names;
    QString rights;
};

// What the stored rights say for this user and program.
LoginAnswer loadRights(Database& db, const QString& user, const QString& userType, int company,
                       const QString& program) {
    LoginAnswer a;
    const SqlOutcome comps = mustRun(
        db,
        QStringLiteral(
            "SELECT u.cod_empr, e.nom_empr FROM gn_uempr u JOIN gn_empre e ON e.cod_empr = u.cod_empr "
            "WHERE u.cod_usua = :usua ORDER BY u.cod_empr"),
        {{QStringLiteral("usua"), user}});
    for (const QVariantList& row : comps.rows) {
        a.codes << QString::number(row.value(0).toInt());
        // A null name still adds an empty entry; skipping it would shift the later names against
        // their codes.
        a.names << (platform::isNullValue(row.value(1)) ? QString() : row.value(1).toString());
    }
    const SqlOutcome perm = mustRun(db,
                                    QStringLiteral("SELECT per_prog, blo_acce, men_bloq FROM gn_uprog WHERE "
                                                   "cod_usua = :usua AND UPPER(cod_prog) = UPPER(:prog)"),
                                    {{QStringLiteral("usua"), user}, {QStringLiteral("prog"), program}});
    // Stays empty when the program has no row, and the rights string is then built from empty
    // flags.
    QString flags;
    // No row for the program means no access: a grant has to be stated.
    if (perm.rows.isEmpty()) {
        a.blocked = true;
        a.blockMessage = msg::programNotGranted().arg(user, program);
    } else {
        const QVariantList& row = perm.rows.first();
        flags = VariantArray::text(row, 0);
        // Only "S", in either case and with blanks around it, blocks; other values leave the
        // program open.
        if (VariantArray::text(row, 1).trimmed().toUpper() == QLatin1String("S")) {
            a.blocked = true;
            // The message stored with the block wins; the general text is used when it is blank.
            const QString m = VariantArray::text(row, 2).trimmed();
            a.blockMessage = m.isEmpty() ? msg::programBlocked().arg(program) : m;
        }
    }
    a.rights = RightsString::build(company, userType, flags);
    return a;
}

// The typed user name as it may go into a log line (no control characters to forge lines with).
QString forLog(QString text) {
    for (QChar& ch : text) {
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char('?');
    }
    // The length is capped at 64 characters so that a huge typed name cannot fill the log.
    return text.left(64);
}

} // namespace

QVariant LoginMethods::ProgramLogin(Session& session, Database& db, QVariantList& args) {
    while (args.size() < 3)
        args.append(QVariant());
    const QVariantList in = VariantArray::toList(args[0]);
    // Cleared before any check, so a failed second log-in on the same session does not leave the
    // first one authenticated.
    session.authenticated = false;
    session.passwordDigest.clear();
    // Ends a refused log-in in one way: empty output list, the text in the error argument, return
    // value 1.
    auto fail = [&](const QString& text) {
        args[1] = QVariantList{};
        args[2] = text;
        return QVariant(1);
    };
    const QString user = VariantArray::text(in, 1).trimmed();
    const QString password = VariantArray::text(in, 2);
    const int company = VariantArray::integer(in, 4, QStringLiteral("empresa"));
    const QString program = VariantArray::text(in, 5).trimmed();
    // the by-reference input travels back to the client: never with the password in it
    QVariantList echoed = in;
    // Done before the first return, so refused log-ins also answer without the password. The local
    // variable password still holds it for the check below.
    if (echoed.size() > 2)
        echoed[2] = QString();
    args[0] = echoed;
    if (user.isEmpty() || password.isEmpty())
        return fail(msg::loginMissingData());

    LoginThrottle* throttle = session.loginThrottle;
    const QString address = session.clientAddress;
    // The session may have no throttle; waits and log lines are then skipped, but the password is
    // checked all the same.
    if (throttle) {
        const int wait = throttle->begin(address, user);
        // A positive wait ends the attempt here, before any query or hash check.
        if (wait > 0) {
            throttle->log(QStringLiteral("appserver: log-in refused user=%1 address=%2 wait=%3s")
                              .arg(forLog(user), address)
                              .arg(wait));
            return fail(msg::loginTryLater(wait));
        }
    }
    // Shared by the unknown user and the wrong password, so both get the same text and the same
    // kind of log line.
    auto failed = [&] {
        if (throttle)
            throttle->log(QStringLiteral("appserver: log-in failed user=%1 address=%2 failures=%3")
                              .arg(forLog(user), address)
                              .arg(throttle->failures(address, user)));
        return fail(msg::loginFailed());
    };

    // The LEFT JOIN keeps a user who has no stored password; such a user goes on to the hash check
    // below rather than being taken for unknown.
    const SqlOutcome u =
        mustRun(db,
                QStringLiteral("SELECT u.cod_usua, u.tip_usua, c.pas_usua FROM gn_usuar u LEFT JOIN gn_clave "
                               "c ON c.cod_usua = u.cod_usua WHERE u.cod_usua = :usua"),
                {{QStringLiteral("usua"), user}});
    if (u.rows.isEmpty()) {
        // an unknown user costs the same check as a known one, so the answer's time tells nothing
        static const QString unknownUserHash = PasswordHash::hash(QStringLiteral("sin-usuario"));
        (void)PasswordHash::verify(unknownUserHash, password);
        // The check's result is discarded, so an unknown user is refused whatever password was
        // typed.
        return failed();
    }
    if (!PasswordHash::verify(VariantArray::text(u.rows.first(), 2), password))
        return failed();
    // Reported once the password is right, even if the program turns out to be blocked further
    // down.
    if (throttle)
        throttle->succeeded(address, user);
    session.passwordDigest = PasswordHash::sessionDigest(password);
    QString userType = VariantArray::text(u.rows.first(), 1).trimmed().toUpper();
    const bool typeKnown =
        userType == QLatin1String("A") || userType == QLatin1String("C") || userType == QLatin1String("D");

    // A type other than A, C or D gets its rights built as "C" and is then blocked just below, so
    // the session does not become authenticated.
    LoginAnswer a = loadRights(db, user, typeKnown ? userType : QStringLiteral("C"), company, program);
    if (!typeKnown) {
        a.blocked = true;
        a.blockMessage = msg::programNotGranted().arg(user, program);
    }

    QList<int> companies;
    for (const QString& c : a.codes)
        companies << c.toInt();
    session.userCode = user;
    session.userType = userType;
    session.companies = companies;
    // The company asked for is kept only if granted. With 1 and 3 granted, asking for 2 gives 1,
    // the lowest code because the query sorts; with none granted it is 0.
    session.currentCompany =
        companies.contains(company) ? company : (companies.isEmpty() ? 0 : companies.first());
    session.rights = a.rights;
    session.programCode = program;
    // A blocked program still fills the session fields, but this flag stays false.
    session.authenticated = !a.blocked;

    QVariantList out;
    // The client reads these 14 values by position, so their order and number must not change.
    // Codes and names are lists joined by line breaks, with matching lines.
    out << db.engineName() << db.databaseName() << db.serverName() << a.blockMessage << a.blocked << false
        << !a.codes.isEmpty() << a.codes.join(QLatin1Char('\n')) << a.names.join(QLatin1Char('\n'))
        << serverVersion() << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) << a.rights << 0
        << shortDateFormat();
    args[1] = out;
    args[2] = QString();
    return 0;
}

// Stores what the client says about itself, without checking it.
QVariant LoginMethods::Set_Appserver(Session& session, Database&, QVariantList& args) {
    session.protocol = VariantArray::text(args, 0);
    session.clientHost = VariantArray::text(args, 1);
    return {};
}

QVariant LoginMethods::AsignaEmpresa(Session& session, Database&, QVariantList& args) {
    const QVariantList in = VariantArray::toList(VariantArray::at(args, 0));
    // An absent company is refused as a bad argument before it is converted to a number.
    if (VariantArray::isEmpty(VariantArray::at(in, 0)))
        throw ServerError::method(msg::badArguments().arg(QStringLiteral("AsignaEmpresa")));
    const int company = VariantArray::integer(in, 0, QStringLiteral("empresa"));
    // The check comes before the assignment, so a refusal leaves the previous company in force.
    if (!session.mayUseCompany(company))
        throw ServerError(QString::fromLatin1(platform::protocol::code::kRights),
                          msg::companyNotGranted().arg(company));
    session.currentCompany = company;
    return {};
}

QVariant LoginMethods::ActualizarSalidas(Session&, Database&, QVariantList&) {
    return {};
}

namespace {
const Registration registerLogin([](ServerParts& parts) {
    // These two are open to any session because they are called before a log-in has succeeded; the
    // others use the registry's default access.
    parts.methods.add(QStringLiteral("ProgramLogin"), &LoginMethods::ProgramLogin, MethodAccess::AnySession);
    parts.methods.add(QStringLiteral("Set_Appserver"), &LoginMethods::Set_Appserver,
                      MethodAccess::AnySession);
    parts.methods.add(QStringLiteral("AsignaEmpresa"), &LoginMethods::AsignaEmpresa);
    parts.methods.add(QStringLiteral("ActualizarSalidas"), &LoginMethods::ActualizarSalidas);
});
} // namespace

} // namespace appserver
