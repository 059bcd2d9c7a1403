/*
 * Answers the stored path of a list of programs to a caller who proves to be the session's own
 * user. The credentials are checked first, then the quoted codes are looked up one after another,
 * and the joined lines go back through the fifth argument. Refused credentials and failed
 * statements leave as a ServerError, before that argument is filled.
 */
#include "appserver/methods/ProgramPathMethods.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/PasswordHash.h"
#include "appserver/methods/VariantArray.h"

#include <QRegularExpression>

namespace appserver {

QVariant ProgramPathMethods::BuscarPathProgramaArreglo(Session& session, Database& db, QVariantList& args) {
    // Padding makes the fixed positions 0 and 4 valid to index when the client sends fewer
    // arguments.
    while (args.size() < 5)
        args.append(QVariant());
    const QString rights = QString::fromLatin1(platform::protocol::code::kRights);
    const QString database = QString::fromLatin1(platform::protocol::code::kDatabase);

    // the credentials name a user and password: both must be the session's own
    const QStringList cred = VariantArray::text(args, 1).split(QLatin1Char(' '));
    // value() gives an empty string for a missing word, so a short credentials text does not read
    // out of range.
    const QString user = cred.value(0).trimmed();
    const QString password = cred.value(1);
    if (user.compare(session.userCode, Qt::CaseInsensitive) != 0)
        throw ServerError(rights, msg::badCredentials());
    // the log-in verified this password already: compare with its digest, no second Argon2 run
    if (!PasswordHash::digestMatches(session.passwordDigest, password))
        throw ServerError(rights, msg::badCredentials());

    // Captures what stands between two quotes: "AB","CD" gives AB and then CD, and the comma
    // between them is ignored.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    const QString list = VariantArray::text(VariantArray::toList(args[0]), 0);
    QStringList lines;
    auto it = quoted.globalMatch(list);
    while (it.hasNext()) {
        const QString code = it.next().captured(1).trimmed();
        const SqlOutcome r =
            db.exec(QStringLiteral("SELECT rut_prog FROM gn_progr WHERE UPPER(cod_prog) = UPPER(:prog)"),
                    QVariantMap{{QStringLiteral("prog"), code}});
        if (!r.ok)
            throw ServerError(database, msg::statementFailed(), r.error);
        // A program without a row still adds an empty line, so line n of the answer belongs to the
        // nth quoted code.
        lines << (r.rows.isEmpty() ? QString() : VariantArray::text(r.rows.first(), 0).trimmed());
    }
    args[4] = QVariantList{lines.join(QLatin1Char('\n'))};
    // The method's own result is an invalid QVariant; the answer travels in args[4].
    return {};
}

namespace {
const Registration registerProgramPath([](ServerParts& parts) {
    parts.methods.add(QStringLiteral("BuscarPathProgramaArreglo"),
                      &ProgramPathMethods::BuscarPathProgramaArreglo);
});
} // namespace

} // namespace appserver
