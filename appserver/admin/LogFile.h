// The server's log file (ptolvex-appserver --log-file PATH): every log line appended, one per line,
// with its date and time.
//
// Rules of use: open() once at start; the file is created with mode 0640 (owner writes, the
// administrators' group reads) and never truncated, so a log rotator may move it away and the
// server goes on in the new file after a restart. The sink it returns may be called from any thread.
#pragma once

#include <QString>

#include <functional>

namespace appserver {

class LogFile {
public:
    LogFile() = delete;

    //! A log sink appending to path, or an empty function with a Spanish *error.
    static std::function<void(const QString& line)> open(const QString& path, QString* error);
};

} // namespace appserver
