#include "services/net/net_connection.h"

#include <utility>

#include "services/net/http_transport.h"
#include "services/net/json_spans.h"
#include "services/settings/process_settings.h"

namespace svc {

struct TNetConnection::Impl {
    // Survives Disconnect, so a later Connect uses it again; when null, Connect builds an HTTP
    // transport.
    std::shared_ptr<TRpcTransport> custom;  // set by SetTransport
    std::shared_ptr<TRpcTransport> active;  // the one in use while connected
};

namespace {

EServerError BadAnswer(const std::string& why) {
    return EServerError(RpcError::TransportFailure,
                        "Resposta inválida do servidor de aplicação: " + why + ".");
}

// A member of a response object by key (the last one when repeated); empty when absent.
std::string_view Member(const std::vector<JsonMember>& members, std::string_view key) {
    std::string_view value;
    for (const JsonMember& m : members)
        if (m.key == key) value = m.value;
    return value;
}

TServerAnswer Failure(std::string_view error) {
    int code = RpcError::InternalError;
    std::string message = "Falha no servidor de aplicação.";
    const nlohmann::json err = nlohmann::json::parse(error, nullptr, false);
    if (err.is_object()) {
        if (auto c = err.find("code"); c != err.end() && c->is_number_integer())
            code = c->get<int>();
        if (auto m = err.find("message"); m != err.end() && m->is_string())
            message = m->get<std::string>();
    }
    TServerAnswer answer;
    answer.Error = EServerError(code, message);
    return answer;
}

// Splits a JSON-RPC response text into the method's value or its failure. Only the small
// parts become documents; the value stays text when the call asks for it.
TServerAnswer ReadResponse(std::string response, const std::vector<TRpcArg>& args,
                           std::string_view method, TAnswerForm form) {
    TServerAnswer answer;
    std::string_view value, byrefText;
    try {
        const std::vector<JsonMember> members = JsonObjectMembers(response);
        if (std::string_view error = Member(members, "error"); !error.empty())
            return Failure(error);
        const std::string_view result = Member(members, "result");
        if (!result.empty() && result.front() == '{') {
            const std::vector<JsonMember> parts = JsonObjectMembers(result);
            value = Member(parts, "value");
            byrefText = Member(parts, "byref");
        }
    } catch (const EJsonSpan& e) {
        answer.Error = BadAnswer(e.what());
        return answer;
    }
    if (value.empty()) {
        answer.Error = BadAnswer("sem resultado em " + std::string(method));
        return answer;
    }
    // Every by-reference argument must come back before any of them is written.
    const nlohmann::json byref = nlohmann::json::parse(byrefText, nullptr, false);
    std::vector<std::pair<std::string*, std::string>> updates;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].RefTarget()) continue;
        const nlohmann::json* v = nullptr;
        if (byref.is_object()) {
            auto it = byref.find(std::to_string(i));
            if (it != byref.end() && it->is_string()) v = &*it;
        }
        if (!v) {
            answer.Error = BadAnswer("argumento " + std::to_string(i) + " de " +
                                     std::string(method) + " não voltou");
            return answer;
        }
        updates.emplace_back(args[i].RefTarget(), v->get<std::string>());
    }
    if (form == TAnswerForm::Text) {
        // Cut down to the value where it lies: a large answer is never copied.
        const std::size_t at = static_cast<std::size_t>(value.data() - response.data());
        const std::size_t size = value.size();
        response.erase(at + size);
        response.erase(0, at);
        answer.ValueText = std::move(response);
    } else {
        answer.Value = nlohmann::json::parse(value, nullptr, false);
        if (answer.Value.is_discarded()) {
            answer.Value = nullptr;
            answer.Error = BadAnswer("valor ilegível em " + std::string(method));
            return answer;
        }
    }
    for (auto& [target, text] : updates) *target = std::move(text);
    return answer;
}

}  // namespace

