// The methods of the server object: each declares the kinds of its positional
// parameters, so the dispatcher refuses a wrong call before the method runs.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/rpc/packet_arg.h"
#include "services/data/dataset.h"

namespace retorno_server::rpc {

enum class ParamKind {
    Text,      // JSON string
    Date,      // "YYYY-MM-DD" or null (no date)
    DateTime,  // "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS[.mmm]" or null
    Float,     // JSON number
    Packet,    // JSON object (a table's packet)
    TextRef,   // JSON string that goes back in the answer
};
const char* KindName(ParamKind kind);

// A method's refusal or failure with the message the operator reads. Any other
// std::exception from a method is reported with its what() under RpcError::MethodFailed.
class MethodError : public std::runtime_error {
  public:
    MethodError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

class OperatorDirectory;
class SessionMemo;

// One call as a method sees it: its checked arguments and the caller.
class CallContext {
  public:
    CallContext(std::string method, std::string operatorCode, const std::vector<ParamKind>& kinds,
                nlohmann::json params, OperatorDirectory* directory, SessionMemo* memo = nullptr);

    const std::string& Method() const { return method_; }
    // The logged-in operator (from the session, or the local caller), never an argument.
    const std::string& Operator() const { return operator_; }

    const std::string& Text(size_t index) const;
    std::optional<svc::TDateTime> Date(size_t index) const;  // Date and DateTime kinds
    double Float(size_t index) const;
    // A packet as a document (read from its text the first time when it came as text).
    const nlohmann::json& Packet(size_t index) const;
    // A packet to load into a table: its text when it came as text, never a document.
    PacketArg PacketArgument(size_t index) const;
    std::string& Ref(size_t index);  // what the method leaves here goes back to the caller

    // The texts of the packet arguments that came as text, by index (empty: a document).
    void SetPacketTexts(std::vector<std::string_view> texts) { packetTexts_ = std::move(texts); }
    // The method's answer as JSON text (packets written straight from their tables), put
    // in the response as it is; what the handler returns is then not used.
    void AnswerText(std::string text) { answerText_ = std::move(text); }
    std::string TakeAnswerText() { return std::move(answerText_); }

    // Throws MethodError (RpcError::AccessDenied) unless the operator may work for company.
    void RequireCompany(const std::string& company) const;
    // The same for a branch the operator works as (the company is checked apart).
    void RequireBranch(const std::string& branch) const;
    // What the caller's session noted in its earlier calls; null without a session.
    SessionMemo* Memo() const { return memo_; }

    // The by-reference arguments as they go back: {"<index>": text}.
    nlohmann::json ByRefResult() const;
    bool HasByRef() const;

  private:
    const nlohmann::json& At(size_t index, ParamKind expected) const;
    std::string method_;
    std::string operator_;
    const std::vector<ParamKind>& kinds_;
    // A packet that came as text is read into params_ when asked for as a document.
    mutable nlohmann::json params_;
    mutable std::vector<std::string_view> packetTexts_;
    std::string answerText_;
    std::vector<std::string> refs_;  // by index; only TextRef slots are used
    std::vector<std::optional<svc::TDateTime>> dates_;
    OperatorDirectory* directory_;
    SessionMemo* memo_;
};

using MethodHandler = std::function<nlohmann::json(CallContext&)>;

struct MethodSpec {
    std::string name;
    std::vector<ParamKind> params;
    MethodHandler handler;
};

class MethodRegistry {
  public:
    // Adds a method; a name registered twice is a programming error (std::logic_error).
    void Add(std::string name, std::vector<ParamKind> params, MethodHandler handler);
    const MethodSpec* Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    // Puts each method's handler inside what wrap makes of it (name, handler); before
    // the first call only.
    void WrapAll(const std::function<MethodHandler(const std::string&, MethodHandler)>& wrap);

    // nullopt when params fit the method, else the readable reason.
    static std::optional<std::string> CheckParams(const MethodSpec& spec,
                                                  const nlohmann::json& params);

  private:
    std::map<std::string, MethodSpec, std::less<>> methods_;
};

}  // namespace retorno_server::rpc
