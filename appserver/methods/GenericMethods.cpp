/*
 * Answers small queries about the server, either directly by method name or through a dispatcher
 * that takes the function's name as data. The dispatcher unpacks the name and inputs from its
 * first argument, calls the same handlers that are registered directly, and puts an error text and
 * the result in its second argument. The handlers use neither the session nor their arguments.
 */
#include "appserver/methods/GenericMethods.h"

#include "appserver/Database.h"
#include "appserver/Registration.h"
#include "appserver/methods/MethodMessages.h"
#include "appserver/methods/VariantArray.h"

#include <QDateTime>

namespace appserver {

QVariant GenericMethods::BuscarFechaServidor(Session&, Database&, QVariantList&) {
    QDateTime now = QDateTime::currentDateTime();
    // Rebuilding the time from its parts drops the milliseconds: 10:15:30.987 becomes
    // 10:15:30.000.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QVariant GenericMethods::DriverDB(Session&, Database& db, QVariantList&) {
    return db.engineName();
}

QVariant GenericMethods::Generic(Session& session, Database& db, QVariantList& args) {
    // Both slots must exist before args[0] is read and args[1] is written.
    while (args.size() < 2)
        args.append(QVariant());
    QVariantList in = VariantArray::toList(args[0]);
    const QString name = VariantArray::text(in, 0).trimmed();
    // Element 0 is the function's name, so the inputs start at 1; a named variable is needed
    // because handlers take a non-const reference.
    QVariantList inputs = in.mid(1);
    using Fn = QVariant (*)(Session&, Database&, QVariantList&);
    Fn fn = nullptr;
    // A new remote function needs its own branch here; registering it below does not make it known
    // to Generic.
    if (name.compare(QLatin1String("BuscarFechaServidor"), Qt::CaseInsensitive) == 0)
        fn = &BuscarFechaServidor;
    else if (name.compare(QLatin1String("DriverDB"), Qt::CaseInsensitive) == 0)
        fn = &DriverDB;
    if (!fn) {
        // Failure is told by the return value 1, with the error text as the only output.
        args[1] = QVariantList{msg::remoteFunctionUnknown().arg(name)};
        return 1;
    }
    // The empty error text keeps position 0, so the result is at position 1, as in ["", "PG"].
    args[1] = QVariantList{QString(), fn(session, db, inputs)};
    return 0;
}

namespace {
const Registration registerGeneric([](ServerParts& parts) {
    parts.methods.add(QStringLiteral("Generic"), &GenericMethods::Generic);
    parts.methods.add(QStringLiteral("BuscarFechaServidor"), &GenericMethods::BuscarFechaServidor);
    parts.methods.add(QStringLiteral("DriverDB"), &GenericMethods::DriverDB);
});
} // namespace

} // namespace appserver
