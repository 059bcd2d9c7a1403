/*
 * Keeps a second server identity next to the inherited connection and rewords failures for the
 * user. Outside loading, the two identity setters disconnect before they store a new value, and
 * they consult the class registry to keep identifier and name together. Connect and disconnect
 * failures are rebuilt by connectionFailureMessage, while reads and applies pass their database
 * errors through databaseFailureText. Those database errors still carry the technical detail, so a
 * caller such as the client dataset can hand it on.
 */
#include "core/QDCOMConnection.h"

#include "core/AppServerClassRegistry.h"
#include "core/ClientMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"

#include <exception>
#include <optional>

namespace {

// A braced GUID text ("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"), or nullopt when it is not one.
std::optional<QUuid> parseBracedGuid(const QString& text) {
    // The 38 characters are 32 hexadecimal digits, four hyphens and two braces. The braces are
    // tested here because QUuid::fromString also takes text without them.
    if (text.size() != 38 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString answers a malformed text with the null identifier, so a null result is accepted
    // just for the text that really spells it.
    if (id.isNull() && text != QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
        return std::nullopt;
    return id;
}

} // namespace

QDCOMConnection::QDCOMConnection(QObject* owner) : AppServerConnection(owner) {}

QString QDCOMConnection::ServerGUIDNet() const {
    // The last eight bytes are not looked at: {00000000-0000-0000-0000-000000000001} also reads
    // back as empty.
    if (serverGuidNet_.data1 == 0 && serverGuidNet_.data2 == 0 && serverGuidNet_.data3 == 0)
        return {};
    return serverGuidNet_.toString(QUuid::WithBraces).toUpper();
}

void QDCOMConnection::setServerGUIDNet(const QString& value) {
    // The disconnect comes before the text is checked, so a malformed value raises its error after
    // the disconnect, with the stored identity unchanged.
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
    // The name is stored directly: setServerNameNet would look up the identifier again and could
    // replace the one just set. An unregistered identifier leaves the old name in place.
    if (const std::optional<QString> programId = AppServerClassRegistry::programIdOf(*id))
        serverNameNet_ = *programId;
}

void QDCOMConnection::setServerNameNet(const QString& value) {
    if (value == serverNameNet_)
        return;
    // While loading, the identifier is left alone, so one that was set before the name survives.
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
    // Thrown outside the handlers so that the three kinds of failure share one text; the caught
    // exception's type and detail are not passed on.
    throw platform::Exception(connectionFailureMessage(Name(), ComputerName(), ServerName(), caught));
}

QString QDCOMConnection::databaseFailureText(const QString& message, const QString& detail) {
    const QString databaseCode = QString::fromLatin1(platform::protocol::code::kDatabase) + QLatin1Char(':');
    if (!detail.startsWith(databaseCode))
        return message;
    const QString t = detail.mid(databaseCode.size()).toLower();
    const auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // The first matching group wins, so the order counts. A detail that reads "UNIQUE constraint
    // failed" after the code contains "unique" once lowered and gives RazonDuplicado; "database is
    // locked" passes the earlier groups and gives RazonOcupada. With no match the general reason
    // stays.
    const char* reason = ClientText::RazonGeneral;
    if (has({"unique", "duplicate"}))
        reason = ClientText::RazonDuplicado;
    else if (has({"not null", "null value"}))
        reason = ClientText::RazonObligatorio;
    else if (has({"foreign key"}))
        reason = ClientText::RazonRelacion;
    else if (has({"not authorized", "permission denied", "row-level security", "row level security"}))
        reason = ClientText::RazonPermiso;
    else if (has({"read-only", "readonly", "read only"}))
        reason = ClientText::RazonLectura;
    else if (has({"locked", "busy", "could not serialize", "deadlock"}))
        reason = ClientText::RazonOcupada;
    else if (has({"timeout", "canceling statement", "interrupted"}))
        reason = ClientText::RazonTiempo;
    else if (has({"no such table", "no such column", "does not exist"}))
        reason = ClientText::RazonEsquema;
    else if (has({"syntax error"}))
        reason = ClientText::RazonSentencia;
    else if (has({"check constraint", "violates check", "invalid input", "datatype mismatch"}))
        reason = ClientText::RazonValor;
    return QString::fromUtf8(ClientText::BaseDatosRechazo) + QString::fromUtf8(reason);
}

platform::DataPacket QDCOMConnection::getRecords(const QString& providerName, const QString& commandText,
                                                 const platform::ParamList& params) {
    try {
        return AppServerConnection::getRecords(providerName, commandText, params);
    } catch (const platform::EDatabaseError& e) {
        // Exceptions of other types pass through as they come. The detail is handed on unchanged,
        // since its leading code is what databaseFailureText goes by.
        throw platform::EDatabaseError(databaseFailureText(e.message(), e.detail()), e.detail());
    }
}

platform::ApplyResult QDCOMConnection::applyUpdates(const QString& providerName, const QString& commandText,
                                                    const platform::Delta& delta, int maxErrors) {
    try {
        return AppServerConnection::applyUpdates(providerName, commandText, delta, maxErrors);
    } catch (const platform::EDatabaseError& e) {
        throw platform::EDatabaseError(databaseFailureText(e.message(), e.detail()), e.detail());
    }
}
