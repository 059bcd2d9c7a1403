// The suite folder: the Linux stand-in for "c:\Velmor\" and its sub-folders.
//
// The root is the environment variable VELMOR_HOME when set and not empty, else ~/.velmor; it is read
// at every call, so tests may point it at a temporary folder. The sub-folders keep the Windows names:
//   Consultas (saved query files), Version (the suite's ini files: Textos.ini, help.ini), Ayuda (help),
//   vdblocal (local files such as the help error page), lib (host libraries), registry (registry values).
// A Windows path below "c:\Velmor\" maps below the root with mapWindowsPath(): the drive and the
// "Velmor" folder are matched case-insensitively, back-slashes become slashes, and each component is
// matched case-insensitively against what already exists (Windows paths ignore case), so
// "C:\VELMOR\Version\Textos.ini" and "c:\Velmor\Version\textos.ini" name the same file. Nothing is
// created by the getters; ensureFolder() creates a folder on demand.
#pragma once

#include <QString>

namespace platform {

class SuiteFolder {
public:
    SuiteFolder() = delete;

    //! The suite's root folder (VELMOR_HOME, default ~/.velmor), absolute, without a trailing slash.
    static QString root();
    //! The folder host libraries are loaded from (root/lib); nothing is loaded from anywhere else.
    static QString libraryFolder();
    //! The saved query files' folder (root/Consultas, "c:\Velmor\Consultas").
    static QString queriesFolder();
    //! The folder of the suite's ini files (root/Version, "c:\Velmor\Version").
    static QString versionFolder();
    //! The folder of the registry value files (root/registry); see RegistryValues.
    static QString registryFolder();
    //! The local files folder (root/vdblocal, "c:\velmor\vdblocal").
    static QString localFolder();
    //! The default help folder (root/Ayuda, "C:\Velmor\Ayuda").
    static QString helpFolder();

    //! Maps "c:\Velmor\a\b.ini" (any case, '\' or '/') below root(); a path not below c:\Velmor is
    //! returned with back-slashes turned into slashes and otherwise unchanged. "c:\Velmor" maps to root().
    static QString mapWindowsPath(const QString& windowsPath);
    //! True when path is "c:\Velmor" or below it (any case, any separator).
    static bool isSuitePath(const QString& windowsPath);
    //! Creates the folder and its parents when missing; false when it cannot be created.
    [[nodiscard]] static bool ensureFolder(const QString& path);
};

} // namespace platform
