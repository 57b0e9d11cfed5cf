// The HTTP(S) face of the dispatcher: POST /rpc only, on 127.0.0.1 unless told otherwise.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "server/rpc/dispatcher.h"

namespace retorno_server::rpc {

// The largest request body the server reads. Confirming a return sends the staging table
// and its occurrences: measured in JSON, 1,000,000 validated staged lines take 347 MiB and
// one occurrence per line another 76 MiB, so 1 GiB admits such a return with room to spare.
inline constexpr std::size_t kDefaultMaxRequestBytes = std::size_t{1} << 30;  // 1 GiB

struct RpcServerOptions {
    std::string listenAddress = "127.0.0.1";
    int port = 0;         // 0: any free port; Port() tells which
    std::string tlsCert;  // both set: HTTPS with this certificate and private key (PEM files)
    std::string tlsKey;
    std::size_t maxRequestBytes = kDefaultMaxRequestBytes;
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
