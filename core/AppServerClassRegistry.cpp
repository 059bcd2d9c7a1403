/*
 * Finds application servers by program identifier or by class identifier, and registers them, in
 * one registry key. Searches by program first resolve the spelling under which the value is
 * stored; the reverse search parses the values one by one until one matches.
 */
#include "core/AppServerClassRegistry.h"

#include "platform/sys/RegistryValues.h"

namespace {

// The stored name of a program identifier as the registry lists it (any case), or an empty text.
QString storedName(const platform::RegistryValues& key, const QString& programId) {
    const QString wanted = programId.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString& name : key.valueNames()) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace

QString AppServerClassRegistry::keyPath() {
    return QStringLiteral("\\CLASSES");
}

std::optional<QUuid> AppServerClassRegistry::classIdOf(const QString& programId) {
    const platform::RegistryValues key(keyPath());
    const QString name = storedName(key, programId);
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = key.ReadString(name);
    if (!text)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text->trimmed());
    // QUuid::fromString gives the null identifier for malformed text, so a damaged entry reads as
    // not registered.
    if (id.isNull())
        return std::nullopt;
    return id;
}

std::optional<QString> AppServerClassRegistry::programIdOf(const QUuid& classId) {
    // Without this test a null identifier would match the first entry whose text does not parse.
    if (classId.isNull())
        return std::nullopt;
    const platform::RegistryValues key(keyPath());
    for (const QString& name : key.valueNames()) {
        const std::optional<QString> text = key.ReadString(name);
        if (text && QUuid::fromString(text->trimmed()) == classId)
            return name;
    }
    return std::nullopt;
}

platform::SysResult AppServerClassRegistry::registerServer(const QString& programId, const QUuid& classId) {
    platform::RegistryValues key(keyPath());
    const QString existing = storedName(key, programId);
    // An entry that differs only in case is removed first, so the new spelling replaces it. If the
    // removal fails, nothing is written.
    if (!existing.isEmpty() && existing != programId.trimmed()) {
        const platform::SysResult removed = key.DeleteValue(existing);
        if (!removed)
            return removed;
    }
    return key.WriteString(programId.trimmed(), classId.toString(QUuid::WithBraces).toUpper());
}
