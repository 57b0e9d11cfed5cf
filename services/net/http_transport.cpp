/*
 * Turns a server address into a checked endpoint and posts JSON-RPC requests to it over HTTP or
 * HTTPS, giving back the raw text of the reply. ParseEndpoint settles host, port and TLS; the
 * transport builds one client from such an endpoint and reuses it for each Send. Failures on
 * either path, from a bad address to a reply that is no JSON object, surface as EServerError with
 * RpcError::TransportFailure.
 */
#include "services/net/http_transport.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>

namespace svc {
namespace {

EServerError Unreachable(const std::string& where, const std::string& why) {
    return EServerError(
        RpcError::TransportFailure,
        "Não foi possível comunicar com o servidor de aplicação em " + where + ": " + why + ".");
}

}  // namespace

THttpEndpoint ParseEndpoint(const std::string& host, int port, bool useTLS) {
    THttpEndpoint e{host, port, useTLS};
    std::string_view rest = host;
    if (rest.starts_with("https://")) {
        e.TLS = true;
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        e.TLS = false;
        rest.remove_prefix(7);
    }
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        // A lone trailing slash is tolerated; a longer path is refused, since an endpoint has no
        // place for one.
        if (rest.substr(slash) != "/")
            throw EServerError(RpcError::TransportFailure,
                               "Endereço do servidor inválido: \"" + host + "\".");
        rest = rest.substr(0, slash);
    }
    if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        std::string_view digits = rest.substr(colon + 1);
        int p = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), p);
        // The end check refuses trailing characters ("80x"); an empty or overflowing number fails
        // through ec.
        if (ec != std::errc{} || end != digits.data() + digits.size())
            throw EServerError(RpcError::TransportFailure,
                               "Endereço do servidor inválido: \"" + host + "\".");
        e.Port = p;
        rest = rest.substr(0, colon);
    }
    e.Host = std::string(rest);
    if (e.Host.empty())
        throw EServerError(RpcError::TransportFailure, "Servidor de aplicação não informado.");
    // Checked last, so it covers the port argument as well as one read from the text.
    if (e.Port <= 0 || e.Port > 65535)
        throw EServerError(RpcError::TransportFailure, "Porta do servidor de aplicação inválida: " +
                                                           std::to_string(e.Port) + ".");
    return e;
}

struct THttpTransport::Impl {
    THttpEndpoint endpoint;
    std::unique_ptr<httplib::Client> client;
};

THttpTransport::THttpTransport(const THttpEndpoint& endpoint, const std::string& caFile,
                               int connectTimeout, int readTimeout)
    : impl_(std::make_unique<Impl>()) {
    impl_->endpoint = endpoint;
    std::string url = (endpoint.TLS ? "https://" : "http://") + endpoint.Host + ":" +
                      std::to_string(endpoint.Port);
    impl_->client = std::make_unique<httplib::Client>(url);
    auto& c = *impl_->client;
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_connection_timeout(connectTimeout, 0);
    // In seconds; the same limit serves for reading and writing.
    c.set_read_timeout(readTimeout, 0);
    c.set_write_timeout(readTimeout, 0);
    if (endpoint.TLS) {
        if (!caFile.empty()) c.set_ca_cert_path(caFile.c_str());
        c.enable_server_certificate_verification(true);
    }
}

// Defined here, where Impl is complete, because destroying it needs the full type.
THttpTransport::~THttpTransport() = default;

std::string THttpTransport::Where() const {
    return impl_->endpoint.Host + ":" + std::to_string(impl_->endpoint.Port);
}

std::string THttpTransport::Send(const TRpcRequest& request, const std::string& token) {
    std::string body = request.ToText();
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    // Handed over piece by piece: the library would otherwise hold a copy of a large body.
    auto res = impl_->client->Post(
        std::string(kRpcPath), headers, body.size(),
        [&body](size_t offset, size_t length, httplib::DataSink& sink) {
            // Called repeatedly until body.size() bytes are sent, so body must stay unchanged
            // until Post returns.
            return sink.write(body.data() + offset, std::min(length, body.size() - offset));
        },
        "application/json");
    if (!res) {
        std::string why = httplib::to_string(res.error());
        if (res.error() == httplib::Error::SSLServerVerification)
            why = "certificado do servidor não confere";
        throw Unreachable(Where(), why);
    }
    body.clear();
    body.shrink_to_fit();
    // The server words even its HTTP-level refusals (a request too large) as JSON-RPC errors;
    // anything else (a proxy's page) is no answer. The object itself is read by the caller.
    const std::size_t first = res->body.find_first_not_of(" \t\r\n");
    const std::size_t last = res->body.find_last_not_of(" \t\r\n");
    // A blank body stops at the first test, before npos could be used as an index. Only the outer
    // braces are checked, whatever the HTTP status.
    if (first == std::string::npos || res->body[first] != '{' || res->body[last] != '}')
        throw Unreachable(Where(), "resposta inválida (HTTP " + std::to_string(res->status) + ")");
    // Moved explicitly, as returning a member would otherwise copy the whole reply.
    return std::move(res->body);
}

}  // namespace svc
