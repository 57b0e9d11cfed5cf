/*
 * Starts a complete server inside the test process on a fresh SQLite demo database and logs an
 * operator in to the process-wide login state that the client code reads. Each server method is
 * wrapped in a counter, so a test can tell which calls reached the server. The database must exist
 * before the methods are registered, and the server must be running before the login.
 */
#include "tests/browser/demo_server.h"

#include "server/methods/register_methods.h"
#include "server/storage/init_database.h"
#include "services/db/lookup_database.h"
#include "services/net/net_connection.h"
#include "services/util/morvala.h"

namespace browsertest {

namespace {

// The demo operators' password of these tests only.
constexpr const char* kPassword = "Teste-Retorno-4417";

}  // namespace

DemoServer::DemoServer(const std::string& operatorCode) {
    using namespace retorno_server;
    url_ = "sqlite:" + dir_.File("retorno.db").string();
    storage::InitOptions init;
    init.demo = true;
    init.demoOptions.operatorPassword = kPassword;
    init.demoOptions.processingDate = kProcessingDate;
    storage::InitDatabase(url_, init);

    // Every method of the server object, each counting its calls.
    rpc::MethodRegistry methods;
    methods::RegisterServerMethods(methods, url_);
    for (const std::string& name : methods.Names()) {
        const rpc::MethodSpec* spec = methods.Find(name);
        // The handler is copied into the lambda because `methods` ends with the constructor. The
        // lock covers only the count, so handlers can still run at the same time.
        registry_.Add(name, spec->params,
                      [this, name, handler = spec->handler](rpc::CallContext& c) {
                          {
                              std::lock_guard lock(mutex_);
                              ++calls_[name];
                          }
                          return handler(c);
                      });
    }
    directory_ = std::make_unique<storage::DbOperatorDirectory>(url_);
    dispatcher_ = std::make_unique<rpc::Dispatcher>(registry_, *directory_, sessions_, log_,
                                                    "REC00200.rdmRetornoCNAB");
    server_ = std::make_unique<rpc::RpcServer>(rpc::RpcServerOptions{}, *dispatcher_);
    // The login below connects to this port, so it must be known first.
    port_ = server_->Start();

    svc::db::OpenLookupDatabase(url_);
    LoginAs(operatorCode, "01");
}

DemoServer::~DemoServer() {
    // The shared login and lookup database are cleared first, so nothing is left pointing at a
    // stopped server.
    svc::Morvala::ClearLogin();
    svc::db::CloseLookupDatabase();
    server_->Stop();
}

void DemoServer::LoginAs(const std::string& operatorCode, const std::string& company) {
    svc::TNetConnection net("netLogin");
    net.Host = "127.0.0.1";
    net.Port = port_;
    svc::TLoginContext context = net.Login(operatorCode, kPassword);
    svc::Morvala::LoginContext login;
    login.operatorCode = context.OperatorCode;
    login.operatorName = context.OperatorName;
    login.companies = context.Companies;
    for (const svc::TBranch& b : context.Branches) {
        login.branches.push_back({b.Code, b.ProcessingDate});
        // The first branch listed for the company becomes the current one; with none, it stays
        // empty.
        if (b.Company == company && login.branch.empty()) login.branch = b.Code;
    }
    login.company = company;
    login.sessionToken = context.Token;
    svc::Morvala::SetLogin(login);
    svc::Morvala::SetServer("127.0.0.1", port_);
}

int DemoServer::Calls(const std::string& method) {
    std::lock_guard lock(mutex_);
    // A method that was never called gets an entry of 0, a write that also needs the lock.
    return calls_[method];
}

}  // namespace browsertest
