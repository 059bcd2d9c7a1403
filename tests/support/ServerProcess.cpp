/*
 * Runs the server as a child process and learns its port from its standard output. start()
 * launches it and uses waitForLine(), which collects output in a buffer and consumes it line by
 * line.
 */
#include "tests/support/ServerProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace testsupport {

ServerProcess::~ServerProcess() {
    kill();
}

bool ServerProcess::start(const QString& program, const QStringList& arguments, QString* error) {
    // Standard error passes through to the test's own, leaving only standard output to be read
    // here.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program,
                   arguments + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!process_.waitForStarted(10000)) {
        if (error)
            *error = process_.errorString();
        return false;
    }
    if (!waitForLine(QStringLiteral("listening on"), 30000)) {
        if (error)
            *error = QStringLiteral("the server did not start listening");
        return false;
    }
    return port_ > 0;
}

bool ServerProcess::waitForLine(const QString& text, int timeoutMs) {
    static const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int newline = int(pending_.indexOf(QLatin1Char('\n')));
        while (newline >= 0) {
            const QString line = pending_.left(newline);
            // Lines are consumed even without a match, so a later wait sees only newer ones.
            pending_.remove(0, newline + 1);
            const auto m = listening.match(line);
            if (m.hasMatch())
                port_ = m.captured(1).toInt();
            if (line.contains(text))
                return true;
            newline = int(pending_.indexOf(QLatin1Char('\n')));
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return false;
        // The minimum of 1 ms keeps the timeout positive if the deadline passes after the check
        // above.
        if (process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            pending_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
    }
}

void ServerProcess::kill() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(10000);
}

} // namespace testsupport
