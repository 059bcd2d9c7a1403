/*
 * Finds a library in the suite's library folder by its Windows file name, loads it and hands out
 * its entry points. load() refuses anything but a plain name, lets findFile() map it to a file
 * that exists there, and gives QLibrary the absolute path. resolve() answers nullptr until load()
 * has succeeded.
 */
#include "platform/sys/HostLibrary.h"

#include "platform/sys/SuiteFolder.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

HostLibrary::HostLibrary(QString fileName) : fileName_(std::move(fileName).trimmed()) {}

bool HostLibrary::isLoaded() const {
    return library_.isLoaded();
}

QString HostLibrary::findFile() const {
    if (!isPlainFileName(fileName_))
        return {};
    const QDir dir(SuiteFolder::libraryFolder());
    if (!dir.exists())
        return {};
    QString base = fileName_;
    // "XoqParams.dll" leaves "XoqParams", so the candidates are "XoqParams.dll", "libXoqParams.so"
    // and "XoqParams.so"; a name without ".dll" is used whole.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    const QStringList candidates{fileName_, QStringLiteral("lib") + base + QStringLiteral(".so"),
                                 base + QStringLiteral(".so")};
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
    for (const QString& candidate : candidates) {
        if (entries.contains(candidate))
            return dir.absoluteFilePath(candidate);
        // The spelling found on disk is returned, not the candidate's, since file names on Linux
        // are usually case-sensitive. An earlier candidate in any letter case wins over a later
        // one that matches exactly.
        for (const QString& entry : entries) {
            if (entry.compare(candidate, Qt::CaseInsensitive) == 0)
                return dir.absoluteFilePath(entry);
        }
    }
    return {};
}

SysResult HostLibrary::load() {
    if (library_.isLoaded())
        return SysResult::success();
    // findFile() would also come back empty for such a name; testing it here gives the caller a
    // message of its own.
    if (!isPlainFileName(fileName_))
        return SysResult::failure(QStringLiteral("not a plain library file name: %1").arg(fileName_));
    const QString path = findFile();
    if (path.isEmpty())
        return SysResult::failure(
            QStringLiteral("library %1 not found in %2").arg(fileName_, SuiteFolder::libraryFolder()));
    // An absolute path: the dynamic loader opens exactly this file and searches nothing.
    library_.setFileName(path);
    if (!library_.load())
        return SysResult::failure(library_.errorString());
    return SysResult::success();
}

QFunctionPointer HostLibrary::resolve(const char* entryPoint) {
    if (!library_.isLoaded() || entryPoint == nullptr || *entryPoint == '\0')
        return nullptr;
    return library_.resolve(entryPoint);
}

} // namespace platform
