// A real retorno-server for the host's tests: a fresh SQLite database with the demo
// data, served on a free loopback port until the object goes away.
#pragma once

#include <memory>
#include <string>

#include "tests/host/child_process.h"
#include "tests/support/temp_dir.h"

namespace hosttest {

class DemoServer {
  public:
    DemoServer();  // throws std::runtime_error with the server's output when it cannot start
    ~DemoServer();

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // sqlite:PATH of the server's database, for the clients' read-only lookups.
    std::string DatabaseUrl() const { return "sqlite:" + dir_.File("receber.sqlite").string(); }
    // The demo operators' password.
    const std::string& Password() const { return password_; }
    std::string Log() const { return process_ ? process_->Output() : std::string(); }
    const testsupport::TempDir& Dir() const { return dir_; }

  private:
    testsupport::TempDir dir_;
    std::string password_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// A loopback port nobody listens on right now.
int FreeLoopbackPort();

// Variables that keep a child program away from the user's own settings file.
std::map<std::string, std::string> IsolatedEnvironment(const testsupport::TempDir& dir);

}  // namespace hosttest
