// A host library of the suite (XoqParams.dll, XoqError.dll, ...) loaded at run time from the suite's
// library folder (SuiteFolder::libraryFolder()), the stand-in for loading a DLL by file name.
//
// Rules of use: give the Windows file name ("XoqParams.dll"); the library is looked for ONLY in the
// library folder, never by a search of the system path: first the name as given, then (case-insensitive)
// the same name, then "lib<base>.so" and "<base>.so" for the base name without ".dll". A name holding a
// path separator or ".." is refused. A missing library or entry point is a value (SysResult / nullptr),
// never a crash or an exception: the caller decides whether to raise its own Spanish message.
// A loaded library stays loaded when the object dies (no unload): function pointers handed out earlier
// stay valid for the whole run.
#pragma once

#include "platform/sys/SysResult.h"

#include <QLibrary>
#include <QString>

namespace platform {

class HostLibrary {
public:
    //! A not yet loaded library of the given file name ("XoqParams.dll").
    explicit HostLibrary(QString fileName);
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    //! Loads the library from the library folder; a success when it is (or already was) loaded.
    SysResult load();
    //! True once load() succeeded.
    bool isLoaded() const;
    //! The file name as given.
    const QString& fileName() const { return fileName_; }
    //! The file found in the library folder (empty when none of the candidate names exists).
    QString findFile() const;
    //! The address of the entry point with that name, or nullptr when not loaded or not exported.
    QFunctionPointer resolve(const char* entryPoint);
    //! The entry point cast to the given function type, or nullptr (e.g. function<void(const
    //! char16_t*)>("SetParams")).
    template <typename Fn> Fn* function(const char* entryPoint) {
        return reinterpret_cast<Fn*>(resolve(entryPoint));
    }

private:
    QString fileName_;
    QLibrary library_;
};

} // namespace platform
