/*
 * Creates a demo database, starts a server over it on a free-standing port and logs this process
 * in, so that forms can run against it. The constructor's order matters: the database exists
 * before the core opens it, the methods are wrapped before the server starts, and the login comes
 * last because it needs the port. The handlers and Calls share the call counts under one mutex.
 */
#include "tests/browser/demo_server.h"

#include "server/storage/init_database.h"
#include "services/db/lookup_database.h"
#include "services/net/net_connection.h"
#include "services/util/morvala.h"

namespace browsertest {

DemoServer::DemoServer(const std::string& operatorCode) {
    using namespace retorno_server;
    url_ = "sqlite:" + dir_.File("retorno.db").string();
    storage::InitOptions init;
    init.demo = true;
    init.demoOptions.operatorPassword = kDemoPassword;
    init.demoOptions.processingDate = kProcessingDate;
    storage::InitDatabase(url_, init);

    ServerCoreOptions options;
    options.databaseUrl = url_;
    options.log = &logText_;
    options.logLevel = rpc::LogLevel::Off;
    core_ = std::make_unique<ServerCore>(std::move(options));
    // Every method of the server object, each counting its calls.
    core_->Registry().WrapAll([this](const std::string& name, rpc::MethodHandler handler) {
        // The lock covers only the count and is released before the handler runs, so a long call
        // does not hold up others or a test reading Calls.
        return [this, name, handler = std::move(handler)](rpc::CallContext& c) {
            {
                std::lock_guard lock(mutex_);
                ++calls_[name];
            }
            return handler(c);
        };
    });
    server_ = core_->MakeServer(rpc::RpcServerOptions{});
    port_ = server_->Start();

    svc::db::OpenLookupDatabase(url_);
    LoginAs(operatorCode, "01");
}

DemoServer::~DemoServer() {
    svc::Morvala::ClearLogin();
    svc::db::CloseLookupDatabase();
    // Stopped while mutex_ and calls_ still exist: members are destroyed in reverse order, so both
    // would go before server_, and the wrapped handlers use them.
    server_->Stop();
}

void DemoServer::LoginAs(const std::string& operatorCode, const std::string& company) {
    svc::TNetConnection net("netLogin");
    net.Host = "127.0.0.1";
    net.Port = port_;
    svc::Morvala::SetLogin(svc::ToMorvala(net.Login(operatorCode, kDemoPassword), company));
    svc::Morvala::SetServer("127.0.0.1", port_);
}

void DemoServer::EndSession(const std::string& token) {
    core_->Sessions().Close(token);
}

int DemoServer::Calls(const std::string& method) {
    std::lock_guard lock(mutex_);
    return calls_[method];
}

}  // namespace browsertest
