/*
 * Builds the server's parts in order of dependence: the stores and the connection pool, then the
 * registry filled with methods that use the pool, and last the dispatcher that ties them together.
 * Sessions and login throttle share one clock, so a test that turns it moves both.
 */
#include "server/core/server_core.h"

#include "server/methods/database_check.h"
#include "server/methods/register_methods.h"

namespace retorno_server {

ServerCore::ServerCore(ServerCoreOptions options)
    : options_(std::move(options)), log_(*options_.log, options_.logLevel) {
    const std::string& url = options_.databaseUrl;
    directory_ = std::make_unique<storage::DbOperatorDirectory>(url);
    sessions_ =
        std::make_unique<storage::DbSessionStore>(url, options_.sessionIdle, options_.clock);
    throttle_ =
        std::make_unique<storage::DbLoginThrottle>(url, rpc::ThrottlePolicy{}, options_.clock);
    pool_ = std::make_shared<methods::ConnectionPool>(url, 8, options_.connectionOptions);
    methods::RegisterServerMethods(registry_, pool_);
    dispatcher_ = std::make_unique<rpc::Dispatcher>(registry_, *directory_, *sessions_, log_,
                                                    kServerObject, throttle_.get());
}

ServerCore::~ServerCore() = default;

bool ServerCore::DatabaseAnswers() {
    return methods::DatabaseAnswers(*pool_);
}

std::unique_ptr<rpc::RpcServer> ServerCore::MakeServer(rpc::RpcServerOptions options) {
    // A health check given by the caller is kept. The default one captures this, so the core must
    // outlive the server it made.
    if (!options.databaseAnswers) options.databaseAnswers = [this] { return DatabaseAnswers(); };
    return std::make_unique<rpc::RpcServer>(std::move(options), *dispatcher_);
}

}  // namespace retorno_server
