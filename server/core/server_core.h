// The application server put together once: the connections to the receivables
// database, the operators, the sessions shared with every server on that database, the
// methods of the server object and the dispatcher. retorno-server serves it over HTTP,
// the command line calls it in-process, and the tests do either.
#pragma once

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "server/methods/connection_pool.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/method_registry.h"
#include "server/rpc/rpc_server.h"
#include "server/storage/login_throttle_db.h"
#include "server/storage/operator_directory_db.h"
#include "server/storage/session_store_db.h"

namespace retorno_server {

// The server object every assembly hosts.
inline constexpr const char* kServerObject = "REC00200.rdmRetornoCNAB";

struct ServerCoreOptions {
    std::string databaseUrl;  // a database init has brought up to date
    std::chrono::seconds sessionIdle = std::chrono::minutes(30);
    std::ostream* log = &std::clog;  // one line per call, at logLevel
    rpc::LogLevel logLevel = rpc::LogLevel::Info;
    svc::db::OpenOptions connectionOptions;  // how the methods' connections are opened
    // The clock of the sessions and of the failed logins (tests turn it).
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

class ServerCore {
  public:
    // Opens the database connections; throws svc::db::DbError when they cannot be opened.
    explicit ServerCore(ServerCoreOptions options);
    ~ServerCore();
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    const std::string& DatabaseUrl() const { return options_.databaseUrl; }
    rpc::Dispatcher& Dispatcher() { return *dispatcher_; }
    rpc::CallLog& Log() { return log_; }
    storage::DbOperatorDirectory& Directory() { return *directory_; }
    storage::DbSessionStore& Sessions() { return *sessions_; }
    // Every method of the server object; WrapAll before serving to watch the calls.
    rpc::MethodRegistry& Registry() { return registry_; }
    // Whether the database answers now (the health check).
    bool DatabaseAnswers();

    // An HTTP(S) server for the dispatcher, not yet started; its health check asks this
    // database.
    std::unique_ptr<rpc::RpcServer> MakeServer(rpc::RpcServerOptions options);

  private:
    ServerCoreOptions options_;
    rpc::CallLog log_;
    std::unique_ptr<storage::DbOperatorDirectory> directory_;
    std::unique_ptr<storage::DbSessionStore> sessions_;
    std::unique_ptr<storage::DbLoginThrottle> throttle_;
    std::shared_ptr<methods::ConnectionPool> pool_;
    rpc::MethodRegistry registry_;
    std::unique_ptr<rpc::Dispatcher> dispatcher_;
};

}  // namespace retorno_server
