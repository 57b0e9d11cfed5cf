#include "host/login_flow.h"

#include <sodium.h>

#include <algorithm>

#include "services/net/net_connection.h"
#include "services/net/rpc_protocol.h"
#include "services/util/consiste.h"
#include "services/util/morvala.h"

namespace host {
namespace {

// The company and branch combos of the login dialog limit typing to the same widths, written there
// as 2 and 4; change both places together.
constexpr int kCompanyWidth = 2;
constexpr int kBranchWidth = 4;

void Wipe(std::string& secret) {
    // The bytes are overwritten before clear(), which would just set the length to zero and leave
    // them in memory. sodium_memzero is not optimised away as a plain memset could be.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

AuthOutcome Refuse(LoginField field, std::string message) {
    AuthOutcome outcome;
    outcome.Field = field;
    outcome.Message = std::move(message);
    return outcome;
}

void PointAt(svc::TNetConnection& net, const ServerAddress& address,
             const ConnectionOptions& options) {
    net.Host = address.Url;
    net.Port = address.Port;
    net.CAFile = options.CAFile;
}

}  // namespace

AuthOutcome Authenticate(Credentials& credentials, const ConnectionOptions& options) {
    std::string password = credentials.Password;
    Wipe(credentials.Password);
    struct WipeOnExit {
        std::string& s;
        ~WipeOnExit() { Wipe(s); }
    } wipeOnExit{password};

    auto address = ParseServerAddress(credentials.Server, options.DefaultPort);
    if (!address)
        return Refuse(LoginField::Server, "Endereço do servidor inválido: \"" +
                                              svc::Consiste::AllTrim(credentials.Server) +
                                              "\". Use máquina:porta, por exemplo "
                                              "127.0.0.1:8400.");
    std::string operatorCode = svc::Consiste::AllTrim(credentials.Operator);
    if (operatorCode.empty()) return Refuse(LoginField::Operator, "Informe o operador.");
    if (password.empty()) return Refuse(LoginField::Password, "Informe a senha.");

    svc::TNetConnection net("hostLogin");
    PointAt(net, *address, options);
    try {
        AuthOutcome outcome;
        outcome.Context = net.Login(operatorCode, password);
        outcome.Ok = true;
        outcome.Address = *address;
        return outcome;
    } catch (const svc::EServerError& e) {
        if (e.Code == svc::RpcError::LoginRefused)
            return Refuse(LoginField::Password, "Operador ou senha inválidos.");
        if (e.Code == svc::RpcError::TransportFailure)
            return Refuse(LoginField::Server, "Não foi possível conectar ao servidor " +
                                                  FormatServerAddress(*address) + ": " + e.what());
        return Refuse(LoginField::None, std::string("O servidor recusou o acesso: ") + e.what());
    }
}

std::vector<std::string> BranchesOf(const svc::TLoginContext& context, const std::string& company) {
    std::vector<std::string> branches;
    // The comparison is exact, so company must already be completed: "1" does not match "01". An
    // unknown company gives an empty list.
    for (const auto& b : context.Branches)
        if (b.Company == company) branches.push_back(b.Code);
    return branches;
}

// Settles the company first, because it decides which branches count. With the one company "01"
// and its one branch "0001", two blank answers give "01" and "0001". On a refusal Ok stays false,
// while Company and Branch hold what was worked out so far.
Workplace ChooseWorkplace(const svc::TLoginContext& context, const std::string& company,
                          const std::string& branch) {
    Workplace w;
    w.Company = svc::Consiste::AllTrim(company);
    // With several companies a blank answer stays blank and is refused below, rather than guessed.
    if (w.Company.empty() && context.Companies.size() == 1) w.Company = context.Companies[0];
    if (w.Company.empty()) {
        w.Field = LoginField::Company;
        w.Message = context.Companies.empty() ? "O operador não tem acesso a nenhuma empresa."
                                              : "Informe a empresa.";
        return w;
    }
    w.Company = svc::Consiste::Ajusta(w.Company, kCompanyWidth);  // "1" is company "01"
    const auto& companies = context.Companies;
    if (std::find(companies.begin(), companies.end(), w.Company) == companies.end()) {
        w.Field = LoginField::Company;
        w.Message =
            "Empresa " + w.Company + " não liberada para o operador " + context.OperatorCode + ".";
        return w;
    }

    // Needs the completed company code, so it comes after the padding and the check above.
    auto branches = BranchesOf(context, w.Company);
    w.Branch = svc::Consiste::AllTrim(branch);
    if (w.Branch.empty() && branches.size() == 1) w.Branch = branches[0];
    if (w.Branch.empty()) {
        w.Field = LoginField::Branch;
        w.Message = branches.empty() ? "A empresa " + w.Company + " não tem filial cadastrada."
                                     : "Informe a filial.";
        return w;
    }
    w.Branch = svc::Consiste::Ajusta(w.Branch, kBranchWidth);
    // Searched among this company's branches alone: a code that exists just under another company
    // is refused.
    if (std::find(branches.begin(), branches.end(), w.Branch) == branches.end()) {
        w.Field = LoginField::Branch;
        w.Message = "Filial " + w.Branch + " não pertence à empresa " + w.Company + ".";
        return w;
    }
    w.Ok = true;
    return w;
}

void LogOut(const AuthOutcome& auth, const ConnectionOptions& options) {
    if (!auth.Ok) return;
    svc::TNetConnection net("hostLogout");
    PointAt(net, auth.Address, options);
    net.SetSessionToken(auth.Context.Token);
    net.Logout();
}

void ApplyLogin(const AuthOutcome& auth, const Workplace& workplace) {
    svc::Morvala::SetServer(auth.Address.Url, auth.Address.Port);
    svc::Morvala::SetLogin(svc::ToMorvala(auth.Context, workplace.Company, workplace.Branch));
}

}  // namespace host
