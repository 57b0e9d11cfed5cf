#include "services/net/login_context.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "services/net/wire_dates.h"

namespace svc {

nlohmann::json TLoginContext::ToJson() const {
    nlohmann::json branches = nlohmann::json::array();
    for (const TBranch& b : Branches) {
        branches.push_back({{"code", b.Code},
                            {"company", b.Company},
                            {"date", b.ProcessingDate == kZeroDate
                                         ? nlohmann::json(nullptr)
                                         : nlohmann::json(wire::DateText(b.ProcessingDate))}});
    }
    return {{"token", Token},
            {"operator", OperatorCode},
            {"name", OperatorName},
            {"companies", Companies},
            {"branches", branches}};
}

TLoginContext TLoginContext::FromJson(const nlohmann::json& json) {
    TLoginContext c;
    try {
        c.Token = json.at("token").get<std::string>();
        c.OperatorCode = json.at("operator").get<std::string>();
        c.OperatorName = json.at("name").get<std::string>();
        c.Companies = json.at("companies").get<std::vector<std::string>>();
        for (const auto& b : json.at("branches")) {
            TBranch branch{b.at("code").get<std::string>(), b.at("company").get<std::string>()};
            const auto& date = b.at("date");
            if (!date.is_null()) {
                auto parsed = wire::ParseDate(date.get<std::string>(), true);
                if (!parsed) throw std::invalid_argument("bad processing date");
                branch.ProcessingDate = *parsed;
            }
            c.Branches.push_back(std::move(branch));
        }
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("malformed login context: ") + e.what());
    }
    return c;
}

}  // namespace svc
