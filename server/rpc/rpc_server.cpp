#include "server/rpc/rpc_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "server/rpc/connection_threads.h"
#include "server/rpc/guarded_server.h"
#include "server/rpc/request_stream.h"
#include "services/net/rpc_protocol.h"
#include "services/version.h"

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

// The caller's address: the peer's, or for a trusted proxy the last address of
// X-Forwarded-For, the one the proxy itself saw (those before it are the client's say).
std::string ClientAddress(const httplib::Request& req, const std::vector<std::string>& proxies) {
    const std::size_t lines = req.get_header_value_count("X-Forwarded-For");
    if (lines == 0 || std::find(proxies.begin(), proxies.end(), req.remote_addr) == proxies.end())
        return req.remote_addr;
    const std::string forwarded = req.get_header_value("X-Forwarded-For", lines - 1);
    const std::size_t comma = forwarded.rfind(',');
    std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() ? req.remote_addr : last;
}

// One POST /rpc. The session is checked on the headers, before any of the body is read:
// without one a request can only be the login or the connection check, which are small.
// The limit holds for the body as it arrives, whatever its transfer and content encoding.
void ServeRpc(Dispatcher& dispatcher, const RpcServerOptions& options, const httplib::Request& req,
              httplib::Response& res, const httplib::ContentReader& read) {
    using svc::RpcError::InvalidRequest;
    RequestStream* stream = RequestStream::Current();
    const std::string token = BearerToken(req);
    const bool session = dispatcher.HasSession(token);
    const std::uint64_t limit = session ? options.maxRequestBytes : kLoginRequestBytes;
    auto refuse = [&](int status, int code, const std::string& message) {
        if (stream) stream->CloseAfterAnswer();  // what is left of the body stays unread
        dispatcher.Log().Call("-", "", {}, code, message);
        res.status = status;
        res.set_header("Connection", "close");
        res.set_content(Dispatcher::ErrorResponse(nullptr, code, message).dump(),
                        "application/json");
    };
    auto tooLarge = [&] {
        if (session)
            refuse(413, InvalidRequest,
                   "the request exceeds the server's limit of " + std::to_string(limit) + " bytes");
        else
            refuse(413, svc::RpcError::NoSession,
                   "Sessão não iniciada ou encerrada: entre no sistema (sem sessão, um pedido tem "
                   "no máximo " +
                       std::to_string(limit) + " bytes).");
    };

    std::uint64_t announced = 0;
    if (req.has_header("Content-Length")) {
        const std::string text = req.get_header_value("Content-Length");
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), announced);
        if (ec == std::errc::result_out_of_range) return tooLarge();
        if (ec != std::errc{} || end != text.data() + text.size())
            return refuse(400, InvalidRequest, "the request's Content-Length is not a number");
    }
    // A small body is due with the headers' deadline; a session's large one gets the time
    // the slowest link still in use needs for it.
    auto deadline = stream ? stream->Deadline() : RequestStream::Clock::time_point::max();
    if (session)
        deadline = std::max(deadline, RequestStream::Clock::now() + options.requestDeadline +
                                          std::chrono::seconds((announced > 0 ? announced : limit) /
                                                               kSlowestUpload));
    if (announced > limit) {
        // A client reads the answer only once it has sent its request: the body is taken
        // in and dropped, as long as the deadline allows, never kept.
        if (stream) {
            stream->Limit(deadline, announced);
            stream->Discard(announced);
        }
        return tooLarge();
    }
    if (stream) stream->Limit(deadline, limit + kBodyFramingBytes);

    std::string body;
    body.reserve(static_cast<std::size_t>(announced));
    bool over = false;
    const bool whole = read([&](const char* data, std::size_t n) {
        if (n > limit - body.size()) {
            over = true;
            return false;
        }
        body.append(data, n);
        return true;
    });
    if (!whole) {
        if (over || (stream && stream->OverBudget())) return tooLarge();
        if (stream && stream->PastDeadline())
            return refuse(408, InvalidRequest, "the request did not arrive whole in time");
        if (res.status == 415)
            return refuse(415, InvalidRequest, "the request's content encoding is not supported");
        return refuse(400, InvalidRequest, "the request's body could not be read");
    }
    res.set_content(dispatcher.HandleBody(body, token, ClientAddress(req, options.trustedProxies)),
                    "application/json");
}

// GET /health, for a service monitor or a balancer: the version, and whether the database
// answers (503 when it does not).
void ServeHealth(const std::function<bool()>& databaseAnswers, httplib::Response& res) {
    nlohmann::json answer = {{"version", svc::kVersion}};
    if (databaseAnswers) {
        const bool answers = databaseAnswers();
        answer["database"] = answers;
        if (!answers) res.status = 503;
    }
    res.set_content(answer.dump(), "application/json");
}

