/*
 * Turns one JSON-RPC 2.0 request into its response and one log line. The entry points describe the
 * request's origin in a Caller and lead to Run, which checks the envelope and routes the call.
 * Connecting and logging in need no session; other methods pass through Session, which finds the
 * operator and the memo, and then Call, which checks the parameters and runs the handler. Failures
 * travel as exceptions up to Run, which makes error responses of them. The throttle, the dummy
 * hash and the local memos are shared between requests.
 */
#include "server/rpc/dispatcher.h"

#include "server/rpc/caller_text.h"
#include "server/rpc/password.h"
#include "server/rpc/request_text.h"
#include "server/rpc/throttle_table.h"
#include "services/net/rpc_protocol.h"

namespace retorno_server::rpc {

using svc::RpcError::InternalError;
using svc::RpcError::InvalidParams;
using svc::RpcError::InvalidRequest;
using svc::RpcError::LoginRefused;
using svc::RpcError::MethodFailed;
using svc::RpcError::MethodNotFound;
using svc::RpcError::NoSession;
using svc::RpcError::ParseError;
using svc::RpcError::WrongObject;

// Where a request came from and how its answer leaves. A local call has no token and names its
// operator directly. The two pointers refer to locals of HandleText, so a Caller must not be used
// after that returns.
struct Dispatcher::Caller {
    bool local = false;
    std::string token;          // network
    std::string address;        // network
    std::string localOperator;  // local
    // A request read from its text: the packet arguments' spans, and where the method's
    // answer text goes (null: into the response document).
    const std::vector<std::string_view>* packets = nullptr;
    std::string* answerText = nullptr;
};

namespace {

// Run handles these two methods without looking them up in the registry, so their parameter lists
// are kept here.
const std::vector<ParamKind> kLoginParams = {ParamKind::Text, ParamKind::Text};
const std::vector<ParamKind> kConnectParams = {ParamKind::Text};

// Built member by member: a braced list would copy the (possibly large) result.
nlohmann::json Success(const nlohmann::json& id, nlohmann::json result) {
    nlohmann::json response = nlohmann::json::object();
    response["jsonrpc"] = "2.0";
    response["id"] = id;
    response["result"] = std::move(result);
    return response;
}

// The result is an object rather than the bare value so that Call can put "byref" beside it.
nlohmann::json Value(nlohmann::json value) {
    nlohmann::json result = nlohmann::json::object();
    result["value"] = std::move(value);
    return result;
}

}  // namespace

// Members are initialised in the order the class declares them, so ownThrottle_ must be declared
// before throttle_, which dereferences it when no throttle is passed in.
Dispatcher::Dispatcher(const MethodRegistry& methods, OperatorDirectory& directory,
                       SessionStore& sessions, CallLog& log, std::string objectName,
                       LoginThrottle* throttle)
    : methods_(methods),
      directory_(directory),
      sessions_(sessions),
      log_(log),
      objectName_(std::move(objectName)),
      ownThrottle_(throttle ? nullptr : std::make_unique<ThrottleTable>()),
      throttle_(throttle ? *throttle : *ownThrottle_) {}

// The id is null when the request's own could not be read.
nlohmann::json Dispatcher::ErrorResponse(const nlohmann::json& id, int code,
                                         const std::string& message) {
    // A method's message may repeat what the caller sent: it never grows with it.
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"error", {{"code", code}, {"message", Cut(message, kMessageBytes)}}}};
}

bool Dispatcher::HasSession(const std::string& token) {
    return !token.empty() && sessions_.Alive(token);
}

std::string Dispatcher::HandleBody(const std::string& body, const std::string& token,
                                   const std::string& address) {
    Caller caller;
    caller.token = token;
    caller.address = address;
    return HandleText(body, caller);
}

std::string Dispatcher::HandleText(const std::string& body, Caller& caller) {
    std::optional<RequestText> request = ReadRequestText(body);
    if (!request) {
        // Run logs the requests it gets; this one never reaches it, so it is logged here, with "-"
        // for the unknown method.
        log_.Call("-", "", {}, ParseError, "malformed JSON");
        return ErrorResponse(nullptr, ParseError, "the request is not valid JSON").dump();
    }
    std::string answerText;
    // Both must be set before Run, since Call reads them. Moving request->request out below leaves
    // request->packets in place for the whole call.
    caller.packets = &request->packets;
    caller.answerText = &answerText;
    const nlohmann::json response = Run(std::move(request->request), caller);
    return ResponseText(response, std::move(answerText));
}

// Sets neither packets nor answerText, so Call parses a handler's answer text into the returned
// document. The address stays empty, and a login through here is throttled without one.
nlohmann::json Dispatcher::Handle(nlohmann::json request, const std::string& token) {
    Caller caller;
    caller.token = token;
    return Run(std::move(request), caller);
}

