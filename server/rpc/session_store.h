// Where a server keeps its logged-in sessions, by token. Thread-safe: the server's workers
// share one store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/rpc/session_memo.h"
#include "services/net/login_context.h"

namespace retorno_server::rpc {

class SessionStore {
  public:
    virtual ~SessionStore() = default;

    // Opens a session for the context's operator; gives the new token (also put into it).
    virtual std::string Open(svc::TLoginContext& context) = 0;

    enum class Status { Valid, Unknown, Expired };
    struct Lookup {
        Status status;
        std::optional<svc::TLoginContext> context;  // when Valid
        std::shared_ptr<SessionMemo> memo;          // when Valid
    };
    // Finds a session and counts this as a use of it. An expired one is dropped.
    virtual Lookup Use(const std::string& token) = 0;
    // Whether the token names a live session; neither a use nor the end of an expired one.
    virtual bool Alive(const std::string& token) = 0;
    virtual void Close(const std::string& token) = 0;
    // Keeps what a call noted in the memo Use gave, for the session's later calls.
    virtual void Keep(const std::string& token, const SessionMemo& memo) = 0;
};

}  // namespace retorno_server::rpc
