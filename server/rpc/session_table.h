// Logged-in sessions by token. Thread-safe: the server's workers share one table.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/rpc/session_memo.h"
#include "services/net/login_context.h"

namespace retorno_server::rpc {

class SessionTable {
  public:
    using Clock = std::chrono::steady_clock;
    // idle: a session unused for longer ends. now: the clock (tests turn it by hand).
    explicit SessionTable(std::chrono::seconds idle,
                          std::function<Clock::time_point()> now = Clock::now);

    // Opens a session for the context's operator; gives the new token (also put into it).
    std::string Open(svc::TLoginContext& context);

    enum class Status { Valid, Unknown, Expired };
    struct Lookup {
        Status status;
        std::optional<svc::TLoginContext> context;  // when Valid
        std::shared_ptr<SessionMemo> memo;          // when Valid
    };
    // Finds a session and counts this as a use of it. An expired one is dropped.
    Lookup Use(const std::string& token);
    // Whether the token names a live session; neither a use nor the end of an expired one.
    bool Alive(const std::string& token);
    void Close(const std::string& token);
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
