/*
 * Runs the server as a command-line program, from its options to an orderly stop. Options are
 * checked first, and a bad one ends the program before a database is opened; setting a password is
 * a separate job that ends there too. Then the server object is built and adjusted, the schema and
 * demo data are created if asked for, and only after that does it start listening. The main thread
 * then sleeps until a stop signal arrives. Failures detected here go to stderr and give exit code
 * 1, a normal stop gives 0.
 */
#include "appserver/ServerMain.h"

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/admin/LogFile.h"
#include "appserver/admin/PasswordAdmin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// Answers the exit code, so that a caller can report and leave in one statement: return
// fail(text).
int fail(const QString& text) {
    std::fprintf(stderr, "ptolvex-appserver: %s\n", text.toUtf8().constData());
    return 1;
}

} // namespace

namespace appserver {

int runServerMain(int argc, char** argv, const std::function<void(AppServer&)>& adjust) {
    // block the stop signals before any thread starts, so that only sigwait() below receives them
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ptolvex-appserver"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicaciones del módulo de incapacidades"));
    parser.addHelpOption();
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("Base de datos: sqlite:RUTA o postgresql://usuario@host:puerto/base"),
        QStringLiteral("db"));
    // The default address is the loopback one, so a server started without this option is
    // reachable only from its own machine.
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Dirección y puerto, por ejemplo 127.0.0.1:8211 (puerto 0: uno libre)"),
        QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8211"));
    const QCommandLineOption createOption(QStringLiteral("create-schema"),
                                          QStringLiteral("Crea el esquema cuando la base está vacía"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo-fill"),
        QStringLiteral("Llena la base con los datos de demostración (tras crear el esquema)"));
    const QCommandLineOption scaleOption(
        QStringLiteral("demo-scale"),
        QStringLiteral("Escala de la demostración, por ejemplo employees=200,incapacities=5000"),
        QStringLiteral("opciones"));
    const QCommandLineOption identityOption(
        QStringLiteral("identity"),
        QStringLiteral("Identidad servida PROGRAMA=GUID (se puede repetir; por omisión las dos del módulo)"),
        QStringLiteral("programa=guid"));
    const QCommandLineOption threadsOption(QStringLiteral("threads"), QStringLiteral("Hilos de trabajo"),
                                           QStringLiteral("n"), QStringLiteral("48"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("No registra las solicitudes"));
#ifdef PTOLVEX_TEST_SEAMS
    const QCommandLineOption stallOption(
        QStringLiteral("test-stall-apply"),
        QStringLiteral("Solo para pruebas: detiene cada aplicación tras N registros"), QStringLiteral("n"));
#endif
    const QCommandLineOption tlsCertOption(
        QStringLiteral("tls-cert"), QStringLiteral("Certificado TLS del servidor (PEM, con la cadena)"),
        QStringLiteral("archivo"));
    const QCommandLineOption tlsKeyOption(QStringLiteral("tls-key"),
                                          QStringLiteral("Llave privada del certificado TLS (PEM)"),
                                          QStringLiteral("archivo"));
    const QCommandLineOption plainOption(
        QStringLiteral("allow-plain"),
        QStringLiteral("Permite escuchar sin TLS fuera de 127.0.0.1 (las contraseñas viajan sin cifrar)"));
    const QCommandLineOption perAddressOption(
        QStringLiteral("max-connections-per-address"),
        QStringLiteral("Conexiones abiertas a la vez desde una misma dirección"), QStringLiteral("n"));
    parser.addOptions({dbOption, listenOption, createOption, demoOption, scaleOption, identityOption,
                       threadsOption, quietOption, tlsCertOption, tlsKeyOption, plainOption,
                       perAddressOption});
#ifdef PTOLVEX_TEST_SEAMS
    parser.addOption(stallOption);
#endif
    // administration: passwords and the log file
    const QCommandLineOption setPasswordOption(
        QStringLiteral("set-password"),
        QStringLiteral(
            "Pone la contraseña del usuario (leída del terminal sin eco o de la entrada estándar) y termina"),
        QStringLiteral("usuario"));
    const QCommandLineOption logFileOption(
        QStringLiteral("log-file"),
        QStringLiteral("Agrega el registro del servidor a este archivo (creado con permisos 0640)"),
        QStringLiteral("ruta"));
    parser.addOptions({setPasswordOption, logFileOption});
    // Ends the process itself for --help and for an unknown option, so the code below sees only
    // options that were defined above.
    parser.process(app);

    if (!parser.isSet(dbOption))
        return fail(QStringLiteral("falta --db"));
    const auto config = appserver::DatabaseConfig::parse(parser.value(dbOption));
    if (!config.ok)
        return fail(config.error);
    // Only a warning: the server goes on with the password given. Command lines can be read by
    // other users of the machine, while a file of mode 0600 cannot.
    if (!QUrl(parser.value(dbOption)).password().isEmpty())
        std::fprintf(stderr,
                     "ptolvex-appserver: aviso: la contraseña escrita en --db la ve cualquiera con ps; "
                     "póngala en un archivo PGPASSFILE (modo 0600) o en PGPASSWORD\n");
    // Placed before the log file and the server are set up, so this job neither creates a log nor
    // opens a port. Its result is the exit code.
    if (parser.isSet(setPasswordOption))
        return appserver::PasswordAdmin::runSetPassword(config.value, parser.values(setPasswordOption));
    std::function<void(const QString&)> logFile;
    if (parser.isSet(logFileOption)) {
        QString logError;
        // An empty function means the file could not be opened; the program ends then, rather than
        // run without the log it was asked for.
        logFile = appserver::LogFile::open(parser.value(logFileOption), &logError);
        if (!logFile)
            return fail(logError);
    }

    appserver::AppServerOptions options;
    options.database = config.value;
    const QString listen = parser.value(listenOption);
    const int colon = int(listen.lastIndexOf(QLatin1Char(':')));
    bool portOk = false;
    options.host = colon > 0 ? listen.left(colon) : listen;
    options.port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
    // Refuses a text without a colon, one with nothing before it (":8211"), and a port that is not
    // a number from 0 to 65535. Port 0 passes, as it asks for a free one.
    if (colon <= 0 || !portOk || options.port < 0 || options.port > 65535)
        return fail(QStringLiteral("--listen inválido: ") + listen);
    options.threads = parser.value(threadsOption).toInt();
    if (parser.isSet(identityOption)) {
        // Identities given on the command line replace the default ones, they do not add to them.
        options.identities.clear();
        for (const QString& identity : parser.values(identityOption)) {
            // Splits at the first equals sign, so any later one stays in the second part; a text
            // without one, or with no program before it, is refused.
            const int eq = int(identity.indexOf(QLatin1Char('=')));
            if (eq <= 0)
                return fail(QStringLiteral("--identity inválido: ") + identity);
            options.identities.push_back({identity.left(eq), identity.mid(eq + 1)});
        }
    }
    // Assigned only when a file was opened, so that otherwise the default log of the options stays
    // in force.
    if (logFile)
        options.log = logFile;
    // A function that does nothing, not an empty one, so it can still be called. It is assigned
    // after the log file and therefore replaces it when both options are given.
    if (parser.isSet(quietOption))
        options.log = [](const QString&) {};
#ifdef PTOLVEX_TEST_SEAMS
    if (parser.isSet(stallOption))
        options.stallApplyAfterRecords = parser.value(stallOption).toInt();
#endif
    options.tlsCertificateFile = parser.value(tlsCertOption);
    options.tlsKeyFile = parser.value(tlsKeyOption);
    options.allowPlain = parser.isSet(plainOption);
    // Without the option the default limit stays. Zero is refused along with text that is not a
    // number, since it would leave no connection to any client.
    if (parser.isSet(perAddressOption)) {
        bool ok = false;
        options.maxConnectionsPerAddress = parser.value(perAddressOption).toInt(&ok);
        if (!ok || options.maxConnectionsPerAddress < 1)
            return fail(QStringLiteral("--max-connections-per-address inválido: ") +
                        parser.value(perAddressOption));
    }

    // Built before the database is set up because the demo filler is obtained from the server
    // object.
    appserver::AppServer server(options);
    // The caller's changes come before the setup and before start(), so a demo filler or method
    // they add is in place when it is needed.
    if (adjust)
        adjust(server);
    {
        // The block keeps the setup's database handle local, so it is out of scope before the
        // server starts.
        QString error;
        auto db = appserver::Database::open(options.database, QStringLiteral("appserver-setup"), &error);
        if (!db)
            return fail(QStringLiteral("no se pudo abrir la base de datos %1: %2")
                            .arg(options.database.describe(), error));
        // Read once, before the schema is created. With tables already present, --create-schema
        // does nothing and is no error, so it can stay in a command that is run at each start.
        const bool empty = db->tableNames().isEmpty();
        if (parser.isSet(createOption) && empty) {
            const appserver::SqlOutcome created = db->createSchema();
            if (!created.ok)
                return fail(QStringLiteral("no se pudo crear el esquema: ") + created.error);
            // Notices go to stderr, which leaves stdout to the "listening on" line that a calling
            // program may wait for.
            std::fprintf(stderr, "ptolvex-appserver: esquema creado; %s\n",
                         appserver::PasswordAdmin::firstUserHint().toUtf8().constData());
        }
        if (parser.isSet(demoOption)) {
            if (!server.demoFiller())
                return fail(QStringLiteral("este servidor no trae el generador de datos de demostración"));
            QVariantMap scale;
            for (const QString& pair :
                 parser.value(scaleOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // "employees=200,incapacities=5000" gives two entries, employees with "200" and
                // incapacities with "5000". The values stay text for the filler to convert; a
                // piece without a name or an equals sign is skipped.
                const int eq = int(pair.indexOf(QLatin1Char('=')));
                if (eq > 0)
                    scale.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
            }
            if (!server.demoFiller()(*db, scale, &error))
                return fail(QStringLiteral("no se pudieron crear los datos de demostración: ") + error);
            std::fprintf(stderr, "ptolvex-appserver: datos de demostración creados\n");
        }
    }

    QString error;
    if (!server.start(&error))
        return fail(error);
    // Prints the port the server reports, not the one in the options: with port 0 the real number
    // is known only after start().
    std::fprintf(stdout, "listening on %s:%d\n", options.host.toUtf8().constData(), server.port());
    // When stdout is a pipe the line would stay in the buffer, and the program sleeps from here
    // on, so a reader waiting for it would wait until the stop.
    std::fflush(stdout);

    int received = 0;
    // A stop signal that came during start-up was blocked and is still pending, so sigwait() takes
    // it at once and the server stops in the normal way.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}

} // namespace appserver
