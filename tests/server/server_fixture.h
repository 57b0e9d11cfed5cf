// A real application server on loopback over a fresh demo database (SQLite file or a
// database of the private PostgreSQL cluster), and clients that log in to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "server/core/server_core.h"
#include "services/db/database.h"
#include "services/net/net_connection.h"
#include "tests/support/test_databases.h"

namespace servertest {

namespace rpc = retorno_server::rpc;

inline constexpr const char* kPassword = "Senha-de-Teste-5309";
inline constexpr const char* kObject = "REC00200.rdmRetornoCNAB";
inline constexpr const char* kProcessingDate = "2025-03-10";

// A fresh demo database with the test password for its operators.
std::string NewDemoDatabase(testsupport::Backend backend, const testsupport::TempDir& dir);

class ServerOnDemo {
  public:
    // idle: how long a session lives unused.
    ServerOnDemo(testsupport::Backend backend, rpc::RpcServerOptions options = {},
                 std::chrono::seconds idle = std::chrono::minutes(30));
    ~ServerOnDemo();

    const std::string& Url() const { return url_; }
    int Port() const { return port_; }
    std::string LogText() const { return logText_.str(); }
    svc::db::Connection& Db() { return *db_; }  // for the tests' own reads and setup

    std::unique_ptr<svc::TNetConnection> Client() const;
    // Logged in as DEMO (company "01") or GERENTE ("01" and "02").
    std::unique_ptr<svc::TNetConnection> LoggedIn(const std::string& operatorCode = "DEMO") const;

  private:
    testsupport::TempDir dir_;
    std::string url_;
    std::unique_ptr<svc::db::Connection> db_;
    std::ostringstream logText_;
    std::unique_ptr<retorno_server::ServerCore> core_;
    std::unique_ptr<rpc::RpcServer> server_;
    int port_ = 0;
};

// The answer of a call that must succeed (a failure fails the test with its message).
nlohmann::json Ok(const svc::TServerAnswer& answer);
// The message of a call that must fail, and its code.
struct Failure {
    int code = 0;
    std::string message;
};
Failure Fails(const svc::TServerAnswer& answer);

// Loads a packet into a table defined as the client defines it, after checking that the
// packet carries exactly the table's fields with their types and sizes.
void LoadInto(svc::TClientDataSet& table, const nlohmann::json& packet);

}  // namespace servertest
