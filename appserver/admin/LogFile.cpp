/*
 * Turns a path into a function that appends dated lines to that file.
 */
#include "appserver/admin/LogFile.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver {

namespace {

// Owns the descriptor: the copies of the returned function share one Sink, and the last copy to go
// closes the file.
struct Sink {
    int fd = -1;
    std::mutex mutex;
    ~Sink() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::function<void(const QString& line)> LogFile::open(const QString& path, QString* error) {
    const QByteArray name = path.toLocal8Bit();
    // O_CLOEXEC keeps the descriptor out of programs started through exec; the process umask may
    // narrow the mode further.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) {
        *error = QStringLiteral("no se pudo abrir el archivo de registro %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    auto sink = std::make_shared<Sink>();
    sink->fd = fd;
    return [sink](const QString& line) {
        // Date, text and newline are joined first, so that a single write call carries the whole
        // line.
        const QByteArray text =
            (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line).toUtf8() +
            '\n';
        std::lock_guard lock(sink->mutex);
        // O_APPEND writes each line at the end in one piece; a short write only loses that line.
        (void)!::write(sink->fd, text.constData(), size_t(text.size()));
    };
}

} // namespace appserver
