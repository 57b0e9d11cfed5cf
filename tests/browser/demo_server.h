// A real application server on loopback over a fresh SQLite database with the demo data,
// logged in as the demo operator "DEMO" for company "01", branch "0001": what the
// "Retorno" and filter forms need to run as in the host. The lookups read the same
// database read-only. Counts the calls of each server method.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "server/core/server_core.h"
#include "tests/support/temp_dir.h"

namespace browsertest {

// The demo branches' processing date.
inline constexpr const char* kProcessingDate = "2025-03-14";
// The demo operators' password of these tests only.
inline constexpr const char* kDemoPassword = "Teste-Retorno-4417";

class DemoServer {
  public:
    // operatorCode: who logs in ("DEMO" may work for company "01" only).
    explicit DemoServer(const std::string& operatorCode = "DEMO");
    ~DemoServer();

    int Port() const { return port_; }
    const std::string& Url() const { return url_; }
    // Calls of a method so far.
    int Calls(const std::string& method);
    // Logs in again as another operator (login globals and session).
    void LoginAs(const std::string& operatorCode, const std::string& company);
    // Ends a session on the server, as a logout from elsewhere does: its next call fails.
    void EndSession(const std::string& token);

  private:
    testsupport::TempDir dir_{"retorno-browser"};
    std::string url_;
    std::ostringstream logText_;
    std::unique_ptr<retorno_server::ServerCore> core_;
    std::unique_ptr<retorno_server::rpc::RpcServer> server_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, int> calls_;
};

}  // namespace browsertest
