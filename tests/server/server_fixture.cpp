/*
 * Creates and fills a demo database, runs a server on it inside the test process and hands out
 * clients that reach it over loopback. The database must be complete before the core is built on
 * its URL, and the server starts last. The helpers at the end turn answers into test results, so
 * that tests can work with plain values.
 */
#include "tests/server/server_fixture.h"

#include "server/storage/init_database.h"

namespace servertest {

std::string NewDemoDatabase(testsupport::Backend backend, const testsupport::TempDir& dir) {
    const std::string url = testsupport::NewDatabaseUrl(backend, dir);
    retorno_server::storage::InitOptions options;
    options.demo = true;
    options.demoOptions.operatorPassword = kPassword;
    options.demoOptions.processingDate = kProcessingDate;
    retorno_server::storage::InitDatabase(url, options);
    return url;
}

ServerOnDemo::ServerOnDemo(testsupport::Backend backend, rpc::RpcServerOptions options,
                           std::chrono::seconds idle) {
    url_ = NewDemoDatabase(backend, dir_);
    db_ = svc::db::Open(url_);
    retorno_server::ServerCoreOptions core;
    core.databaseUrl = url_;
    core.sessionIdle = idle;
    // The core keeps writing here, so logText_ is declared before core_ and destroyed after it.
    core.log = &logText_;
    core_ = std::make_unique<retorno_server::ServerCore>(std::move(core));
    server_ = core_->MakeServer(std::move(options));
    port_ = server_->Start();
}

// Stops serving while the core, log and database directory still exist; the members go only after
// this body.
ServerOnDemo::~ServerOnDemo() {
    server_->Stop();
}

std::unique_ptr<svc::TNetConnection> ServerOnDemo::Client() const {
    auto c = std::make_unique<svc::TNetConnection>("netRetornoCNAB");
    c->Host = "127.0.0.1";
    c->Port = port_;
    c->ConnectTimeoutSeconds = 5;
    c->ReadTimeoutSeconds = 300;
    return c;
}

std::unique_ptr<svc::TNetConnection> ServerOnDemo::LoggedIn(const std::string& operatorCode) const {
    auto c = Client();
    c->Login(operatorCode, kPassword);
    return c;
}

nlohmann::json Ok(const svc::TServerAnswer& answer) {
    EXPECT_FALSE(answer.Failed()) << (answer.Error ? answer.Error->what() : "");
    // EXPECT does not end the test, so a failed call yields a null value to continue with.
    return answer.Failed() ? nlohmann::json() : answer.Value;
}

Failure Fails(const svc::TServerAnswer& answer) {
    EXPECT_TRUE(answer.Failed()) << "the call was expected to fail: " << answer.Value.dump();
    if (!answer.Failed()) return {};
    return {answer.Error->Code, answer.Error->what()};
}

void LoadInto(svc::TClientDataSet& table, const nlohmann::json& packet) {
    const nlohmann::json expected = table.ToPacket(svc::PacketRows::All)["fields"];
    // ASSERT returns from this function only: the caller goes on, with the table not loaded.
    ASSERT_TRUE(packet.is_object() && packet.contains("fields")) << packet.dump();
    EXPECT_EQ(packet["fields"], expected) << "fields of " << table.Name();
    table.LoadFromPacket(packet);
}

}  // namespace servertest
