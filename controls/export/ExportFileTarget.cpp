#include "controls/export/ExportFileTarget.h"

#include "controls/Messages.h"
#include "platform/data/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace controls {

ExportFileTarget::ExportFileTarget(const QString& finalPath)
    : finalPath_(QFileInfo(finalPath).absoluteFilePath()) {
    const QFileInfo info(finalPath_);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                           QStringLiteral(".XXXXXX.") + info.suffix());
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw platform::Exception(msg::exportArchivoNoEscrito(finalPath_, reserve.errorString()));
    tempPath_ = reserve.fileName();
    reserve.close();
    // The writers (libxlsxwriter, SQLite) create their file themselves: hand them a free name.
    QFile::remove(tempPath_);
}

ExportFileTarget::~ExportFileTarget() {
    if (!committed_)
        QFile::remove(tempPath_);
}

void ExportFileTarget::commit() {
    // rename(2) replaces the target in one step: a reader sees the old file or the new one, never half.
    const QByteArray from = QFile::encodeName(tempPath_);
    const QByteArray to = QFile::encodeName(finalPath_);
    if (std::rename(from.constData(), to.constData()) != 0)
        throw platform::Exception(
            msg::exportArchivoNoEscrito(finalPath_, QString::fromLocal8Bit(std::strerror(errno))));
    committed_ = true;
}

} // namespace controls