// No token is involved: the operator is the one the caller names, though Session still asks
// whether it is active.
std::string Dispatcher::HandleLocal(const std::string& body, const std::string& operatorCode) {
    Caller caller;
    caller.local = true;
    caller.localOperator = operatorCode;
    return HandleText(body, caller);
}

nlohmann::json Dispatcher::Login(const std::string& method, nlohmann::json& params,
                                 std::string& who, const std::string& address) {
    MethodSpec spec{method, kLoginParams, {}};
    if (auto why = MethodRegistry::CheckParams(spec, params))
        throw MethodError(InvalidParams, *why);
    // Set before any check can refuse the login, so Run logs failed attempts under the operator
    // code they tried.
    who = params[0].get<std::string>();
    // Refused before the password is even checked: guessing gains nothing by hurrying.
    if (auto wait = throttle_.Wait(who, address); wait > wait.zero()) {
        // Rounded up, so 1.2 s left is told as 2 s and the message never says 0 s.
        auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        throw MethodError(LoginRefused, "Muitas tentativas de entrada: tente de novo em " +
                                            std::to_string(seconds) + " s.");
    }
    const std::string& password = params[1].get_ref<const std::string&>();
    std::optional<std::string> hash = directory_.PasswordHash(who);
    // An unknown operator is verified against the hash of a random token, so that the answer takes
    // about as long as for a known one. call_once makes the hash a single time, even when logins
    // run at once.
    std::call_once(dummyOnce_, [this] { dummyHash_ = HashPassword(RandomToken()); });
    // VerifyPassword must stay on the left: with hash tested first, an unknown operator would skip
    // the slow step. The final test refuses an unknown operator whatever the dummy hash gave.
    bool ok = VerifyPassword(hash ? *hash : dummyHash_, password) && hash;
    // One message for both cases, so it does not tell which operator codes exist.
    if (!ok) {
        throttle_.Failed(who, address);
        throw MethodError(LoginRefused, "Operador ou senha inválidos.");
    }
    throttle_.Succeeded(who, address);
    svc::TLoginContext context = directory_.Context(who);
    // Session reads the operator back from this field at later calls, so it must hold the code
    // whose password was just verified.
    context.OperatorCode = who;
    sessions_.Open(context);
    return context.ToJson();
}

// Local calls have no session, so the memo is kept per operator code and shared by that operator's
// calls. The reference into the map is used only under the lock; the caller gets its own
// shared_ptr.
std::shared_ptr<SessionMemo> Dispatcher::LocalMemo(const std::string& operatorCode) {
    std::lock_guard lock(localMutex_);
    std::shared_ptr<SessionMemo>& memo = localMemos_[operatorCode];
    if (!memo) memo = std::make_shared<SessionMemo>();
    return memo;
}

nlohmann::json Dispatcher::Connect(const std::string& method, const nlohmann::json& params) const {
    MethodSpec spec{method, kConnectParams, {}};
    if (auto why = MethodRegistry::CheckParams(spec, params))
        throw MethodError(InvalidParams, *why);
    if (params[0].get<std::string>() != objectName_)
        throw MethodError(WrongObject, "O servidor não atende o objeto \"" +
                                           Echo(params[0].get<std::string>()) + "\".");
    return Value({{"object", objectName_}});
}

// Returns the memo the call works with, or null when the call was a logout and is already done.
// For a network call it also fills who from the session.
std::shared_ptr<SessionMemo> Dispatcher::Session(const std::string& method, const Caller& caller,
                                                 std::string& who) {
    std::shared_ptr<SessionMemo> memo;
    if (caller.local) {
        memo = LocalMemo(who);
    } else {
        if (caller.token.empty())
            throw MethodError(NoSession, "Sessão não iniciada: entre no sistema.");
        SessionStore::Lookup session = sessions_.Use(caller.token);
        if (session.status == SessionStore::Status::Expired)
            throw MethodError(NoSession, "Sessão expirada: entre no sistema novamente.");
        // Must come before session.context is dereferenced below. Expired has its own test only
        // for the clearer message.
        if (session.status != SessionStore::Status::Valid)
            throw MethodError(NoSession, "Sessão inválida: entre no sistema novamente.");
        who = session.context->OperatorCode;
        memo = session.memo;
        // Handled before the check for an active operator, so a deactivated one can still log out.
        if (method == svc::kLogoutMethod) {
            sessions_.Close(caller.token);
            return nullptr;
        }
    }
    // Asked at every call: the operator may have been deactivated by another process
    // (retorno-server operador) or through another server since the login.
    if (!directory_.IsActive(who)) {
        // Closing the session makes its token useless for later calls; a local call has none to
        // close.
        if (!caller.local) sessions_.Close(caller.token);
        throw MethodError(NoSession, "Operador " + who + " desativado" +
                                         (caller.local ? "." : ": sessão encerrada."));
    }
    return memo;
}

