#include "server/rpc/rpc_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "services/net/rpc_protocol.h"

namespace retorno_server::rpc {

struct RpcServer::Impl {
    std::unique_ptr<httplib::Server> http;
};

namespace {

std::string BearerToken(const httplib::Request& req) {
    std::string value = req.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    if (value.size() <= scheme.size()) return {};
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != scheme[i]) return {};
    return value.substr(scheme.size());
}

bool Loopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost" ||
           address.starts_with("127.");
}

}  // namespace

RpcServer::RpcServer(RpcServerOptions options, Dispatcher& dispatcher)
    : options_(std::move(options)), dispatcher_(dispatcher), impl_(std::make_unique<Impl>()) {}

RpcServer::~RpcServer() {
    Stop();
}

bool RpcServer::Running() const {
    return impl_->http && impl_->http->is_running();
}

void RpcServer::CheckOptions(const RpcServerOptions& options) {
    if (options.tlsCert.empty() != options.tlsKey.empty())
        throw std::runtime_error("TLS needs both a certificate and its private key");
    for (const std::string& file : {options.tlsCert, options.tlsKey}) {
        std::error_code ec;
        if (!file.empty() && !std::filesystem::is_regular_file(file, ec))
            throw std::runtime_error("TLS file \"" + file + "\" does not exist");
    }
}

int RpcServer::Start() {
    if (impl_->http) throw std::logic_error("server already started");
    CheckOptions(options_);
    tls_ = !options_.tlsCert.empty();
    if (tls_) {
        auto ssl =
            std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
        if (!ssl->is_valid())
            throw std::runtime_error("cannot use the TLS certificate \"" + options_.tlsCert +
                                     "\" with the key \"" + options_.tlsKey + "\"");
        impl_->http = std::move(ssl);
    } else {
        impl_->http = std::make_unique<httplib::Server>();
    }
    httplib::Server& http = *impl_->http;
    http.set_payload_max_length(options_.maxRequestBytes);
    http.set_keep_alive_max_count(100000);
    http.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, under which a second server binds the
    // port of a running one and the two share its calls (and sessions fail half the
    // time). SO_REUSEADDR alone still lets a restart bind at once.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.Post(
        std::string(svc::kRpcPath), [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(dispatcher_.HandleBody(req.body, BearerToken(req)), "application/json");
        });
    // httplib refuses an oversized body itself; say so in JSON-RPC terms.
    std::size_t limit = options_.maxRequestBytes;
    CallLog& log = dispatcher_.Log();
    httplib::Server::HandlerWithResponse onError = [limit, &log](const httplib::Request&,
                                                                 httplib::Response& res) {
        if (res.status != 413) return httplib::Server::HandlerResponse::Unhandled;
        std::string message =
            "the request exceeds the server's limit of " + std::to_string(limit) + " bytes";
        log.Call("-", "", {}, svc::RpcError::InvalidRequest, message);
        res.set_content(
            Dispatcher::ErrorResponse(nullptr, svc::RpcError::InvalidRequest, message).dump(),
            "application/json");
        return httplib::Server::HandlerResponse::Handled;
    };
    http.set_error_handler(std::move(onError));

    errno = 0;
    int port =
        options_.port == 0
            ? http.bind_to_any_port(options_.listenAddress)
            : (http.bind_to_port(options_.listenAddress, options_.port) ? options_.port : -1);
    if (port <= 0) {
        const int error = errno;
        impl_->http.reset();
        std::string why;
        if (error == EADDRINUSE)
            why = ": the port is taken (is another server running there?)";
        else if (error != 0)
            why = std::string(": ") + std::strerror(error);
        throw std::runtime_error("cannot listen on " + options_.listenAddress + ":" +
                                 std::to_string(options_.port) + why);
    }
    port_ = port;
    thread_ = std::thread([&http] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    log.Write(LogLevel::Info, "listening on " + options_.listenAddress + ":" +
                                  std::to_string(port_) + (tls_ ? " (TLS)" : ""));
    if (!tls_ && !Loopback(options_.listenAddress))
        log.Write(LogLevel::Warn,
                  "listening beyond this machine without TLS: passwords and session tokens "
                  "travel in the clear");
    return port_;
}

void RpcServer::Stop() {
    if (!impl_->http) return;
    impl_->http->stop();
    if (thread_.joinable()) thread_.join();
    impl_->http.reset();
}

}  // namespace retorno_server::rpc
