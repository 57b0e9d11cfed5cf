// Logged-in sessions by token in this process's memory, for a dispatcher without a
// database (the transport's own tests, its benchmark); retorno-server keeps them in the
// database (storage::DbSessionStore). Thread-safe: the server's workers share one table.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/rpc/session_store.h"

namespace retorno_server::rpc {

class SessionTable : public SessionStore {
  public:
    using Clock = std::chrono::steady_clock;
    // idle: a session unused for longer ends. now: the clock (tests turn it by hand).
    explicit SessionTable(std::chrono::seconds idle,
                          std::function<Clock::time_point()> now = Clock::now);

    std::string Open(svc::TLoginContext& context) override;
    Lookup Use(const std::string& token) override;
    bool Alive(const std::string& token) override;
    void Close(const std::string& token) override;
    // The memo Use gives is the session's own: nothing more to keep.
    void Keep(const std::string&, const SessionMemo&) override {}
    size_t Size();

  private:
    struct Entry {
        svc::TLoginContext context;
        Clock::time_point lastUse;
        std::shared_ptr<SessionMemo> memo = std::make_shared<SessionMemo>();
    };
    void DropExpired(Clock::time_point now);  // with the mutex held

    std::chrono::seconds idle_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> sessions_;
    Clock::time_point lastSweep_{};
};

}  // namespace retorno_server::rpc