// The parameters are checked against the method's declaration before the handler runs, so a
// handler sees only a list that passed.
nlohmann::json Dispatcher::Call(const std::string& method, const std::string& who,
                                nlohmann::json params, const Caller& caller, SessionMemo& memo) {
    const MethodSpec* spec = methods_.Find(method);
    if (!spec) throw MethodError(MethodNotFound, "unknown method \"" + Echo(method) + "\"");
    if (auto why = MethodRegistry::CheckParams(*spec, params))
        throw MethodError(InvalidParams, *why);

    CallContext context(method, who, spec->params, std::move(params), &directory_, &memo);
    if (caller.packets) context.SetPacketTexts(*caller.packets);
    // What the method noted is kept for the session's next calls, also when it failed
    // after noting. Kept after the method, never while its own transaction holds the
    // database.
    auto keepNotes = [&] {
        // A local memo already lives on in localMemos_ and has no token to be kept under.
        if (!caller.local && !memo.Noted().empty()) sessions_.Keep(caller.token, memo);
    };
    nlohmann::json value;
    try {
        value = spec->handler(context);
    } catch (...) {
        // The exception goes on to Run after the notes are kept, so the caller still gets the
        // method's own error.
        keepNotes();
        throw;
    }
    keepNotes();
    // A non-empty answer text replaces whatever the handler returned. With a destination set, it
    // is moved there unparsed, which spares building a document from a large answer, and null
    // holds its place in the response; otherwise it is parsed here.
    if (std::string text = context.TakeAnswerText(); !text.empty()) {
        value = nullptr;
        if (caller.answerText)
            *caller.answerText = std::move(text);
        else
            value = nlohmann::json::parse(text);
    }
    nlohmann::json result = Value(std::move(value));
    if (context.HasByRef()) result["byref"] = context.ByRefResult();
    return result;
}

// The returns go through finish, which logs as it answers. It captures method and who by
// reference, so the line shows what was known by then: "-" for a request refused early, the
// operator once Login or Session has set it.
nlohmann::json Dispatcher::Run(nlohmann::json request, const Caller& caller) {
    auto started = std::chrono::steady_clock::now();
    nlohmann::json id = nullptr;
    std::string method = "-";
    std::string who = caller.local ? caller.localOperator : "";
    auto finish = [&](nlohmann::json response) {
        int code = 0;
        std::string message;
        if (auto e = response.find("error"); e != response.end()) {
            code = (*e)["code"].get<int>();
            message = (*e)["message"].get<std::string>();
        }
        log_.Call(method, who, std::chrono::steady_clock::now() - started, code, message);
        return response;
    };

    if (!request.is_object())
        return finish(ErrorResponse(nullptr, InvalidRequest,
                                    request.is_array() ? "batch requests are not supported"
                                                       : "the request must be a JSON object"));
    // An id of another kind stays null and is refused below, as is a missing one, so a
    // notification gets an error instead of silence.
    if (auto i = request.find("id"); i != request.end() && (i->is_string() || i->is_number()))
        id = *i;
    auto v = request.find("jsonrpc");
    auto m = request.find("method");
    auto p = request.find("params");
    // The tests against end() must precede each dereference, which the short-circuit order
    // ensures.
    if (v == request.end() || *v != "2.0" || id.is_null() || m == request.end() ||
        !m->is_string() || (p != request.end() && !p->is_array() && !p->is_null()))
        return finish(ErrorResponse(id, InvalidRequest,
                                    "not a JSON-RPC 2.0 call (jsonrpc \"2.0\", id, method, "
                                    "params as an array)"));
    method = m->get<std::string>();
    // Missing params count as an empty list. Both method and params must be taken before request
    // is cleared, because that invalidates the iterators v, m and p.
    nlohmann::json params = p != request.end() ? std::move(*p) : nlohmann::json::array();
    request = nullptr;  // the arguments may be large: keep one copy

    try {
        // Connecting and logging in come before Session because the client has no token yet.
        if (method == svc::kConnectMethod) return finish(Success(id, Connect(method, params)));
        if (method == svc::kLoginMethod) {
            nlohmann::json context = Login(method, params, who, caller.address);
            return finish(Success(id, Value(std::move(context))));
        }
        std::shared_ptr<SessionMemo> memo = Session(method, caller, who);
        // A null memo means that Session has carried out a logout, which answers null.
        if (!memo) return finish(Success(id, Value(nullptr)));
        return finish(Success(id, Call(method, who, std::move(params), caller, *memo)));
    } catch (const MethodError& e) {
        // Handlers are tried in order, so MethodError comes first to keep its own code; other
        // standard exceptions are answered as MethodFailed.
        return finish(ErrorResponse(id, e.code, e.what()));
    } catch (const std::exception& e) {
        return finish(ErrorResponse(id, MethodFailed, e.what()));
    } catch (...) {
        return finish(ErrorResponse(id, InternalError, "internal error"));
    }
}

}  // namespace retorno_server::rpc
