// The HTTP(S) face of the dispatcher: POST /rpc, and GET /health without a login; on
// 127.0.0.1 unless told otherwise.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/rpc/dispatcher.h"

namespace retorno_server::rpc {

// The largest request body a session may send. Confirming a return sends the staging
// table and its occurrences as packet text: 1,000,000 staged lines of an Itaú file, as
// validation completes them, take 322 MiB and one bank occurrence each another 44 MiB
// (366 MiB), so 512 MiB admits such a return with two fifths to spare.
inline constexpr std::size_t kDefaultMaxRequestBytes = std::size_t{512} << 20;
// Without a session a request can only be the login or the connection check.
inline constexpr std::size_t kLoginRequestBytes = 64 * 1024;
// The path of the health check, answered without a login.
inline constexpr std::string_view kHealthPath = "/health";
// A request line and its headers.
inline constexpr std::size_t kHeadBytes = 64 * 1024;
// Chunk sizes and the like around a body, beyond its limit.
inline constexpr std::size_t kBodyFramingBytes = 64 * 1024;
// The slowest upload a large body is given time for, in bytes a second.
inline constexpr std::uint64_t kSlowestUpload = 64 * 1024;

struct RpcServerOptions {
    std::string listenAddress = "127.0.0.1";
    int port = 0;         // 0: any free port; Port() tells which
    std::string tlsCert;  // both set: HTTPS with this certificate and private key (PEM files)
    std::string tlsKey;
    std::size_t maxRequestBytes = kDefaultMaxRequestBytes;
    // From its first byte, a request's headers (and all of a request without a session)
    // must arrive within it; a connection that sends nothing ends after 5 s.
    std::chrono::milliseconds requestDeadline = std::chrono::seconds(10);
    // Connections served at once, each on a thread of its own; more wait their turn.
    std::size_t maxConnections = 256;
    // Reverse proxies in front: for a request from one of them the client is the address
    // it put last in X-Forwarded-For (login failures are counted by it).
    std::vector<std::string> trustedProxies;
    // Whether the database answers, for GET /health (unset: the answer leaves it out).
    std::function<bool()> databaseAnswers;
};

class RpcServer {
  public:
    RpcServer(RpcServerOptions options, Dispatcher& dispatcher);
    ~RpcServer();  // stops
    RpcServer(const RpcServer&) = delete;
    RpcServer& operator=(const RpcServer&) = delete;

    // Throws std::runtime_error for options Start would refuse before binding (TLS files).
    static void CheckOptions(const RpcServerOptions& options);

    // Binds and serves on a thread of its own; returns the port once it accepts
    // connections. Throws std::runtime_error (bad TLS files, address in use).
    int Start();
    void Stop();
    int Port() const { return port_; }
    bool Running() const;
    bool TLS() const { return tls_; }

  private:
    struct Impl;
    RpcServerOptions options_;
    Dispatcher& dispatcher_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace retorno_server::rpc
