// What a successful login gives: the session token and the operator's context.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/data/dataset.h"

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

}  // namespace svc
