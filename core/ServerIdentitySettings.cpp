/*
 * Reads the server identities from an ini file and falls back to built-in values. current() runs
 * read() once and keeps the result, so a later edit of the file shows only through a direct
 * read().
 */
#include "core/ServerIdentitySettings.h"

#include "platform/sys/SuiteFolder.h"

#include <QSettings>

namespace {

// Trimming comes before the test, so a key holding only blanks takes the fallback, and a value
// with blanks around it is returned without them.
QString settingOr(const QSettings& settings, const char* key, const char* fallback) {
    const QString value = settings.value(QLatin1String(key)).toString().trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

QString ServerIdentitySettings::settingsFile() {
    return platform::SuiteFolder::versionFolder() + QStringLiteral("/ptolvex.ini");
}

ServerIdentitySettings ServerIdentitySettings::read() {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Servidor"));
    ServerIdentitySettings values;
    values.serverGUID = settingOr(settings, "ServerGUID", kDefaultServerGUID);
    values.serverName = QString::fromLatin1(kServerName);
    values.serverGUIDNet = settingOr(settings, "ServerGUIDNet", kDefaultServerGUIDNet);
    values.serverNameNet = QString::fromLatin1(kServerNameNet);
    values.publicKeyToken = settingOr(settings, "PublicKeyToken", kDefaultPublicKeyToken);
    return values;
}

const ServerIdentitySettings& ServerIdentitySettings::current() {
    static const ServerIdentitySettings values = read();
    return values;
}
