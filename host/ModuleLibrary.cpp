/*
 * Loads the module's shared library and fills the public function pointers the shell calls
 * through. open() checks the path, loads the library and looks up each name in turn, and the first
 * failure ends it with a text in error.
 */
#include "host/ModuleLibrary.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace {

// Fn is deduced from the member passed in. dlsym() returns a bare address and cannot check a
// signature, so the member's declared type must match the export exactly.
template <typename Fn> bool resolveEntry(void* handle, const char* name, Fn& target, QString& error) {
    target = reinterpret_cast<Fn>(dlsym(handle, name));
    if (target == nullptr)
        error = QStringLiteral("El módulo no exporta %1").arg(QLatin1String(name));
    return target != nullptr;
}

} // namespace

bool ModuleLibrary::open(const QString& absolutePath, QString& error) {
    // A name without a slash would make dlopen() search the system's library folders; demanding an
    // absolute path rules that out.
    if (!QFileInfo(absolutePath).isAbsolute() || !QFileInfo::exists(absolutePath)) {
        error = QStringLiteral("No se encontró el módulo: %1").arg(absolutePath);
        return false;
    }
    // RTLD_NOW binds the library's undefined functions at once, so a missing dependency fails here
    // and not in the middle of a later call. RTLD_LOCAL keeps its symbols from being used to
    // resolve libraries loaded afterwards.
    handle_ = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error = QStringLiteral("No fue posible cargar el módulo: %1").arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // The chain stops at the first missing name, leaving the later pointers null: call nothing
    // through this object after a false.
    return resolveEntry(handle_, "PFormCreate", PFormCreate, error) &&
           resolveEntry(handle_, "CambiarTamanoW", CambiarTamanoW, error) &&
           resolveEntry(handle_, "CambiarTamano", CambiarTamano, error) &&
           resolveEntry(handle_, "CambiarAltura", CambiarAltura, error) &&
           resolveEntry(handle_, "getServerPublicTW", getServerPublicTW, error) &&
           resolveEntry(handle_, "getServerNameNetW", getServerNameNetW, error) &&
           resolveEntry(handle_, "getServerGuidNetW", getServerGuidNetW, error) &&
           resolveEntry(handle_, "XoqLoadDllW", XoqLoadDllW, error) &&
           resolveEntry(handle_, "getServerPublicT", getServerPublicT, error) &&
           resolveEntry(handle_, "getServerNameNet", getServerNameNet, error) &&
           resolveEntry(handle_, "getServerGuidNet", getServerGuidNet, error) &&
           resolveEntry(handle_, "XoqUnLoadDll", XoqUnLoadDll, error) &&
           resolveEntry(handle_, "XoqLoadDll", XoqLoadDll, error);
}
