// One key of the current user's registry (e.g. "\SOFTWARE\VELMOR\NM001"), the stand-in for the Windows
// registry: the key's values live in one settings file below SuiteFolder::registryFolder().
//
// Rules of use: a key path is its components separated by '\' (or '/'); components are matched
// case-insensitively (stored upper-cased) and may not be ".", ".." or hold other separators: such a
// path (which could point outside the registry folder) is refused as a value, never followed. Key
// "\A\B\C" is the file registry/A/B/C.reg. Every folder is created 0700 and every file 0600, and an
// existing folder or file of the tree is tightened to those modes; a folder or file owned by another
// user is refused. Values are typed (string or integer): reading a missing value or one of the other
// type gives nullopt. Every call reads or writes the file, so another process (the launcher) sees writes.
#pragma once

#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class RegistryValues {
public:
    //! The key at keyPath ("\SOFTWARE\VELMOR" or "SOFTWARE/VELMOR/NM001"); it is not created yet.
    explicit RegistryValues(const QString& keyPath);

    //! True when the key path is acceptable (see the rules above).
    bool isValidKey() const { return valid_; }
    //! The key's settings file (empty for an invalid key).
    const QString& filePath() const { return file_; }
    //! True when the key's file exists.
    bool KeyExists() const;
    //! True when the value exists (of any type).
    bool ValueExists(const QString& name) const;
    //! The string value, or nullopt when missing, of integer type, or the key is invalid.
    std::optional<QString> ReadString(const QString& name) const;
    //! The integer value, or nullopt when missing, of string type, or the key is invalid.
    std::optional<int> ReadInteger(const QString& name) const;
    //! Writes a string value, creating the key when missing.
    SysResult WriteString(const QString& name, const QString& value);
    //! Writes an integer value, creating the key when missing.
    SysResult WriteInteger(const QString& name, int value);
    //! Removes a value (a success when it did not exist).
    SysResult DeleteValue(const QString& name);
    //! The value names of the key, in the order they were first written.
    QStringList valueNames() const;

private:
    std::optional<QString> rawValue(const QString& name) const;
    SysResult writeRaw(const QString& name, const QString& raw);
    SysResult prepare() const;

    bool valid_ = false;
    QStringList folders_; //!< the folders from the registry root down to the file's folder
    QString file_;
};

} // namespace platform
