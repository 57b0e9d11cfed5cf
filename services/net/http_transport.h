// The HTTP(S) transport of TNetConnection: one keep-alive client per connection.
#pragma once

#include <memory>
#include <string>

#include "services/net/net_connection.h"

namespace svc {

struct THttpEndpoint {
    std::string Host;  // without scheme or port
    int Port = 0;
    bool TLS = false;
};

// Reads Host ("name", "http://name[:port]", "https://name[:port]") and Port.
// Throws EServerError (TransportFailure) for an address it cannot use.
THttpEndpoint ParseEndpoint(const std::string& host, int port, bool useTLS);

class THttpTransport : public TRpcTransport {
  public:
    THttpTransport(const THttpEndpoint& endpoint, const std::string& caFile, int connectTimeout,
                   int readTimeout);
    ~THttpTransport() override;
    std::string Send(const TRpcRequest& request, const std::string& token) override;
    std::string Where() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace svc
