// Concurrent imports on SQLite wait for each other however long each one writes: a server
// whose connections have a busy timeout far shorter than an import imports them all.
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <thread>

#include "tests/server/bulk_boletos.h"
#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using svc::TRpcArg;

// The imports share no boleto: together they use 4 * 1500 = 6000 consecutive numbers, 2000001 to
// 2006000.
constexpr int kImports = 4;
constexpr int kBoletosEach = 1500;
constexpr int kFirst = 2000001;
constexpr int kBusyTimeoutMs = 5;  // far less than one import lasts

// A server on a demo SQLite database whose connections wait kBusyTimeoutMs for a lock.
class ShortTimeoutServer {
  public:
    // The boletos are added before the server starts, through a temporary connection that closes
    // at the end of its statement, so the setup holds no lock when the short timeout begins to
    // matter.
    ShortTimeoutServer() {
        url_ = NewDemoDatabase(testsupport::Backend::SQLite, dir_);
        AddBoletos(*svc::db::Open(url_), kFirst, kImports * kBoletosEach);
        retorno_server::ServerCoreOptions options;
        options.databaseUrl = url_;
        options.log = &logText_;
        options.logLevel = rpc::LogLevel::Warn;
        options.connectionOptions.busyTimeoutMs = kBusyTimeoutMs;
        core_ = std::make_unique<retorno_server::ServerCore>(std::move(options));
        server_ = core_->MakeServer(rpc::RpcServerOptions{});
        port_ = server_->Start();
    }
    // Requests must end before the members they use are destroyed.
    ~ShortTimeoutServer() { server_->Stop(); }

    std::unique_ptr<svc::TNetConnection> LoggedIn() const {
        auto c = std::make_unique<svc::TNetConnection>("netRetornoCNAB");
        c->Host = "127.0.0.1";
        c->Port = port_;
        c->ConnectTimeoutSeconds = 5;
        c->ReadTimeoutSeconds = 300;
        c->Login("DEMO", kPassword);
        return c;
    }
    // Reads through a connection of its own with the default options. A query without a value
    // gives -1, which matches no expected count.
    std::int64_t Count(const std::string& sql) const {
        return svc::db::Open(url_)->QueryInt(sql).value_or(-1);
    }

  private:
    testsupport::TempDir dir_;
    std::string url_;
    std::ostringstream logText_;
    std::unique_ptr<retorno_server::ServerCore> core_;
    std::unique_ptr<rpc::RpcServer> server_;
    int port_ = 0;
};

TEST(SQLiteImports, ConcurrentImportsWaitForEachOtherLongerThanTheBusyTimeout) {
    ShortTimeoutServer server;
    std::vector<std::unique_ptr<svc::TNetConnection>> clients;
    std::vector<std::vector<TRpcArg>> imports;
    for (int i = 0; i < kImports; ++i) {
        std::vector<Line> lines;
        for (int k = 0; k < kBoletosEach; ++k) {
            // Gives each client its own range: client 1 starts at 2001501 and ends at 2003000.
            const int n = kFirst + i * kBoletosEach + k;
            Line l;
            l.line = k + 2;
            l.number = std::to_string(n);
            // Uses the same function of the number for both amounts, so nominal and paid agree.
            l.nominal = l.paid = BulkValue(n);
            lines.push_back(l);
        }
        clients.push_back(server.LoggedIn());
        // Validation runs one client after another, before the race. The first element of the
        // answer is the staged packet that ImportaCNAB takes back below.
        const nlohmann::json validated = Ok(clients.back()->Call(
            "ValidaArqCNAB",
            {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
             TRpcArg::Packet(RetornoPacket(lines)), TRpcArg::Packet(EmptyOcorrencia()),
             TRpcArg::Packet(MsgPacket())}))[0];
        imports.push_back({TRpcArg::Text("01"), TRpcArg::Text("0001"), TRpcArg::Packet(validated),
                           TRpcArg::Packet(EmptyOcorrencia()),
                           TRpcArg::Packet(DadosPacket("01", "341", "/r/" + std::to_string(i))),
                           TRpcArg::Packet(MsgPacket()), TRpcArg::Packet(CartorioPacket())});
    }

    // All at once: each but the first meets another one's write lock.
    std::promise<void> go;
    // Each thread waits on this one future, so the calls are released together instead of as their
    // threads happen to start.
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<svc::TServerAnswer>> answers;
    for (int i = 0; i < kImports; ++i)
        answers.push_back(std::async(std::launch::async, [&, i] {
            // The index is captured by value because the loop changes it; clients and imports are
            // captured by reference and outlive the threads, whose answers are collected below.
            start.wait();
            return clients[i]->Call("ImportaCNAB", imports[i]);
        }));
    go.set_value();
    // get waits for its import, and Ok reports a refusal such as a lock timeout with the server's
    // message.
    for (int i = 0; i < kImports; ++i) Ok(answers[i].get());

    EXPECT_EQ(server.Count("SELECT COUNT(*) FROM CNABREC"), kImports);
    // Counting settlements too shows that no import was recorded without its lines: 6000 are
    // expected.
    EXPECT_EQ(server.Count("SELECT COUNT(*) FROM BAIXAREC WHERE NRCNABREC IS NOT NULL"),
              kImports * kBoletosEach);
}

}  // namespace
}  // namespace servertest
