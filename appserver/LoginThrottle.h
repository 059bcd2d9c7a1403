// Slows down password guessing: failed log-ins make further attempts wait, per client address and
// per user at that address.
//
// Rules of use: one per server, shared by its sessions. Before checking a password call begin(); a
// positive answer is the number of seconds the caller must tell the client to wait, without checking
// the password (the refusal costs no worker time). An attempt let through counts as failed until
// succeeded() is called, so that guesses sent in parallel cannot pass the check together. The wait
// after n failures is delayMs(n): firstDelayMs doubling up to maxDelayMs. The pair (user, address)
// waits from its first failure; the address alone only after freeAddressFailures failures of any
// user, so a shared address (an office behind one router) is not slowed by one clerk's typo and
// nobody at another address can make a clerk wait. Entries are forgotten forgetAfterSeconds after
// their last failure.
#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace appserver {

struct LoginThrottleOptions {
    int firstDelayMs = 1000;
    int maxDelayMs = 30000;
    int freeAddressFailures = 10;
    int forgetAfterSeconds = 900;
};

class LoginThrottle {
public:
    explicit LoginThrottle(LoginThrottleOptions options = {});

    //! 0: the attempt may check the password (and counts as failed for now); otherwise the seconds to wait.
    int begin(const QString& address, const QString& user);
    //! The attempt let through by begin() checked a right password.
    void succeeded(const QString& address, const QString& user);
    //! Failures recorded for the user at the address (for the log).
    int failures(const QString& address, const QString& user) const;
    //! Where log() lines go (the server's log).
    void setLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    //! Writes a line to the server's log (never a password).
    void log(const QString& line) const {
        if (log_)
            log_(line);
    }
    //! The wait after the n-th consecutive failure (n >= 1).
    static qint64 delayMs(int failures, const LoginThrottleOptions& options);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        int failures = 0;
        Clock::time_point until{};
        Clock::time_point lastFailure{};
    };
    void forgetOld(Clock::time_point now);
    static QString pairKey(const QString& address, const QString& user);

    LoginThrottleOptions options_;
    std::function<void(const QString&)> log_;
    mutable std::mutex mutex_;
    QHash<QString, Entry> pairs_;
    QHash<QString, Entry> addresses_;
};

} // namespace appserver
