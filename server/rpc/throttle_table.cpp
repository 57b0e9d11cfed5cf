/*
 * Keeps failed logins under two keys, the operator and the address, and turns them into a wait.
 * Failed raises both counts and may set a time before which Wait answers with a delay, and
 * Succeeded erases both. All three share one map under one mutex, which Fail and Forget rely on
 * their caller to hold.
 */
#include "server/rpc/throttle_table.h"

#include <algorithm>

namespace retorno_server::rpc {

ThrottleTable::ThrottleTable(ThrottlePolicy policy, std::function<Clock::time_point()> now)
    : policy_(policy), now_(std::move(now)) {}

std::chrono::milliseconds ThrottleTable::Wait(const std::string& operatorCode,
                                              const std::string& address) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    Clock::duration wait{};
    for (const std::string& key : {OperatorKey(operatorCode), AddressKey(address)}) {
        auto it = counts_.find(key);
        if (it != counts_.end() && it->second.until > now)
            wait = std::max(wait, it->second.until - now);
    }
    // Rounded up, so a block with 0.2 ms left gives 1 ms and not zero.
    return std::chrono::ceil<std::chrono::milliseconds>(wait);
}

void ThrottleTable::Fail(const std::string& key, const ThrottleRule& rule, Clock::time_point now) {
    Count& count = counts_[key];
    // A count quiet for longer than forgetAfter starts again from zero, even if the sweep has not
    // reached it.
    if (count.failures > 0 && now - count.last > policy_.forgetAfter) count = {};
    count.failures = std::min(count.failures + 1, kMostFailures);
    count.last = now;
    if (const auto delay = ThrottleDelay(rule, count.failures); delay > delay.zero())
        count.until = now + delay;
}

void ThrottleTable::Failed(const std::string& operatorCode, const std::string& address) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    Forget(now);
    Fail(OperatorKey(operatorCode), policy_.perOperator, now);
    Fail(AddressKey(address), policy_.perAddress, now);
}

void ThrottleTable::Succeeded(const std::string& operatorCode, const std::string& address) {
    std::lock_guard lock(mutex_);
    counts_.erase(OperatorKey(operatorCode));
    counts_.erase(AddressKey(address));
}

void ThrottleTable::Forget(Clock::time_point now) {
    if (now - lastSweep_ < std::chrono::minutes(1)) return;
    lastSweep_ = now;
    std::erase_if(counts_, [&](const auto& entry) {
        // A block still running keeps its entry, however old the last failure.
        return now - entry.second.last > policy_.forgetAfter && entry.second.until <= now;
    });
}

}  // namespace retorno_server::rpc
