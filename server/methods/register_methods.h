// Registers the methods of the server object "REC00200.rdmRetornoCNAB" into the
// server's method registry, each declaring its arguments' kinds and working on a
// connection of the pool.
#pragma once

#include <memory>

#include "server/methods/connection_pool.h"
#include "server/rpc/method_registry.h"

namespace retorno_server::methods {

void RegisterServerMethods(rpc::MethodRegistry& registry, std::shared_ptr<ConnectionPool> pool);

}  // namespace retorno_server::methods
