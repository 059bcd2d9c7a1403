/*
 * Manages the session with an application server and forwards dataset reads and updates to the
 * transport. Connecting runs from SetConnected to connectNow, which parses the computer name,
 * derives the security settings from the ini file and the environment, and then calls the
 * transport. The stored name and identity take effect only at that moment, which is why their
 * setters drop an open session before storing a change.
 */
#include "core/AppServerConnection.h"

#include "core/ClientMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/SuiteFolder.h"

#include <QSettings>

AppServerConnection::AppServerConnection(QObject* owner) : QObject(owner) {}

AppServerConnection::~AppServerConnection() {
    // An exception leaving a destructor would end the program. The transport is called directly
    // because a virtual call made here no longer reaches a derived override of SetConnected.
    try {
        remote_.disconnect();
    } catch (...) {
        // A server already gone is nothing to report while the window closes.
    }
}

void AppServerConnection::setComputerName(const QString& value) {
    if (value == computerName_)
        return;
    // The disconnect comes before the assignment, so if it throws the old name is kept along with
    // the old session state.
    if (!loading_)
        setConnected(false);
    computerName_ = value;
}

void AppServerConnection::setServerGUID(const QString& value) {
    if (value == serverGuid_)
        return;
    if (!loading_)
        setConnected(false);
    serverGuid_ = value;
}

void AppServerConnection::setServerName(const QString& value) {
    if (value == serverName_)
        return;
    if (!loading_)
        setConnected(false);
    serverName_ = value;
}

bool AppServerConnection::Connected() const {
    return remote_.isConnected();
}

void AppServerConnection::SetConnected(bool value) {
    if (value == Connected())
        return;
    if (!value) {
        remote_.disconnect();
        return;
    }
    connectNow();
}

void AppServerConnection::connectNow() {
    const Endpoint endpoint = endpointOf(computerName_);
    // A name that cannot be parsed is refused before the transport is touched.
    if (!endpoint.ok)
        throw platform::EOleError(QString::fromUtf8(ClientText::EquipoNoValido).arg(computerName_));
    // Must precede connectTo, so that the session is opened under the security settings read for
    // this attempt.
    remote_.setSecurity(securityOf(endpoint));
    remote_.connectTo(endpoint.host, endpoint.port, serverName_, serverGuid_);
}

namespace {
bool isYes(const QString& text) {
    // Absent settings arrive as empty text and count as no. Case and outer blanks do not matter,
    // so " si " is a yes, but the accented "sí" is not in the list.
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("S") || t == QLatin1String("SI") || t == QLatin1String("1") ||
           t == QLatin1String("TRUE");
}
} // namespace

platform::RemoteSecurity AppServerConnection::securityOf(const Endpoint& endpoint) {
    QSettings settings(platform::SuiteFolder::versionFolder() + QStringLiteral("/ptolvex.ini"),
                       QSettings::IniFormat);
    platform::RemoteSecurity security;
    security.tls = endpoint.tls || isYes(settings.value(QStringLiteral("Servidor/TLS")).toString()) ||
                   isYes(qEnvironmentVariable("PTOLVEX_TLS"));
    security.caFile = qEnvironmentVariable("PTOLVEX_CA_FILE");
    // For the authority file the environment wins; the ini entry is read only when the variable is
    // empty.
    if (security.caFile.isEmpty())
        security.caFile = settings.value(QStringLiteral("Servidor/CertificadoCA")).toString().trimmed();
    security.allowPlainRemote =
        isYes(settings.value(QStringLiteral("Servidor/PermitirSinCifrar")).toString()) ||
        isYes(qEnvironmentVariable("PTOLVEX_ALLOW_PLAIN"));
    return security;
}

int AppServerConnection::defaultPort() {
    QSettings settings(platform::SuiteFolder::versionFolder() + QStringLiteral("/ptolvex.ini"),
                       QSettings::IniFormat);
    bool ok = false;
    const int port = settings.value(QStringLiteral("Servidor/Puerto")).toString().trimmed().toInt(&ok);
    // A missing, non-numeric or out-of-range setting falls back silently, unlike a bad port inside
    // a computer name, which makes the whole name invalid.
    return ok && port > 0 && port < 65536 ? port : kDefaultPort;
}

AppServerConnection::Endpoint AppServerConnection::endpointOf(const QString& computerName) {
    QString name = computerName.trimmed();
    bool tls = false;
    if (name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        tls = true;
        name = name.mid(8);
    } else if (name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        name = name.mid(7);
    }
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    Endpoint endpoint = parseHostPort(name);
    // Set after parsing because parseHostPort returns a fresh Endpoint whose tls is false.
    endpoint.tls = tls;
    return endpoint;
}

AppServerConnection::Endpoint AppServerConnection::parseHostPort(const QString& name) {
    if (name.isEmpty())
        return {true, QStringLiteral("127.0.0.1"), defaultPort()};

    QString host = name;
    QString portText;
    bool hasPort = false;
    if (name.startsWith(QLatin1Char('['))) { // "[::1]" or "[::1]:8450"
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {};
        // For "[::1]:8450" the closing bracket is at index 4, so the host is the 3 characters
        // "::1" and the rest is ":8450".
        host = name.mid(1, close - 1);
        const QString rest = name.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return {};
            portText = rest.mid(1);
            hasPort = true;
        }
    } else if (name.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        host = name.left(colon).trimmed();
        portText = name.mid(colon + 1).trimmed();
        hasPort = true;
    } else if (name.contains(QLatin1Char(':'))) {
        return {}; // a bare IPv6 address must be bracketed to carry a port
    }
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return {};
    if (!hasPort)
        return {true, host, defaultPort()};
    // A colon with nothing after it, as in "srv01:", fails here and does not fall back to the
    // default port.
    bool ok = false;
    const int port = portText.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return {};
    return {true, host, port};
}

platform::DataPacket AppServerConnection::getRecords(const QString& providerName, const QString& commandText,
                                                     const platform::ParamList& params) {
    return remote_.getRecords(providerName, commandText, params);
}

platform::ApplyResult AppServerConnection::applyUpdates(const QString& providerName,
                                                        const QString& commandText,
                                                        const platform::Delta& delta, int maxErrors) {
    return remote_.applyUpdates(providerName, commandText, delta, maxErrors);
}
