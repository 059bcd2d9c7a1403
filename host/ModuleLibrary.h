// libptolvex.so as the host shell loads it: dlopen of one absolute path and the thirteen entry points.
//
// Rules of use: open() once with an absolute path (never a bare name: nothing is searched); the entry
// points are valid until the object dies, which does not unload the module (the module's objects may
// still be referenced by Qt while the application ends). Calls may raise std::exception (see
// core/PtolvexExports.h): the caller catches them.
#pragma once

#include "core/PtolvexExports.h"

#include <QString>

class ModuleLibrary {
public:
    //! Loads the module and resolves every entry point; false with `error` set on failure.
    bool open(const QString& absolutePath, QString& error);

    PtolvexPFormCreateFn PFormCreate = nullptr;          //!< export 1
    PtolvexCambiarTamanoWFn CambiarTamanoW = nullptr;    //!< export 2
    PtolvexCambiarTamanoFn CambiarTamano = nullptr;      //!< export 3
    PtolvexCambiarAlturaFn CambiarAltura = nullptr;      //!< export 4
    PtolvexGetServerTextWFn getServerPublicTW = nullptr; //!< export 5
    PtolvexGetServerTextWFn getServerNameNetW = nullptr; //!< export 6
    PtolvexGetServerTextWFn getServerGuidNetW = nullptr; //!< export 7
    PtolvexXoqLoadDllWFn XoqLoadDllW = nullptr;          //!< export 8
    PtolvexGetServerTextFn getServerPublicT = nullptr;   //!< export 9
    PtolvexGetServerTextFn getServerNameNet = nullptr;   //!< export 10
    PtolvexGetServerTextFn getServerGuidNet = nullptr;   //!< export 11
    PtolvexXoqUnLoadDllFn XoqUnLoadDll = nullptr;        //!< export 12
    PtolvexXoqLoadDllFn XoqLoadDll = nullptr;            //!< export 13

private:
    void* handle_ = nullptr;
};
