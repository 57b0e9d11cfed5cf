/*
 * Checks the login context on its two ways out: to JSON and back, and into the Morvala globals for
 * a chosen company and branch. The tests start from the same sample operator, with two companies
 * and three branches, one of them without a date. Choices the operator doesn't hold and malformed
 * JSON must end in std::invalid_argument.
 */
#include "services/net/login_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace svc {
namespace {

TLoginContext Manager() {
    TLoginContext c;
    c.Token = "t";
    c.OperatorCode = "GERENTE";
    c.OperatorName = "Gerente";
    c.Companies = {"01", "02"};
    // Company 02 has two branches, so a default has to pick the first, and 0003 carries kZeroDate
    // to cover a missing date.
    c.Branches = {{"0001", "01", 45000.0}, {"0002", "02", 45001.0}, {"0003", "02", kZeroDate}};
    return c;
}

TEST(LoginContextTest, TravelsAsJsonWithItsDates) {
    TLoginContext back = TLoginContext::FromJson(Manager().ToJson());
    EXPECT_EQ(back.OperatorName, "Gerente");
    EXPECT_EQ(back.Companies, Manager().Companies);
    ASSERT_EQ(back.Branches.size(), 3u);
    EXPECT_EQ(back.Branches[1].Company, "02");
    EXPECT_EQ(back.Branches[1].ProcessingDate, 45001.0);
    EXPECT_EQ(back.Branches[2].ProcessingDate, kZeroDate);  // no date travels as null
    EXPECT_TRUE(Manager().ToJson()["branches"][2]["date"].is_null());

    nlohmann::json bad = Manager().ToJson();
    // The text has the right form but February has no 30th day, so a check of the pattern alone
    // would let it through.
    bad["branches"][0]["date"] = "2023-02-30";
    EXPECT_THROW(TLoginContext::FromJson(bad), std::invalid_argument);
    EXPECT_THROW(TLoginContext::FromJson(nlohmann::json::object()), std::invalid_argument);
}

TEST(LoginContextTest, FillsTheLoginGlobalsForTheChosenCompanyAndBranch) {
    struct Case {
        std::string company, branch, wantCompany, wantBranch;
    };
    const Case cases[] = {
        {"", "", "01", "0001"},  // the operator's first company and its first branch
        {"02", "", "02", "0002"},
        {"02", "0003", "02", "0003"},
    };
    for (const Case& c : cases) {
        Morvala::LoginContext m = ToMorvala(Manager(), c.company, c.branch);
        EXPECT_EQ(m.company, c.wantCompany);
        EXPECT_EQ(m.branch, c.wantBranch);
        EXPECT_EQ(m.operatorCode, "GERENTE");
        EXPECT_EQ(m.sessionToken, "t");
        EXPECT_EQ(m.branches.size(), 3u);
    }
    EXPECT_THROW(ToMorvala(Manager(), "03"), std::invalid_argument);
    // Both codes exist, but branch 0002 belongs to company 02: the pair has to match.
    EXPECT_THROW(ToMorvala(Manager(), "01", "0002"), std::invalid_argument);
}

TEST(LoginContextTest, ABranchCodeOfTwoCompaniesKeepsTheChosenCompanysDate) {
    TLoginContext c = Manager();
    c.Branches.push_back({"0001", "02", 45002.0});
    for (const auto& [company, date] : {std::pair{"01", 45000.0}, std::pair{"02", 45002.0}}) {
        Morvala::LoginContext m = ToMorvala(c, company);
        // Four branches go in and three come out, because code 0001 is kept once. Choosing 01 must
        // leave it 45000 and choosing 02 must leave it 45002, wherever the entry stands in the
        // list.
        ASSERT_EQ(m.branches.size(), 3u) << company;
        const auto it = std::find_if(m.branches.begin(), m.branches.end(),
                                     [](const Morvala::Branch& b) { return b.code == "0001"; });
        ASSERT_NE(it, m.branches.end());
        EXPECT_EQ(it->processingDate, date) << company;
    }
}

}  // namespace
}  // namespace svc
