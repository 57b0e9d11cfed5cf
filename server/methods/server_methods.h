// The methods of the server object "REC00200.rdmRetornoCNAB", each on an open connection
// to the receivables database. Arguments come as the client sends them (codes are
// completed with leading zeros here); answers are what the client loads (packets) or null.
// A refusal is MethodFailure, a wrong argument BadArgument; neither changes anything.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "server/rpc/method_registry.h"
#include "server/rpc/session_memo.h"
#include "services/data/dataset.h"
#include "services/db/database.h"
#include "services/net/rpc_protocol.h"

namespace retorno_server::methods {

// Who calls: the operator of the session, the check of the operator's access to a
// company (it throws when the operator may not work for it), and what the session noted
// in its earlier calls (none for a caller without a session).
struct Caller {
    std::string operatorCode;
    std::function<void(const std::string& company)> requireCompany;
    rpc::SessionMemo* memo = nullptr;
    // The check of the operator's access to a branch it works as; none: no branch limits.
    std::function<void(const std::string& branch)> requireBranch;

    // Whether the operator may work for the company; a boleto of one it may not is
    // answered as one that does not exist.
    bool MayUse(const std::string& company) const {
        try {
            requireCompany(company);
            return true;
        } catch (const rpc::MethodError& e) {
            if (e.code != svc::RpcError::AccessDenied) throw;
            return false;
        }
    }

    // The company the operator works on: the last one a call named ("" before any).
    void WorksFor(const std::string& company) const {
        if (memo) memo->Note("company", company);
    }
    std::string WorkingCompany() const { return memo ? memo->Recall("company") : std::string(); }
    // The return whose boletos the screen shows: the last one listed for the company.
    void Shows(const std::string& company, const std::string& returnNumber) const {
        if (memo) memo->Note("boletos", company + '|' + returnNumber);
    }
    std::optional<std::string> ShownReturn(const std::string& company) const {
        const std::string shown = memo ? memo->Recall("boletos") : std::string();
        if (shown.size() <= company.size() || shown.compare(0, company.size() + 1, company + '|'))
            return std::nullopt;
        return shown.substr(company.size() + 1);
    }
};

nlohmann::json GetParametros(svc::db::Connection& db, const Caller& caller);
nlohmann::json GetEmprBanc(svc::db::Connection& db, const Caller& caller,
                           const std::string& company, const std::string& bank);

// Answers [cdsRetorno, cdsOcorrencia] as JSON text, written straight from the tables.
std::string ValidaArqCNAB(svc::db::Connection& db, const Caller& caller, const std::string& bank,
                          const std::string& company, const std::string& branch,
                          const rpc::PacketArg& retorno, const rpc::PacketArg& ocorrencia,
                          const rpc::PacketArg& messages);
nlohmann::json ImportaCNAB(svc::db::Connection& db, const Caller& caller,
                           const std::string& company, const std::string& branch,
                           const rpc::PacketArg& retorno, const rpc::PacketArg& ocorrencia,
                           const rpc::PacketArg& dados, const rpc::PacketArg& messages,
                           const rpc::PacketArg& cartorio);

// The criteria of the return filter, in the order the client sends them. The four lists
// are list texts; dates are absent when not given.
struct ReturnFilter {
    std::string company;
    std::optional<svc::TDateTime> returnFrom, returnTo;
    std::string operators, customers;
    std::string documentFrom, documentTo;
    std::optional<svc::TDateTime> issueFrom, issueTo, dueFrom, dueTo;
    std::string settlementTypes, accounts;
    double amountFrom = 0, amountTo = 0;
    std::string returnNumber;
};
nlohmann::json GetCNABRec(svc::db::Connection& db, const Caller& caller,
                          const ReturnFilter& filter);

nlohmann::json GetBoletos(svc::db::Connection& db, const Caller& caller, const std::string& company,
                          const std::string& returnNumber);
nlohmann::json GetErrCNAB(svc::db::Connection& db, const Caller& caller, const std::string& branch,
                          const std::string& boleto);
nlohmann::json SetCancBolRetorno(svc::db::Connection& db, const Caller& caller,
                                 const std::string& boleto, const std::string& branch);

// A lookup of the forms by its name (svc::lookups) with the packet of its parameters (one
// row of texts by name), read-only and limited to what the operator may see; answers
// the rows with the definition's fields.
nlohmann::json GetConsulta(svc::db::Connection& db, const Caller& caller, const std::string& lookup,
                           const nlohmann::json& parameters);

}  // namespace retorno_server::methods
