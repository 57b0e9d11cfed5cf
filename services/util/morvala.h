// Login globals of the process: who is logged in, for which company and branch, the
// processing date of each branch, and where the application server is. Whoever logs in
// (the host's login dialog, the command line) fills them; the forms only read them.
// One copy per process (this library is shared); safe to use from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/util/datetime.h"

namespace svc::Morvala {

struct Branch {
    std::string code;              // CDFILIAL, e.g. "0001"
    TDateTime processingDate = 0;  // the branch's processing date
};

struct LoginContext {
    std::string operatorCode;  // Operador
    std::string operatorName;
    std::vector<std::string> companies;  // companies the operator may work for
    std::vector<Branch> branches;
    std::string company;       // EmprProc
    std::string branch;        // FiliProc
    std::string sessionToken;  // the server's session; never logged or shown
};

void SetLogin(LoginContext context);
void ClearLogin();  // keeps the server address
bool LoggedIn();
LoginContext CurrentLogin();

void SetServer(std::string url, int port);
std::string WebURL();
int WebPort();

std::string EmprProc();
std::string FiliProc();
std::string Operador();
std::string NomeOperador();
std::string SessionToken();
// Processing date of a branch; the zero date for a branch the login does not have.
TDateTime DataProc(std::string_view branch);

// True when `op` is the logged-in operator and `company` is among the companies that
// operator may work for. Other operators' rights are the server's to check.
bool AcessoOperEmpresa(std::string_view op, std::string_view company);

}  // namespace svc::Morvala
