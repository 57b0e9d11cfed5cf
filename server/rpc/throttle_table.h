// Failed logins counted in this process's memory, for a dispatcher without a database (the
// transport's own tests, its benchmark); retorno-server counts them in the database
// (storage::DbLoginThrottle), like its sessions.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "server/rpc/login_throttle.h"

namespace retorno_server::rpc {

class ThrottleTable : public LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    explicit ThrottleTable(ThrottlePolicy policy = {},
                           std::function<Clock::time_point()> now = Clock::now);

    std::chrono::milliseconds Wait(const std::string& operatorCode,
                                   const std::string& address) override;
    void Failed(const std::string& operatorCode, const std::string& address) override;
    void Succeeded(const std::string& operatorCode, const std::string& address) override;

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
    std::map<std::string, Count> counts_;  // by OperatorKey and AddressKey
    Clock::time_point lastSweep_{};
};

}  // namespace retorno_server::rpc
