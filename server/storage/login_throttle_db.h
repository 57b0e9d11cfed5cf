// Failed logins counted in the receivables database (table FALHALOGIN), so that every
// server on it slows the same guesser: behind a balancer, N servers give no more attempts
// than one. The same limits as rpc::ThrottleTable; rows are kept by the SHA-256 of what
// they count (an operator's code, an address), never by the caller's text itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/rpc/login_throttle.h"
#include "services/db/database.h"

namespace retorno_server::storage {

class DbLoginThrottle : public rpc::LoginThrottle {
  public:
    using Clock = std::chrono::system_clock;
    // Opens its own connection. now: the clock (the servers share the wall clock; tests
    // turn it).
    explicit DbLoginThrottle(const std::string& url, rpc::ThrottlePolicy policy = {},
                             std::function<Clock::time_point()> now = Clock::now);
    ~DbLoginThrottle() override;

    std::chrono::milliseconds Wait(const std::string& operatorCode,
                                   const std::string& address) override;
    void Failed(const std::string& operatorCode, const std::string& address) override;
    void Succeeded(const std::string& operatorCode, const std::string& address) override;

  private:
    std::int64_t Now() const;  // milliseconds since 1970
    void Fail(const std::string& key, const rpc::ThrottleRule& rule, std::int64_t now);

    rpc::ThrottlePolicy policy_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::unique_ptr<svc::db::Connection> db_;
    std::unique_ptr<svc::db::Statement> until_, count_, wait_, clear_, sweep_;
    std::int64_t lastSweep_ = 0;  // under mutex_
};

}  // namespace retorno_server::storage
