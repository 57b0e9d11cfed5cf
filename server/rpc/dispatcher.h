// JSON-RPC 2.0 requests to the methods of the server object: request checks, login and
// sessions, argument kinds, answers and errors, one log line per call. Thread-safe
// as long as the methods and the operator directory are.
//
// A request must carry an "id" (string or number): the server answers every call, and a
// call without one would lose its failure. Batches are refused.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "server/rpc/call_log.h"
#include "server/rpc/login_throttle.h"
#include "server/rpc/method_registry.h"
#include "server/rpc/operator_directory.h"
#include "server/rpc/session_store.h"

namespace retorno_server::rpc {

class Dispatcher {
  public:
    // objectName: the server object this server hosts (what a connection asks for).
    // throttle: slows password guessing (null: one of the dispatcher's own).
    Dispatcher(const MethodRegistry& methods, OperatorDirectory& directory, SessionStore& sessions,
               CallLog& log, std::string objectName, LoginThrottle* throttle = nullptr);

    // A request body from the network; token from the bearer header ("" when none),
    // address the caller's network address.
    std::string HandleBody(const std::string& body, const std::string& token,
                           const std::string& address = "");
    nlohmann::json Handle(nlohmann::json request, const std::string& token);
    // In-process use without login: the caller names the operator, who still needs access
    // to each company a method asks about. A request body in, the response's text out.
    std::string HandleLocal(const std::string& body, const std::string& operatorCode);

    static nlohmann::json ErrorResponse(const nlohmann::json& id, int code,
                                        const std::string& message);
    CallLog& Log() { return log_; }
    // Whether the token names a live session.
    bool HasSession(const std::string& token);

  private:
    struct Caller;
    // A body read with its packets left as text, and the answer written around the
    // method's answer text.
    std::string HandleText(const std::string& body, Caller& caller);
    nlohmann::json Run(nlohmann::json request, const Caller& caller);
    nlohmann::json Login(const std::string& method, nlohmann::json& params, std::string& who,
                         const std::string& address);
    // In-process callers have no session: each operator's calls share one memo.
    std::shared_ptr<SessionMemo> LocalMemo(const std::string& operatorCode);
    nlohmann::json Connect(const std::string& method, const nlohmann::json& params) const;
    // The session a call runs in, its operator put in who; nullptr for a logout, which
    // it ended.
    std::shared_ptr<SessionMemo> Session(const std::string& method, const Caller& caller,
                                         std::string& who);
    // A method of the registry, called in a session; its result with what it gave back
    // by reference.
    nlohmann::json Call(const std::string& method, const std::string& who, nlohmann::json params,
                        const Caller& caller, SessionMemo& memo);

    const MethodRegistry& methods_;
    OperatorDirectory& directory_;
    SessionStore& sessions_;
    CallLog& log_;
    std::string objectName_;
    std::unique_ptr<LoginThrottle> ownThrottle_;
    LoginThrottle& throttle_;
    std::mutex localMutex_;
    std::map<std::string, std::shared_ptr<SessionMemo>> localMemos_;
    std::once_flag dummyOnce_;
    std::string dummyHash_;  // verified against for unknown operators, so both take as long
};

}  // namespace retorno_server::rpc
