/*
 * Gives the server's late-bound methods typed C++ signatures. Each wrapper with arguments packs
 * them into a variant list in the order the server expects, calls by method name through the
 * transport, and copies the by-reference arguments back from the same positions. Methods that
 * answer with a status code pass it through integerResult. Adding or moving an argument means
 * changing both the packing and the indexes read back.
 */
#include "core/AppServerObject.h"

#include "core/ClientMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/RemoteServer.h"

namespace {

// The by-reference argument i as the server sent it back (unassigned when the server sent fewer).
QVariant returned(const QVariantList& args, qsizetype i) {
    return i < args.size() ? args.at(i) : QVariant();
}

// Other types are not converted: a missing or non-list answer gives an empty list, which replaces
// the content the caller passed in.
QVariantList asList(const QVariant& value) {
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList{};
}

} // namespace

QVariant AppServerObject::call(const QString& method, QVariantList& args) {
    return remote_->callMethod(method, args);
}

QVariant AppServerObject::call(const QString& method) {
    QVariantList none;
    return remote_->callMethod(method, none);
}

void AppServerObject::put(const QString& property, const QVariant& value) {
    remote_->putProperty(property, value);
}

int AppServerObject::integerResult(const QString& method, const QVariant& result) const {
    // An answer that is not a number must not read as 0, which callers take for success.
    bool ok = false;
    // An empty answer fails the conversion and raises the error, while numeric text such as "12"
    // is accepted.
    const int value = result.toInt(&ok);
    if (!ok)
        throw platform::EOleError(QString::fromUtf8(ClientText::RespuestaNoValida).arg(method));
    return value;
}

int AppServerObject::ProgramLogin(QVariantList& in, QVariantList& out, QString& error) {
    // The list holds copies, so if the call throws, the caller's in, out and error keep their
    // values.
    QVariantList args{QVariant(in), QVariant(out), QVariant(error)};
    const QVariant result = call(QStringLiteral("ProgramLogin"), args);
    in = asList(returned(args, 0));
    out = asList(returned(args, 1));
    error = returned(args, 2).toString();
    // Checked last, so the lists and the error text have already been handed back when an invalid
    // answer raises the exception.
    return integerResult(QStringLiteral("ProgramLogin"), result);
}

void AppServerObject::Set_Appserver(QString& protocol, QString& host) {
    QVariantList args{QVariant(protocol), QVariant(host)};
    call(QStringLiteral("Set_Appserver"), args);
    protocol = returned(args, 0).toString();
    host = returned(args, 1).toString();
}

void AppServerObject::AsignaEmpresa(QVariantList& company) {
    // The company list is wrapped so that it travels as one argument; a list of three values is
    // sent as one list, not as three arguments.
    QVariantList args{QVariant(company)};
    call(QStringLiteral("AsignaEmpresa"), args);
    company = asList(returned(args, 0));
}

void AppServerObject::ActualizarSalidas(QString& programCode) {
    QVariantList args{QVariant(programCode)};
    call(QStringLiteral("ActualizarSalidas"), args);
    programCode = returned(args, 0).toString();
}

QVariant AppServerObject::BuscarFechaServidor() {
    return call(QStringLiteral("BuscarFechaServidor"));
}

int AppServerObject::EjecutarSQL(QVariantList& in, QVariantList& out, QString& error) {
    QVariantList args{QVariant(in), QVariant(out), QVariant(error)};
    const QVariant result = call(QStringLiteral("EjecutarSQL"), args);
    in = asList(returned(args, 0));
    out = asList(returned(args, 1));
    error = returned(args, 2).toString();
    return integerResult(QStringLiteral("EjecutarSQL"), result);
}

int AppServerObject::EjecutarSQL(QVariantList& in, QVariantList& out, QString& error,
                                 const QVariantList& audit) {
    // Uses the same method name as the shorter form, with the audit list as a fourth argument.
    // That list is input only and is not read back.
    QVariantList args{QVariant(in), QVariant(out), QVariant(error), QVariant(audit)};
    const QVariant result = call(QStringLiteral("EjecutarSQL"), args);
    in = asList(returned(args, 0));
    out = asList(returned(args, 1));
    error = returned(args, 2).toString();
    return integerResult(QStringLiteral("EjecutarSQL"), result);
}

QVariant AppServerObject::GenerarRMT(QVariantList& args) {
    // The whole of args becomes the single wire argument, so its returned content is found at
    // index 0, however many values it holds.
    QVariantList wire{QVariant(args)};
    const QVariant result = call(QStringLiteral("GenerarRMT"), wire);
    args = asList(returned(wire, 0));
    return result;
}

int AppServerObject::Generic(QVariantList& in, QVariant& out) {
    // out is already a variant and goes in unwrapped; it comes back with whatever type the server
    // gave it, not forced into a list as in ProgramLogin.
    QVariantList args{QVariant(in), out};
    const QVariant result = call(QStringLiteral("Generic"), args);
    in = asList(returned(args, 0));
    out = returned(args, 1);
    return integerResult(QStringLiteral("Generic"), result);
}

bool AppServerObject::CalculoBase(QVariantList& in, QVariantList& out) {
    QVariantList args{QVariant(in), QVariant(out)};
    const QVariant result = call(QStringLiteral("CalculoBase"), args);
    in = asList(returned(args, 0));
    out = asList(returned(args, 1));
    // No check for a valid answer is made here as integerResult does: an empty result reads as
    // false.
    return result.toBool();
}

bool AppServerObject::CalculoValor(QVariantList& in, QVariantList& out) {
    QVariantList args{QVariant(in), QVariant(out)};
    const QVariant result = call(QStringLiteral("CalculoValor"), args);
    in = asList(returned(args, 0));
    out = asList(returned(args, 1));
    return result.toBool();
}

void AppServerObject::BuscarPathProgramaArreglo(QVariant& programs, const QString& text, QString& path,
                                                QString& name, QVariant& out) {
    // text takes position 1 and is input only, so the copying back goes from index 0 to index 2.
    QVariantList args{programs, QVariant(text), QVariant(path), QVariant(name), out};
    call(QStringLiteral("BuscarPathProgramaArreglo"), args);
    programs = returned(args, 0);
    path = returned(args, 2).toString();
    name = returned(args, 3).toString();
    out = returned(args, 4);
}

QVariant AppServerObject::DriverDB() {
    return call(QStringLiteral("DriverDB"));
}
