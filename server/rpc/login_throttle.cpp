/*
 * Keeps failure counts that decide how long a login must wait. Each attempt touches two entries of
 * one map, the operator's and the address's, and the longer wait rules. A caller asks Wait first,
 * then reports the outcome to Failed or Succeeded; the mutex is held throughout each of these
 * calls.
 */
#include "server/rpc/login_throttle.h"

#include <arpa/inet.h>

#include <algorithm>

namespace retorno_server::rpc {
namespace {

std::string OperatorKey(const std::string& operatorCode) {
    // Codes are short; a long one from a guesser must not make a long key.
    return "o:" + operatorCode.substr(0, 64);
}

// One address, or one IPv6 network of 64 bits: a host has a whole one to choose from.
std::string AddressKey(const std::string& address) {
    in6_addr v6{};
    // Text that is not IPv6, such as dotted IPv4, falls through and is its own key.
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
        char text[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, &v6, text, sizeof text)) return std::string("a:") + text + "/64";
    }
    return "a:" + address.substr(0, 64);
}

}  // namespace

LoginThrottle::LoginThrottle(ThrottlePolicy policy, std::function<Clock::time_point()> now)
    : policy_(policy), now_(std::move(now)) {}

LoginThrottle::Clock::duration LoginThrottle::Wait(const std::string& operatorCode,
                                                   const std::string& address) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    Clock::duration wait{};
    for (const std::string& key : {OperatorKey(operatorCode), AddressKey(address)}) {
        auto it = counts_.find(key);
        if (it != counts_.end() && it->second.until > now)
            wait = std::max(wait, it->second.until - now);
    }
    return wait;
}

void LoginThrottle::Fail(const std::string& key, const ThrottleRule& rule, Clock::time_point now) {
    Count& count = counts_[key];
    // The first failure after a quiet spell starts again from one, even if the sweep has not
    // removed the entry yet.
    if (count.failures > 0 && now - count.last > policy_.forgetAfter) count = {};
    // The ceiling keeps the counter from overflowing.
    count.failures = std::min(count.failures + 1, 1 << 20);
    count.last = now;
    // With 3 free failures, a first delay of 1 s and a cap of 30 s, the fourth failure gives 1 s,
    // the fifth 2 s, the eighth 16 s, and the ninth 30 s instead of 32 s.
    const int over = count.failures - rule.freeFailures;
    if (over <= 0) return;
    // Doubling from the first delay; past 30 doublings any cap is reached.
    const auto delay = std::min<std::chrono::seconds>(
        rule.longestDelay, rule.firstDelay * (std::int64_t{1} << std::min(over - 1, 30)));
    count.until = now + delay;
}

void LoginThrottle::Failed(const std::string& operatorCode, const std::string& address) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    Forget(now);
    Fail(OperatorKey(operatorCode), policy_.perOperator, now);
    Fail(AddressKey(address), policy_.perAddress, now);
}

void LoginThrottle::Succeeded(const std::string& operatorCode, const std::string& address) {
    std::lock_guard lock(mutex_);
    counts_.erase(OperatorKey(operatorCode));
    counts_.erase(AddressKey(address));
}

void LoginThrottle::Forget(Clock::time_point now) {
    // Sweeps at most once a minute, so a burst of failures does not walk the whole map each time.
    if (now - lastSweep_ < std::chrono::minutes(1)) return;
    lastSweep_ = now;
    std::erase_if(counts_, [&](const auto& entry) {
        // An entry whose wait is still running stays, even when its last failure is old enough to
        // forget.
        return now - entry.second.last > policy_.forgetAfter && entry.second.until <= now;
    });
}

}  // namespace retorno_server::rpc
