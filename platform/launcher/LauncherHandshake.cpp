/*
 * Builds the registry paths shared with the launcher, and reads, compares and removes a window's
 * key there. The check has to come before the deletion, because afterwards readProgramKey()
 * reports no key and no match.
 */
#include "platform/launcher/LauncherHandshake.h"

#include "platform/sys/RegistryValues.h"

#include <QFile>

QString LauncherHandshake::suiteKey() {
    return QStringLiteral("\\SOFTWARE\\VELMOR");
}

QString LauncherHandshake::programKey(const QString& programCode) {
    return suiteKey() + QLatin1Char('\\') + programCode;
}

LauncherHandshake::Check LauncherHandshake::readProgramKey(const QString& programCode,
                                                           const QString& handshakeNumber) {
    Check check;
    if (programCode.isEmpty())
        return check;
    const platform::RegistryValues key(programKey(programCode));
    if (!key.isValidKey() || !key.KeyExists())
        return check;
    check.keyExists = true;
    bool numberOk = false;
    const qlonglong number = handshakeNumber.toLongLong(&numberOk);
    const std::optional<int> stored = key.ReadInteger(QStringLiteral("HANDLE"));
    // Text that does not parse gives 0, so numberOk keeps "abc" from matching a stored 0. The
    // stored int is widened instead of the parsed number being narrowed, so 4294967297 cannot wrap
    // to 1 and match.
    check.match = numberOk && stored.has_value() && qlonglong(*stored) == number;
    check.admonHandle = key.ReadInteger(QStringLiteral("ADMON")).value_or(0);
    return check;
}

void LauncherHandshake::writeLink(const QString& text) {
    platform::RegistryValues key(suiteKey());
    // A registry that cannot be written loses only the link note; the window opens all the same.
    (void)key.WriteString(QStringLiteral("VINCULOS"), text);
}

void LauncherHandshake::deleteProgramKey(const QString& programCode) {
    // A code of blanks only is refused here too, while readProgramKey() stops only at an empty
    // one.
    if (programCode.trimmed().isEmpty())
        return;
    const platform::RegistryValues key(programKey(programCode));
    if (!key.isValidKey() || !key.KeyExists())
        return;
    QFile::remove(key.filePath());
}
