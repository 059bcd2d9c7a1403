// The launcher hand-shake of a maintenance window: the per-window registry key the launcher writes
// before it starts the window ("\SOFTWARE\VELMOR\" + program code, values HANDLE and ADMON), the
// suite key's VINCULOS value, and the deletion of the per-window key after the check.
//
// Rules of use: the registry is the current user's (platform::RegistryValues: files only the user can
// read). The hand-shake number is used once: deleteProgramKey() runs after every access check. An
// empty program code never touches any key (the suite key is never deleted).
#pragma once

#include <QString>

class LauncherHandshake {
public:
    LauncherHandshake() = delete;

    //! The suite key "\SOFTWARE\VELMOR".
    static QString suiteKey();
    //! The per-window key "\SOFTWARE\VELMOR\" + programCode.
    static QString programKey(const QString& programCode);

    //! What ValidarHandleAdmon finds.
    struct Check {
        bool keyExists = false; //!< false: admonHandle was not read and stays as it was
        bool match = false;     //!< HANDLE equals the hand-shake number
        qint64 admonHandle = 0; //!< ADMON (0 when missing)
    };
    //! Reads the per-window key without creating it and compares HANDLE with handshakeNumber
    //! (the digits of the rights string); missing or non-integer values are no match.
    static Check readProgramKey(const QString& programCode, const QString& handshakeNumber);
    //! Writes text to the suite key's "VINCULOS", creating the key when missing.
    static void writeLink(const QString& text);
    //! Deletes the per-window key when programCode is not empty and the key exists.
    static void deleteProgramKey(const QString& programCode);
};
