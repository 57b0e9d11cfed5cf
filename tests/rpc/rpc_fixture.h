// A real server on loopback with a few methods that show what the framework does.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "server/rpc/dispatcher.h"
#include "server/rpc/password.h"
#include "server/rpc/rpc_server.h"
#include "server/rpc/session_table.h"
#include "server/rpc/throttle_table.h"
#include "services/net/net_connection.h"
#include "tests/rpc/memory_directory.h"

namespace retorno_server::rpc::testing {

// Test base that runs an in-process server over an in-memory directory. SetUp fills the directory
// and registers the methods, but nothing listens until a test calls Start, which records the port
// that Client and LoggedIn need. The server is declared after the dispatcher and what the
// dispatcher is built from, so it is destroyed before them.
inline constexpr const char* kPassword = "pw-Retorno-7781";
inline constexpr const char* kObject = "REC00200.rdmRetornoCNAB";

class RpcTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The hash is static, so suites derived from this class share one computation.
        if (hash_.empty()) hash_ = HashPassword(kPassword);
    }

    void SetUp() override {
        directory.Put("DEMO", {"Operador Demo", hash_, {"01"}, {{"0001", "01", 45000.0}}});
        directory.Put("SEMSENHA", {"Sem senha", std::nullopt, {"01"}, {}});
        RegisterMethods();
    }

    void RegisterMethods();

    void Start(RpcServerOptions options = {}) {
        server = std::make_unique<RpcServer>(std::move(options), dispatcher);
        port = server->Start();
    }

    // A connection to the running server, not yet connected.
    std::unique_ptr<svc::TNetConnection> Client() {
        auto c = std::make_unique<svc::TNetConnection>("netTest");
        c->Host = "127.0.0.1";
        c->Port = port;
        c->ConnectTimeoutSeconds = 2;
        c->ReadTimeoutSeconds = 10;
        return c;
    }
    std::unique_ptr<svc::TNetConnection> LoggedIn() {
        auto c = Client();
        c->Login("DEMO", kPassword);
        return c;
    }

    MemoryDirectory directory;
    MethodRegistry registry;
    // Sessions and throttle both read this value as their clock. It stands still unless a test
    // assigns it, so time limits can be crossed without sleeping.
    SessionTable::Clock::time_point now = SessionTable::Clock::now();
    SessionTable sessions{std::chrono::minutes(30), [this] { return now; }};
    std::ostringstream logText;
    CallLog log{logText, LogLevel::Debug};
    ThrottleTable throttle{{}, [this] { return now; }};
    Dispatcher dispatcher{registry, directory, sessions, log, kObject, &throttle};
    std::unique_ptr<RpcServer> server;
    int port = 0;

  private:
    static inline std::string hash_;
};

}  // namespace retorno_server::rpc::testing
