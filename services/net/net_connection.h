// Connection component to the application server: late-bound calls of the server
// object's methods by name with positional arguments, over JSON-RPC 2.0 on HTTP(S).
//
// Wire form (shared with server/rpc):
//   request   POST /rpc, body {"jsonrpc":"2.0","id":N,"method":NAME,"params":[...]},
//             header "Authorization: Bearer <session token>" once logged in.
//   arguments text -> JSON string; date -> "YYYY-MM-DD"; date-time -> "YYYY-MM-DDTHH:MM:SS";
//             no date (and the zero date, which the forms use for "no date") -> null;
//             floating number -> JSON number; data packet -> the table's JSON packet object;
//             by-reference text -> JSON string (its current value).
//   answer    result is always an object {"value": <the method's answer>} and, when the call
//             had by-reference arguments, "byref": {"<0-based argument index>": "<text>"}
//             holding the final value of every one of them. A failure is a JSON-RPC error
//             {"code":..., "message": <readable text>}.
//
// A call never throws for a failure of the server or the transport: the failure travels in
// the answer, and CheckResultServ turns it into EServerError, which the forms' general
// error report shows. By-reference variables are updated only by a successful answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/data/dataset.h"
#include "services/net/login_context.h"
#include "services/net/rpc_protocol.h"

namespace svc {

// A failure reported by the application server, or the server could not be reached.
// what() is the readable message the operator sees; Code is the JSON-RPC error code
// (RpcError::TransportFailure when the call never got an answer).
class EServerError : public std::runtime_error {
  public:
    EServerError(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
    int Code;
};

// One positional argument of a remote call. Build it with the factory functions.
class TRpcArg {
  public:
    enum class Kind { Text, Date, DateTime, Float, Packet, TextRef };

    static TRpcArg Text(std::string text);
    // The zero date (and only it) goes as "no date".
    static TRpcArg Date(TDateTime date);
    static TRpcArg DateTime(TDateTime dateTime);
    static TRpcArg NoDate();
    static TRpcArg Float(double value);
    static TRpcArg Packet(nlohmann::json packet);
    // Written as the table's packet text straight into the request when the call is made:
    // a large table never becomes a JSON document, nor a second text. The table must
    // outlive the call.
    static TRpcArg Packet(const TClientDataSet& table);
    // Sent with its current value; a successful answer writes the server's value back.
    // The variable must outlive the call.
    static TRpcArg TextRef(std::string& variable);

    Kind ArgKind() const { return kind_; }
    // Appends its JSON text as it goes on the wire (invalid UTF-8 replaced, not refused).
    void AppendWire(std::string& out) const;
    // About how long that text is, for the room a request makes before writing it.
    std::size_t WireSizeHint() const;
    std::string* RefTarget() const { return ref_; }

  private:
    TRpcArg(Kind kind, nlohmann::json wire, std::string* ref = nullptr);
    Kind kind_;
    // Shared, so that copying an argument (as an initializer list does) never copies a
    // large packet. A packet made from a table holds the table instead (wire_ null).
    std::shared_ptr<const nlohmann::json> wire_;
    const TClientDataSet* table_ = nullptr;
    std::string* ref_;
};

// What a call brought back: the method's value, or the failure.
struct TServerAnswer {
    nlohmann::json Value;  // null when the method answers nothing
    // The value's JSON text instead, when the call asked for it (Value stays null): an
    // answer of packets loads into its tables from here without a document.
    std::string ValueText;
    std::optional<EServerError> Error;
    bool Failed() const { return Error.has_value(); }
};
// How a call wants its answer's value.
enum class TAnswerForm { Document, Text };

// How requests travel. HTTP unless a transport is set; the server side offers an
// in-process one for local use (a command line working on a local database).
struct TRpcRequest {
    long long Id;
    std::string_view Method;
    const std::vector<TRpcArg>& Args;
    // The request's JSON text, written straight from the arguments.
    std::string ToText() const;
};

class TRpcTransport {
  public:
    virtual ~TRpcTransport() = default;
    // Sends one JSON-RPC request and gives the response's JSON text. Throws EServerError
    // (RpcError::TransportFailure) when no answer came back.
    virtual std::string Send(const TRpcRequest& request, const std::string& token) = 0;
};

struct THttpEndpoint;

// Not thread-safe: one connection belongs to one thread (the forms' UI thread).
class TNetConnection {
  public:
    explicit TNetConnection(std::string name = {});
    ~TNetConnection();
    TNetConnection(const TNetConnection&) = delete;
    TNetConnection& operator=(const TNetConnection&) = delete;

    const std::string& Name() const { return name_; }

    // Where the server is. Host is a host name or address, or a URL "http://host" /
    // "https://host" whose scheme chooses TLS; a port in the URL wins over Port.
    std::string Host;
    int Port = 0;
    bool UseTLS = false;
    // TLS: the CA file (PEM) that signs the server's certificate; empty = the tls.ca
    // setting, and without it the system's store.
    std::string CAFile;
    std::string ServerName = "REC00200.rdmRetornoCNAB";  // the server object
    // When set, a failed Connect leaves Connected() false and reports nothing; otherwise
    // Connect throws EServerError.
    bool SilentConnectFailure = false;
    int ConnectTimeoutSeconds = 10;
    int ReadTimeoutSeconds = 600;  // validating a large return takes a while

    // Runs at the start of every Connect, before Host and Port are used.
    std::function<void(TNetConnection&)> OnBeforeConnect;

    // Opens the keep-alive connection and checks that the server hosts ServerName.
    void Connect();
    void Disconnect();
    bool Connected() const { return connected_; }

    // The session every call runs in (sent as the bearer token). Login sets it; a
    // connection can also take one obtained elsewhere (the host's login).
    const std::string& SessionToken() const { return token_; }
    void SetSessionToken(std::string token) { token_ = std::move(token); }

    // Logs in and keeps the session token. Throws EServerError when refused.
    TLoginContext Login(const std::string& operatorCode, const std::string& password);
    // Ends the session on the server and forgets its token, best effort: a session gone
    // already, or a server that does not answer, is no failure. Waits no longer than
    // ConnectTimeoutSeconds for each step; disconnects.
    void Logout();

    // Calls a method of the server object. Connects first when not connected.
    TServerAnswer Call(std::string_view method, const std::vector<TRpcArg>& args = {},
                       TAnswerForm form = TAnswerForm::Document);

    // Replaces HTTP with another transport (nullptr: back to HTTP). Disconnects.
    void SetTransport(std::shared_ptr<TRpcTransport> transport);

    struct Impl;

  private:
    std::string TrustedCA(const THttpEndpoint& endpoint) const;
    std::string name_;
    bool connected_ = false;
    std::string token_;
    long long next_id_ = 1;
    std::unique_ptr<Impl> impl_;
};

namespace Consiste {

// Passes an ordinary answer through (its value). A failed answer throws EServerError when
// raise is true, and gives null when it is false. helpContext is kept for the callers'
// signature; the general error report has no help page of its own.
nlohmann::json CheckResultServ(const svc::TServerAnswer& answer, bool raise, int helpContext);

}  // namespace Consiste
}  // namespace svc