TNetConnection::TNetConnection(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}

TNetConnection::~TNetConnection() = default;

void TNetConnection::SetTransport(std::shared_ptr<TRpcTransport> transport) {
    // Drops the transport in use, so the new one takes effect at the next Connect or Call.
    Disconnect();
    impl_->custom = std::move(transport);
}

// The connection's own CA file, else the tls.ca setting, else the system's store.
std::string TNetConnection::TrustedCA(const THttpEndpoint& endpoint) const {
    if (!endpoint.TLS || !CAFile.empty()) return CAFile;
    try {
        return ProcessSettings().TlsCa();
    } catch (const ESettingsError& e) {
        // Rethrown as EServerError so that Connect's silent mode and Call's handler treat a
        // settings failure like an unreachable server.
        throw EServerError(RpcError::TransportFailure, e.what());
    }
}

void TNetConnection::Connect() {
    if (connected_) return;
    if (OnBeforeConnect) OnBeforeConnect(*this);
    try {
        std::shared_ptr<TRpcTransport> transport = impl_->custom;
        if (!transport) {
            THttpEndpoint endpoint = ParseEndpoint(Host, Port, UseTLS);
            transport = std::make_shared<THttpTransport>(endpoint, TrustedCA(endpoint),
                                                         ConnectTimeoutSeconds, ReadTimeoutSeconds);
        }
        std::vector<TRpcArg> args = {TRpcArg::Text(ServerName)};
        TServerAnswer answer =
            ReadResponse(transport->Send({next_id_++, kConnectMethod, args}, token_), {},
                         kConnectMethod, TAnswerForm::Document);
        if (answer.Failed()) throw *answer.Error;
        impl_->active = std::move(transport);
        connected_ = true;
    } catch (const EServerError&) {
        if (!SilentConnectFailure) throw;
    }
}

void TNetConnection::Disconnect() {
    impl_->active.reset();
    connected_ = false;
}

TServerAnswer TNetConnection::Call(std::string_view method, const std::vector<TRpcArg>& args,
                                   TAnswerForm form) {
    TServerAnswer answer;
    try {
        if (!connected_) {
            bool silent = SilentConnectFailure;
            SilentConnectFailure = false;
            try {
                Connect();
            } catch (...) {
                SilentConnectFailure = silent;
                throw;
            }
            SilentConnectFailure = silent;
        }
        return ReadResponse(impl_->active->Send({next_id_++, method, args}, token_), args, method,
                            form);
    } catch (const EServerError& e) {
        // A connection that failed mid-way is reopened by the next call.
        if (e.Code == RpcError::TransportFailure) Disconnect();
        answer.Error = e;
    }
    return answer;
}

TLoginContext TNetConnection::Login(const std::string& operatorCode, const std::string& password) {
    TServerAnswer answer =
        Call(kLoginMethod, {TRpcArg::Text(operatorCode), TRpcArg::Text(password)});
    nlohmann::json value = Consiste::CheckResultServ(answer, true, 0);
    try {
        TLoginContext context = TLoginContext::FromJson(value);
        // Kept only once the whole context has been read; a refused or malformed login leaves the
        // former token in place.
        token_ = context.Token;
        return context;
    } catch (const std::invalid_argument& e) {
        throw BadAnswer(e.what());
    }
}

void TNetConnection::Logout() {
    if (token_.empty()) return;
    // Reopened with the short timeout: a server that hangs must not hold a program's exit
    // for the read timeout a large validation needs.
    Disconnect();
    const int readTimeout = std::exchange(ReadTimeoutSeconds, ConnectTimeoutSeconds);
    try {
        Call(kLogoutMethod);  // a failure travels in the answer, which nobody needs
    } catch (const std::exception&) {
        // OnBeforeConnect's own failure: the session is given up all the same.
    }
    ReadTimeoutSeconds = readTimeout;
    token_.clear();
    Disconnect();
}

}  // namespace svc
