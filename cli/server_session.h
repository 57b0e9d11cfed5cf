// Where `retorno importar` finds the application server. Without an address (neither
// --servidor nor server.url in the settings) the server runs in this process over the
// database of the settings (the embedded SQLite file, created with the demo data on
// first use), as the named operator, and the lookups read that database read-only. With
// an address the command logs in to that server (password from RETORNO_PASSWORD or
// standard input) and opens no local database: the lookups are the server's too, unless
// the settings name a lookup database (database.url), and the session ends on the server
// (Logout, best effort) when the object goes. Either way the login globals are filled.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "services/net/net_connection.h"
#include "services/settings/settings.h"

namespace cli {

struct SessionOptions {
    std::string servidor;  // empty: server.url of the settings, else in this process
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
    static std::string ServerAddress(const svc::TSettings& settings, const SessionOptions& options);
    void LogIn(const svc::TSettings& settings, const std::string& server,
               const SessionOptions& options);
    void OpenRemoteLookups(const svc::TSettings& settings);
    void Release();

    svc::TNetConnection net_{"netRetornoCNAB"};
    std::unique_ptr<Local> local_;
    std::string companyName_;
};

// The password for a login: RETORNO_PASSWORD (removed from the environment once read),
// else one line of standard input (not echoed on a terminal).
std::string ReadPassword();

}  // namespace cli
