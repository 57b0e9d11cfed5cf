// Calls through TNetConnection to a real server: answers, by-reference texts, failures.
#include "server/rpc/local_transport.h"
#include "services/net/rpc_protocol.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

using Consiste::CheckResultServ;
using svc::EServerError;
using svc::TRpcArg;

TEST_F(RpcTest, AnswerCarriesEveryArgumentKindAsTheServerDecodedIt) {
    Start();
    auto net = LoggedIn();
    nlohmann::json packet = {{"fields", nlohmann::json::array()}, {"rows", {{1}, {2}, {3}}}};
    auto answer = net->Call(
        "Echo", {TRpcArg::Text("Ação 01"), TRpcArg::Date(45000.75), TRpcArg::DateTime(45000.75),
                 TRpcArg::Float(1234.56), TRpcArg::Packet(packet)});
    nlohmann::json v = CheckResultServ(answer, true, 0);
    EXPECT_EQ(v["text"], "Ação 01");
    EXPECT_EQ(v["date"], 45000.0);  // a date travels as its day
    EXPECT_EQ(v["datetime"], 45000.75);
    EXPECT_EQ(v["float"], 1234.56);
    EXPECT_EQ(v["rows"], 3);

    // The zero date is the forms' "no date".
    v = CheckResultServ(
        net->Call("Echo", {TRpcArg::Text(""), TRpcArg::Date(svc::kZeroDate), TRpcArg::NoDate(),
                           TRpcArg::Float(0), TRpcArg::Packet(nlohmann::json::object())}),
        true, 0);
    EXPECT_TRUE(v["date"].is_null());
    EXPECT_TRUE(v["datetime"].is_null());
}

TEST_F(RpcTest, ByReferenceTextsComeBackUpdated) {
    Start();
    auto net = LoggedIn();
    std::string operators = "DEMO", customers = "C1;C2";
    auto answer = net->Call("Lists", {TRpcArg::Text("01"), TRpcArg::TextRef(operators),
                                      TRpcArg::Text("x"), TRpcArg::TextRef(customers)});
    EXPECT_EQ(CheckResultServ(answer, true, 0), "01x");
    EXPECT_EQ(operators, "DEMO;A");
    EXPECT_EQ(customers, "");
}

TEST_F(RpcTest, MethodFailureIsReportedByCheckResultServOnly) {
    Start();
    auto net = LoggedIn();
    std::string ref = "kept";
    svc::TServerAnswer answer = net->Call("Fail", {TRpcArg::TextRef(ref)});  // does not throw
    ASSERT_TRUE(answer.Failed());
    EXPECT_EQ(ref, "kept");  // a failed call writes nothing back

    try {
        CheckResultServ(answer, true, 0);
        FAIL() << "CheckResultServ let a failure through";
    } catch (const EServerError& e) {
        EXPECT_STREQ(e.what(), "Retorno já importado.");
        EXPECT_EQ(e.Code, svc::RpcError::MethodFailed);
    }
    EXPECT_TRUE(CheckResultServ(answer, false, 0).is_null());
    // The connection stays usable.
    EXPECT_EQ(CheckResultServ(net->Call("Whoami"), true, 0), "DEMO");
}

TEST_F(RpcTest, OperatorComesFromTheSessionAndCompanyAccessIsChecked) {
    directory.Put("GERENTE", {"Gerente", HashPassword("outra"), {"01", "02"}, {}});
    Start();
    auto net = LoggedIn();
    EXPECT_EQ(CheckResultServ(net->Call("Company", {TRpcArg::Text("01")}), true, 0), "DEMO");
    auto denied = net->Call("Company", {TRpcArg::Text("02")});
    ASSERT_TRUE(denied.Failed());
    EXPECT_EQ(denied.Error->Code, svc::RpcError::AccessDenied);

    auto manager = Client();
    manager->Login("GERENTE", "outra");
    EXPECT_EQ(CheckResultServ(manager->Call("Company", {TRpcArg::Text("02")}), true, 0), "GERENTE");
}

TEST_F(RpcTest, LocalModeNeedsNoLoginButKeepsTheAccessCheck) {
    auto net = std::make_unique<svc::TNetConnection>();
    net->SetTransport(std::make_shared<LocalTransport>(dispatcher, "DEMO"));
    EXPECT_EQ(CheckResultServ(net->Call("Whoami"), true, 0), "DEMO");
    EXPECT_TRUE(net->Call("Company", {TRpcArg::Text("02")}).Failed());
    std::string ref = "x";
    net->Call("Lists", {TRpcArg::Text("a"), TRpcArg::TextRef(ref), TRpcArg::Text("b"),
                        TRpcArg::TextRef(ref)});
    EXPECT_EQ(ref, "");
}

TEST_F(RpcTest, ConcurrentSessionsEachKeepTheirOperator) {
    directory.Put("GERENTE", {"Gerente", HashPassword("outra"), {"01", "02"}, {}});
    Start();
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto net = Client();
                bool manager = t % 2 == 1;
                net->Login(manager ? "GERENTE" : "DEMO", manager ? "outra" : kPassword);
                for (int i = 0; i < 30; ++i) {
                    auto who = CheckResultServ(net->Call("Whoami"), true, 0);
                    if (who != (manager ? "GERENTE" : "DEMO")) ++failures;
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(sessions.Size(), 6u);
}

}  // namespace
}  // namespace retorno_server::rpc::testing
