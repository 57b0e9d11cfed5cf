/*
 * Runs remote calls over a replaceable transport and turns each response into a TServerAnswer.
 * Connect picks the transport, proves it with a kConnectMethod request and only then keeps it;
 * Call connects when needed, sends, and passes the response to ReadResponse. Login is an ordinary
 * Call whose answer supplies the token sent with later requests. The request counter and the token
 * outlive a Disconnect, so a reopened connection continues the same session.
 */
#include "services/net/net_connection.h"

#include "services/net/http_transport.h"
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

// Splits a JSON-RPC response into the method's value or its failure.
TServerAnswer ReadResponse(nlohmann::json response, const std::vector<TRpcArg>& args,
                           std::string_view method) {
    TServerAnswer answer;
    // An "error" member decides the outcome even if a result is present. The defaults below stand
    // in for a code or message that is absent or of the wrong type, so a malformed error still
    // counts as a failure.
    if (auto err = response.find("error"); err != response.end()) {
        int code = RpcError::InternalError;
        std::string message = "Falha no servidor de aplicação.";
        if (err->is_object()) {
            if (auto c = err->find("code"); c != err->end() && c->is_number_integer())
                code = c->get<int>();
            if (auto m = err->find("message"); m != err->end() && m->is_string())
                message = m->get<std::string>();
        }
        answer.Error = EServerError(code, message);
        return answer;
    }
    auto result = response.find("result");
    if (result == response.end() || !result->is_object() || !result->contains("value")) {
        answer.Error = BadAnswer("sem resultado em " + std::string(method));
        return answer;
    }
    // Every by-reference argument must come back before any of them is written.
    const nlohmann::json* byref = nullptr;
    if (auto b = result->find("byref"); b != result->end() && b->is_object()) byref = &*b;
    // New values are collected first and written after the loop. If arguments 1 and 3 are by
    // reference and only "1" came back, the call fails and neither variable changes.
    std::vector<std::pair<std::string*, std::string>> updates;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].RefTarget()) continue;
        const nlohmann::json* v = nullptr;
        if (byref) {
            // Keys are positions in the whole argument list, not a count of the by-reference ones.
            auto it = byref->find(std::to_string(i));
            if (it != byref->end() && it->is_string()) v = &*it;
        }
        if (!v) {
            answer.Error = BadAnswer("argumento " + std::to_string(i) + " de " +
                                     std::string(method) + " não voltou");
            return answer;
        }
        updates.emplace_back(args[i].RefTarget(), v->get<std::string>());
    }
    for (auto& [target, value] : updates) *target = std::move(value);
    answer.Value = std::move((*result)["value"]);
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
    // Stands before the try block: an exception from this hook leaves Connect even when
    // SilentConnectFailure is set. The hook may still change Host, Port or the token.
    if (OnBeforeConnect) OnBeforeConnect(*this);
    try {
        std::shared_ptr<TRpcTransport> transport = impl_->custom;
        if (!transport) {
            THttpEndpoint endpoint = ParseEndpoint(Host, Port, UseTLS);
            transport = std::make_shared<THttpTransport>(endpoint, TrustedCA(endpoint),
                                                         ConnectTimeoutSeconds, ReadTimeoutSeconds);
        }
        std::vector<TRpcArg> args = {TRpcArg::Text(ServerName)};
        // The argument list given to ReadResponse is empty because the server name is not by
        // reference, so nothing has to come back.
        TServerAnswer answer = ReadResponse(
            transport->Send({next_id_++, kConnectMethod, args}, token_), {}, kConnectMethod);
        if (answer.Failed()) throw *answer.Error;
        // Stored only after the server accepted the name, so a failed attempt leaves connected_
        // false and no active transport.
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

TServerAnswer TNetConnection::Call(std::string_view method, const std::vector<TRpcArg>& args) {
    TServerAnswer answer;
    try {
        if (!connected_) {
            bool silent = SilentConnectFailure;
            // Silence must be off here: a swallowed failure would let Call go on with a null
            // active transport. The caller's setting is restored on both ways out.
            SilentConnectFailure = false;
            try {
                Connect();
            } catch (...) {
                SilentConnectFailure = silent;
                throw;
            }
            SilentConnectFailure = silent;
        }
        // Errors worded by the server come back inside the answer without a throw, so they leave
        // the connection open.
        return ReadResponse(impl_->active->Send({next_id_++, method, args}, token_), args, method);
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

}  // namespace svc