// The HTTP server, with TLS when the options give a certificate.
std::unique_ptr<httplib::Server> MakeHttp(const RpcServerOptions& options) {
    const ConnectionRules rules{options.requestDeadline, kHeadBytes};
    if (!options.tlsCert.empty()) {
        auto ssl = std::make_unique<GuardedServer<httplib::SSLServer>>(
            rules, options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!ssl->is_valid())
            throw std::runtime_error("não foi possível usar o certificado TLS \"" +
                                     options.tlsCert + "\" com a chave \"" + options.tlsKey + "\"");
        return ssl;
    }
    return std::make_unique<GuardedServer<httplib::Server>>(rules);
}

// Connections, sizes and the listening socket's options.
void Configure(httplib::Server& http, const RpcServerOptions& options) {
    const std::size_t most = options.maxConnections;
    http.new_task_queue = [most] { return new ConnectionThreads(most); };
    http.set_payload_max_length(options.maxRequestBytes);
    http.set_keep_alive_max_count(100000);
    http.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, under which a second server binds the
    // port of a running one and the two share its calls (and sessions fail half the
    // time). SO_REUSEADDR alone still lets a restart bind at once.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

// A failure no handler caught: a JSON-RPC error for the caller, its text for the log only.
httplib::Server::ExceptionHandler FailureAnswer(CallLog& log) {
    return [&log](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        log.Call("-", "", {}, svc::RpcError::InternalError, what);
        res.status = 500;
        res.set_content(
            Dispatcher::ErrorResponse(nullptr, svc::RpcError::InternalError, "internal error")
                .dump(),
            "application/json");
    };
}

// Binds the listening address: the port bound, or 0 or less when it failed, errno
// saying why.
int Bind(httplib::Server& http, const RpcServerOptions& options) {
    errno = 0;
    return options.port == 0
               ? http.bind_to_any_port(options.listenAddress)
               : (http.bind_to_port(options.listenAddress, options.port) ? options.port : -1);
}

// Why the bind failed, from errno.
std::string BindFailure(const RpcServerOptions& options) {
    const int error = errno;
    std::string why;
    if (error == EADDRINUSE)
        why = ": a porta está ocupada (outro servidor já escuta nela?)";
    else if (error != 0)
        why = std::string(": ") + std::strerror(error);
    return "não foi possível escutar em " + options.listenAddress + ":" +
           std::to_string(options.port) + why;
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
        throw std::runtime_error("o TLS exige o certificado e a sua chave privada");
    for (const std::string& file : {options.tlsCert, options.tlsKey}) {
        std::error_code ec;
        if (!file.empty() && !std::filesystem::is_regular_file(file, ec))
            throw std::runtime_error("o arquivo TLS \"" + file + "\" não existe");
    }
}

int RpcServer::Start() {
    if (impl_->http) throw std::logic_error("server already started");
    CheckOptions(options_);
    tls_ = !options_.tlsCert.empty();
    impl_->http = MakeHttp(options_);
    httplib::Server& http = *impl_->http;
    Configure(http, options_);
    // Anything but POST /rpc, the health check too, is answered at once, its body never read.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && req.path == svc::kRpcPath)
            return httplib::Server::HandlerResponse::Unhandled;
        if (RequestStream* stream = RequestStream::Current()) stream->CloseAfterAnswer();
        if (req.method == "GET" && req.path == kHealthPath)
            ServeHealth(options_.databaseAnswers, res);
        else
            res.status = 404;
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post(std::string(svc::kRpcPath),
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& read) {
                  ServeRpc(dispatcher_, options_, req, res, read);
              });
    CallLog& log = dispatcher_.Log();
    http.set_exception_handler(FailureAnswer(log));

    const int port = Bind(http, options_);
    if (port <= 0) {
        const std::string failure = BindFailure(options_);  // before errno changes
        impl_->http.reset();
        throw std::runtime_error(failure);
    }
    port_ = port;
    thread_ = std::thread([&http] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    log.Write(LogLevel::Info, "escutando em " + options_.listenAddress + ":" +
                                  std::to_string(port_) + (tls_ ? " (TLS)" : ""));
    if (!tls_ && !Loopback(options_.listenAddress))
        log.Write(LogLevel::Warn,
                  "escutando além desta máquina sem TLS: senhas e tokens de sessão "
                  "trafegam às claras");
    return port_;
}

void RpcServer::Stop() {
    if (!impl_->http) return;
    impl_->http->stop();
    if (thread_.joinable()) thread_.join();
    impl_->http.reset();
}

}  // namespace retorno_server::rpc
