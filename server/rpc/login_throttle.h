// Slows password guessing. Failures are counted per operator and per address: past a few
// free ones, every further failure makes the next attempt wait, twice as long each time,
// up to a cap. A success clears both counts, and a count is forgotten after a quiet while,
// so nothing is locked for good and a stranger's failures keep an operator out for at
// most the operator's cap. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace retorno_server::rpc {

struct ThrottleRule {
    int freeFailures;
    std::chrono::seconds firstDelay;
    std::chrono::seconds longestDelay;
};

struct ThrottlePolicy {
    ThrottleRule perOperator{3, std::chrono::seconds(1), std::chrono::seconds(30)};
    // An office behind one address shares it: more free failures, a longer cap.
    ThrottleRule perAddress{10, std::chrono::seconds(1), std::chrono::minutes(5)};
    std::chrono::seconds forgetAfter = std::chrono::minutes(15);
};

class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    explicit LoginThrottle(ThrottlePolicy policy = {},
                           std::function<Clock::time_point()> now = Clock::now);

    // How long an attempt of the operator from the address must still wait; zero when it
    // may be checked now. A refused attempt counts for nothing.
    Clock::duration Wait(const std::string& operatorCode, const std::string& address);
    void Failed(const std::string& operatorCode, const std::string& address);
    void Succeeded(const std::string& operatorCode, const std::string& address);

  private:
    struct Count {
        int failures = 0;
        Clock::time_point until{};  // no attempt before
        Clock::time_point last{};   // the last failure
    };
    void Fail(const std::string& key, const ThrottleRule& rule, Clock::time_point now);
    void Forget(Clock::time_point now);  // with the mutex held

    ThrottlePolicy policy_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::map<std::string, Count> counts_;  // "o:" operator, "a:" address
    Clock::time_point lastSweep_{};
};

}  // namespace retorno_server::rpc
