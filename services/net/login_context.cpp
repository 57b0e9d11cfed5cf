/*
 * Carries a login between its JSON form and TLoginContext, and picks from it the company and
 * branch to work in. FromJson reads the keys that ToJson writes, so a key changed in one must
 * change in the other. ToMorvala settles the company first, since the branch list and the starting
 * branch both depend on it. Bad input in either direction ends in std::invalid_argument, which
 * TNetConnection::Login turns into an EServerError when FromJson throws it.
 */
#include "services/net/login_context.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "services/net/wire_dates.h"

namespace svc {

nlohmann::json TLoginContext::ToJson() const {
    nlohmann::json branches = nlohmann::json::array();
    for (const TBranch& b : Branches) {
        // The zero date goes as null, and FromJson leaves a null date at kZeroDate, so "no date"
        // survives the round trip.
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

// Every key is required, because at() throws on a missing one; extra keys are ignored.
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

Morvala::LoginContext ToMorvala(const TLoginContext& login, const std::string& company,
                                const std::string& branch) {
    Morvala::LoginContext m;
    m.operatorCode = login.OperatorCode;
    m.operatorName = login.OperatorName;
    m.companies = login.Companies;
    m.sessionToken = login.Token;
    // With no company given and none allowed, m.company stays empty and the check below throws.
    m.company = company.empty() && !login.Companies.empty() ? login.Companies.front() : company;
    if (std::find(login.Companies.begin(), login.Companies.end(), m.company) ==
        login.Companies.end())
        throw std::invalid_argument("operator " + login.OperatorCode +
                                    " may not work for company \"" + m.company + "\"");
    // A branch code names one processing date: the chosen company's branches come first,
    // so they win should another company use the same code.
    for (bool chosen : {true, false}) {
        // With company A chosen and branches B/01, A/01, B/02, the passes list A's 01, skip B's 01
        // and add 02.
        for (const TBranch& b : login.Branches) {
            if ((b.Company == m.company) != chosen) continue;
            const bool known = std::any_of(m.branches.begin(), m.branches.end(),
                                           [&](const auto& have) { return have.code == b.Code; });
            if (!known) m.branches.push_back({b.Code, b.ProcessingDate});
        }
    }
    for (const TBranch& b : login.Branches) {
        if (b.Company != m.company) continue;
        if (branch.empty() || b.Code == branch) {
            m.branch = b.Code;
            break;
        }
    }
    // Without a requested branch, a company that has no branches is accepted.
    if (!branch.empty() && m.branch.empty())
        throw std::invalid_argument("branch \"" + branch + "\" is not one of company " + m.company);
    return m;
}

}  // namespace svc
