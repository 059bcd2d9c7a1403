/*
 * Slows repeated login attempts by keeping failure counts and wait times per address-and-user pair
 * and per address, under one mutex. begin() either names a wait or admits the attempt and counts
 * it as failed at once; succeeded() takes that back after a good login. A failed login therefore
 * needs no further call.
 */
#include "appserver/LoginThrottle.h"

#include <algorithm>

namespace appserver {

namespace {
constexpr qsizetype kMaxEntries = 100000; // an attacker cycling user names cannot grow the tables beyond this
}

LoginThrottle::LoginThrottle(LoginThrottleOptions options) : options_(options) {}

qint64 LoginThrottle::delayMs(int failures, const LoginThrottleOptions& options) {
    if (failures <= 0)
        return 0;
    qint64 delay = std::max(1, options.firstDelayMs);
    // Stops doubling at the maximum, so a huge count cannot overflow. With a first delay of 1000
    // and a maximum of 5000, failures 1 to 4 give 1000, 2000, 4000 and 5000.
    for (int i = 1; i < failures && delay < options.maxDelayMs; ++i)
        delay *= 2;
    return std::min<qint64>(delay, std::max(options.firstDelayMs, options.maxDelayMs));
}

QString LoginThrottle::pairKey(const QString& address, const QString& user) {
    // Spellings differing only in case or outer spaces share one count.
    return user.trimmed().toUpper() + QLatin1Char('\n') + address;
}

// The caller holds mutex_. Tables below kMaxEntries are not scanned.
void LoginThrottle::forgetOld(Clock::time_point now) {
    const auto forget = std::chrono::seconds(options_.forgetAfterSeconds);
    for (auto* table : {&pairs_, &addresses_}) {
        if (table->size() < kMaxEntries)
            continue;
        for (auto it = table->begin(); it != table->end();)
            it = now - it->lastFailure > forget || now >= it->until ? table->erase(it) : std::next(it);
    }
}

// Returns 0 when the attempt may proceed, otherwise the seconds to wait. A refused attempt neither
// counts nor lengthens the wait.
int LoginThrottle::begin(const QString& address, const QString& user) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    forgetOld(now);
    const auto forget = std::chrono::seconds(options_.forgetAfterSeconds);
    Entry& pair = pairs_[pairKey(address, user)];
    Entry& addr = addresses_[address];
    for (Entry* e : {&pair, &addr}) {
        if (e->failures > 0 && now - e->lastFailure > forget)
            *e = Entry{};
    }
    const Clock::time_point until = std::max(pair.until, addr.until);
    if (now < until) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        // Rounds up: 1001 ms gives 2. The minimum of 1 keeps 0 meaning admitted.
        return int(std::max<qint64>(1, (ms + 999) / 1000));
    }
    pair.failures += 1;
    pair.lastFailure = now;
    pair.until = now + std::chrono::milliseconds(delayMs(pair.failures, options_));
    addr.failures += 1;
    addr.lastFailure = now;
    // With 20 free failures, the address's 21st gets the first delay.
    const int overAllowance = addr.failures - options_.freeAddressFailures;
    addr.until = overAllowance > 0 ? now + std::chrono::milliseconds(delayMs(overAllowance, options_)) : now;
    return 0;
}

void LoginThrottle::succeeded(const QString& address, const QString& user) {
    std::lock_guard lock(mutex_);
    // The pair's history goes entirely, while the address loses just one failure.
    pairs_.remove(pairKey(address, user));
    const auto it = addresses_.find(address);
    if (it == addresses_.end())
        return;
    // the attempt was counted in advance: take it back, and with it the wait it added
    it->failures = std::max(0, it->failures - 1);
    const int overAllowance = it->failures - options_.freeAddressFailures;
    it->until = overAllowance > 0
                    ? it->lastFailure + std::chrono::milliseconds(delayMs(overAllowance, options_))
                    : Clock::time_point{};
    if (it->failures == 0)
        addresses_.erase(it);
}

// Includes attempts begin() admitted that are still undecided.
int LoginThrottle::failures(const QString& address, const QString& user) const {
    std::lock_guard lock(mutex_);
    const auto it = pairs_.constFind(pairKey(address, user));
    return it == pairs_.constEnd() ? 0 : it->failures;
}

} // namespace appserver
