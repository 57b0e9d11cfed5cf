// The connection's transport for in-process use: requests go straight to a dispatcher
// as a named operator, without HTTP and without login (a command line on a local database).
#pragma once

#include <string>

#include "server/rpc/dispatcher.h"
#include "services/net/net_connection.h"

namespace retorno_server::rpc {

class LocalTransport : public svc::TRpcTransport {
  public:
    LocalTransport(Dispatcher& dispatcher, std::string operatorCode)
        : dispatcher_(dispatcher), operator_(std::move(operatorCode)) {}
    std::string Send(const svc::TRpcRequest& request, const std::string& token) override {
        return dispatcher_.HandleLocal(request.ToText(), operator_);
    }

  private:
    Dispatcher& dispatcher_;
    std::string operator_;
};

}  // namespace retorno_server::rpc
