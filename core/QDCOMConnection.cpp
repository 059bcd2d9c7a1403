#include "core/QDCOMConnection.h"

#include "core/AppServerClassRegistry.h"
#include "core/ClientMessages.h"
#include "platform/data/Exceptions.h"

#include <exception>
#include <optional>

namespace {

// A braced GUID text ("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"), or nullopt when it is not one.
std::optional<QUuid> parseBracedGuid(const QString& text) {
    if (text.size() != 38 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
        return std::nullopt;
    return id;
}

} // namespace

QDCOMConnection::QDCOMConnection(QObject* owner) : AppServerConnection(owner) {}

QString QDCOMConnection::ServerGUIDNet() const {
    if (serverGuidNet_.data1 == 0 && serverGuidNet_.data2 == 0 && serverGuidNet_.data3 == 0)
        return {};
    return serverGuidNet_.toString(QUuid::WithBraces).toUpper();
}

void QDCOMConnection::setServerGUIDNet(const QString& value) {
    if (!isLoading())
        setConnected(false);
    if (value.isEmpty()) {
        serverGuidNet_ = QUuid();
        return;
    }
    const std::optional<QUuid> id = parseBracedGuid(value);
    if (!id)
        throw platform::EConvertError(QString::fromUtf8(ClientText::GuidNoValido).arg(value));
    serverGuidNet_ = *id;
    if (const std::optional<QString> programId = AppServerClassRegistry::programIdOf(*id))
        serverNameNet_ = *programId;
}

void QDCOMConnection::setServerNameNet(const QString& value) {
    if (value == serverNameNet_)
        return;
    if (!isLoading()) {
        setConnected(false);
        serverGuidNet_ = AppServerClassRegistry::classIdOf(value).value_or(QUuid());
    }
    serverNameNet_ = value;
}

QString QDCOMConnection::connectionFailureMessage(const QString& componentName, const QString& computerName,
                                                  const QString& serverName, const QString& caughtMessage) {
    const QString cr = QStringLiteral("\r");
    QString text = QString::fromUtf8(ClientText::ConexionPrefijo) + componentName +
                   QString::fromUtf8(ClientText::ConexionFallida) + cr + cr;
    if (computerName.trimmed().isEmpty())
        text += QString::fromUtf8(ClientText::ConexionEquipoLocal);
    else
        text += QString::fromUtf8(ClientText::ConexionEquipo) + computerName;
    text += cr + QString::fromUtf8(ClientText::ConexionServidor) + serverName;
    text += cr + cr + QString::fromUtf8(ClientText::ConexionMensaje) + cr + caughtMessage;
    return text;
}

void QDCOMConnection::SetConnected(bool value) {
    QString caught;
    try {
        AppServerConnection::SetConnected(value);
        return;
    } catch (const platform::Exception& e) {
        caught = e.message();
    } catch (const std::exception& e) {
        caught = QString::fromUtf8(e.what());
    } catch (...) {
        caught = QString::fromUtf8(ClientText::ErrorDesconocido);
    }
    throw platform::Exception(connectionFailureMessage(Name(), ComputerName(), ServerName(), caught));
}
