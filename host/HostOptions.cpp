/*
 * Turns the command line and one environment variable into the values the shell needs for its
 * log-in and load. parse() fills the fields in one pass; needsDialog() and resolvedModulePath()
 * then only read them, so they are meaningful after parse() has returned true. Options left out
 * end up empty, except for the protocol and the client version, which have defaults.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>

// The first element of arguments is taken as the program name and skipped. On false the text in
// error is either a usage error or the help text, and helpRequested tells them apart. The value
// fields are assigned only after both checks have passed, so a failed parse leaves them as they
// were.
bool HostOptions::parse(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shell que carga el módulo de incapacidades (libptolvex.so)."));
    parser.addHelpOption();
    // The field's current value serves as the option's default, so without --protocol the
    // assignment below puts back "DCOM". The other value options declare no default and yield an
    // empty string when absent.
    const QCommandLineOption protocolOption(QStringLiteral("protocol"),
                                            QStringLiteral("Protocolo de conexión."), QStringLiteral("texto"),
                                            protocol);
    const QCommandLineOption value0Option(QStringLiteral("login-value0"),
                                          QStringLiteral("Valor 0 del inicio de sesión."),
                                          QStringLiteral("texto"));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("Servidor de aplicaciones (host[:puerto])."),
                                          QStringLiteral("host"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Código del usuario."),
                                        QStringLiteral("usuario"));
    const QCommandLineOption rightsOption(QStringLiteral("rights"), QStringLiteral("Cadena de permisos."),
                                          QStringLiteral("texto"));
    const QCommandLineOption conditionOption(QStringLiteral("condition"),
                                             QStringLiteral("Condición del shell."), QStringLiteral("texto"));
    const QCommandLineOption versionOption(QStringLiteral("client-version"),
                                           QStringLiteral("Versión y fecha del cliente (versión;fecha)."),
                                           QStringLiteral("texto"));
    const QCommandLineOption moduleOption(QStringLiteral("module"), QStringLiteral("Ruta de libptolvex.so."),
                                          QStringLiteral("ruta"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Guarda una captura PNG y termina."),
                                              QStringLiteral("archivo"));
    const QCommandLineOption noDialogOption(QStringLiteral("no-dialog"),
                                            QStringLiteral("No pide los datos de inicio de sesión."));
    parser.addOptions({protocolOption, value0Option, serverOption, userOption, rightsOption, conditionOption,
                       versionOption, moduleOption, screenshotOption, noDialogOption});
    // parse() reports problems through its result, whereas QCommandLineParser::process() would
    // print and end the application itself. That is also why --help has to be handled by hand
    // below. An unknown option next to --help ends here, as a usage error.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        helpRequested = true;
        error = parser.helpText();
        return false;
    }
    protocol = parser.value(protocolOption);
    loginValue0 = parser.value(value0Option);
    server = parser.value(serverOption);
    user = parser.value(userOption);
    rights = parser.value(rightsOption);
    condition = parser.value(conditionOption);
    // isSet() rather than a test for empty text: a version given explicitly as empty is kept. The
    // default is "14.0;" followed by today's date as year-month-day.
    clientVersion = parser.isSet(versionOption)
                        ? parser.value(versionOption)
                        : QStringLiteral("14.0;") + QDate::currentDate().toString(Qt::ISODate);
    modulePath = parser.value(moduleOption);
    screenshotPath = parser.value(screenshotOption);
    // A screenshot run implies no dialog, since it has to finish without anyone answering.
    noDialog = parser.isSet(noDialogOption) || !screenshotPath.isEmpty();
    // A variable that is set but empty also enters here: the password becomes empty and the
    // variable is still removed.
    if (qEnvironmentVariableIsSet("PTOLVEX_PASSWORD")) {
        password = qEnvironmentVariable("PTOLVEX_PASSWORD");
        qunsetenv("PTOLVEX_PASSWORD"); // not inherited by anything the shell starts
    }
    return true;
}

// Any one of the three missing values is enough to ask, but noDialog wins even when all are
// missing. The protocol, the rights and the other fields never cause the dialog.
bool HostOptions::needsDialog() const {
    return !noDialog && (user.isEmpty() || server.isEmpty() || password.isEmpty());
}

// ModuleLibrary::open() accepts only absolute paths, so a relative one is resolved against the
// current directory: "build/libptolvex.so" given in /opt/app becomes /opt/app/build/libptolvex.so.
// The default needs an existing QCoreApplication, which knows the executable's folder.
QString HostOptions::resolvedModulePath() const {
    if (!modulePath.isEmpty())
        return QDir(modulePath).absolutePath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libptolvex.so");
}
