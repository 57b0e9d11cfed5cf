// What a successful login gives: the session token and the operator's context.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/data/dataset.h"
#include "services/util/morvala.h"

namespace svc {

struct TBranch {
    std::string Code;     // CDFILIAL
    std::string Company;  // CDEMPRESA the branch belongs to
    TDateTime ProcessingDate = kZeroDate;
};

struct TLoginContext {
    std::string Token;  // session token (64 hex digits)
    std::string OperatorCode;
    std::string OperatorName;
    std::vector<std::string> Companies;  // companies the operator may work for
    std::vector<TBranch> Branches;       // branches of those companies

    // Wire form: {"token":..., "operator":..., "name":..., "companies":[...],
    //             "branches":[{"code":..., "company":..., "date":"YYYY-MM-DD"}]}
    nlohmann::json ToJson() const;
    static TLoginContext FromJson(const nlohmann::json& json);  // throws on a bad shape
};

// The login globals for this login. The company defaults to the operator's first one and
// the branch to the first branch of that company; throws std::invalid_argument for a
// company the operator may not work for or a branch that is not the company's. Each
// branch code is listed once, with the chosen company's processing date where another
// company has a branch of the same code.
Morvala::LoginContext ToMorvala(const TLoginContext& login, const std::string& company = {},
                                const std::string& branch = {});

}  // namespace svc
