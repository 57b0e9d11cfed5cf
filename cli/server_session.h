// Where `retorno importar` finds the application server. Without a URL the server runs
// in this process over the database of the settings (the embedded SQLite file, created
// with the demo data on first use), as the named operator; with a URL the command logs
// in to that server (password from RETORNO_PASSWORD or standard input). Either way the
// login globals are filled and the lookups read the settings' database read-only.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "services/net/net_connection.h"
#include "services/settings/settings.h"

namespace cli {

struct SessionOptions {
    std::string servidor;  // empty: in this process
    std::string operador = "DEMO";
    std::string empresa;  // completed to 2 digits
};

class ServerSession {
  public:
    // Throws std::runtime_error with the reason when there is no usable server.
    // notes: where it tells what it set up (a database created, the server reached).
    ServerSession(const svc::TSettings& settings, const SessionOptions& options,
                  std::ostream& notes);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    svc::TNetConnection& Net() { return net_; }
    const std::string& CompanyName() const { return companyName_; }

  private:
    struct Local;
    void StartLocal(const std::string& url, const SessionOptions& options, std::ostream& notes);
    void LogIn(const svc::TSettings& settings, const SessionOptions& options);

    svc::TNetConnection net_{"netRetornoCNAB"};
    std::unique_ptr<Local> local_;
    std::string companyName_;
};

// The password for a login: RETORNO_PASSWORD (removed from the environment once read),
// else one line of standard input (not echoed on a terminal).
std::string ReadPassword();

}  // namespace cli
