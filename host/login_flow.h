// Logging in: checks the operator's answers, asks the server, and picks the company and
// branch the session works in. No user interface here; the login dialog and the
// non-interactive start both go through it.
#pragma once

#include <optional>
#include <string>

#include "host/server_address.h"
#include "services/net/login_context.h"

namespace host {

// Which answer the operator must correct.
enum class LoginField { None, Server, Operator, Password, Company, Branch };

struct Credentials {
    std::string Server;  // address text, see ParseServerAddress
    std::string Operator;
    std::string Password;
};

struct AuthOutcome {
    bool Ok = false;
    std::string Message;  // why not, worded for the operator
    LoginField Field = LoginField::None;
    ServerAddress Address;
    svc::TLoginContext Context;
};

struct ConnectionOptions {
    int DefaultPort = 0;  // when the address names none
    std::string CAFile;   // for https servers; empty = the system's store
};

// Asks the server for a session. The password is wiped from credentials in any case.
AuthOutcome Authenticate(Credentials& credentials, const ConnectionOptions& options);

struct Workplace {
    bool Ok = false;
    std::string Message;
    LoginField Field = LoginField::None;
    std::string Company;  // completed codes
    std::string Branch;
};

// The company and branch typed, completed to their widths and checked against what the
// login allows. A blank answer is taken when the login leaves exactly one choice.
Workplace ChooseWorkplace(const svc::TLoginContext& context, const std::string& company,
                          const std::string& branch);

// The branches of a company that the login allows, in the server's order.
std::vector<std::string> BranchesOf(const svc::TLoginContext& context, const std::string& company);

// Ends the session on its server, best effort: one gone already, or a server that does not
// answer within the connection timeout, is nothing to report.
void LogOut(const AuthOutcome& auth, const ConnectionOptions& options);

// Fills the login globals the module reads.
void ApplyLogin(const AuthOutcome& auth, const Workplace& workplace);

}  // namespace host
