// Password guessing: the throttle on a hand-turned clock, and the login answering a run
// of failures with a refusal.
#include <gtest/gtest.h>

#include "server/rpc/throttle_table.h"
#include "services/net/rpc_protocol.h"
#include "tests/rpc/raw_http.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

using std::chrono::seconds;

class LoginThrottleTest : public ::testing::Test {
  protected:
    long WaitSeconds(const std::string& op, const std::string& address) {
        return static_cast<long>(std::chrono::ceil<seconds>(throttle.Wait(op, address)).count());
    }
    ThrottleTable::Clock::time_point now = ThrottleTable::Clock::now();
    ThrottleTable throttle{{}, [this] { return now; }};
};

TEST_F(LoginThrottleTest, EachFailurePastTheFreeOnesDoublesTheWaitUpToTheCap) {
    // The operator's wait after each failure, all from different addresses (so that only the
    // operator's count grows), then the address's wait for failures of different operators.
    const long operatorWaits[] = {0, 0, 0, 1, 2, 4, 8, 16, 30, 30};
    for (int i = 0; i < 10; ++i) {
        throttle.Failed("DEMO", "10.0.0." + std::to_string(i));
        EXPECT_EQ(WaitSeconds("DEMO", "10.9.9.9"), operatorWaits[i]) << "failure " << i + 1;
    }
    const long addressWaits[] = {0, 0, 0, 0,  0,  0,  0,   0,   0,   0,  1,
                                 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (int i = 0; i < 21; ++i) {
        throttle.Failed("OP" + std::to_string(i), "192.0.2.7");
        EXPECT_EQ(WaitSeconds("OUTRO", "192.0.2.7"), addressWaits[i]) << "failure " << i + 1;
    }
    // Neither count touches the others.
    EXPECT_EQ(WaitSeconds("OUTRO", "192.0.2.8"), 0);
}

TEST_F(LoginThrottleTest, TheWaitEndsASuccessClearsAndQuietForgets) {
    for (int i = 0; i < 5; ++i) throttle.Failed("DEMO", "192.0.2.1");
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 2);
    now += seconds(2);
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 0);  // nothing locked for good
    throttle.Failed("DEMO", "192.0.2.1");
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 4);

    now += seconds(4);
    throttle.Succeeded("DEMO", "192.0.2.1");
    throttle.Failed("DEMO", "192.0.2.1");
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 0);  // counting starts again

    for (int i = 0; i < 3; ++i) throttle.Failed("DEMO", "192.0.2.1");
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 1);
    now += std::chrono::minutes(16);
    throttle.Failed("DEMO", "192.0.2.1");
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.1"), 0);  // a quarter of an hour forgets
}

TEST_F(LoginThrottleTest, StrangersKeepAnOperatorOutForTheCapAtMost) {
    // Failures from a thousand addresses: each one's own count stays free.
    for (int i = 0; i < 1000; ++i) throttle.Failed("DEMO", "198.51." + std::to_string(i));
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.50"), 30);
    now += seconds(30);
    EXPECT_EQ(WaitSeconds("DEMO", "192.0.2.50"), 0);
}

TEST_F(LoginThrottleTest, OneIpv6NetworkCountsAsOneAddress) {
    for (int i = 0; i < 11; ++i)
        throttle.Failed("OP" + std::to_string(i), "2001:db8:1:2::" + std::to_string(i + 1));
    EXPECT_EQ(WaitSeconds("X", "2001:db8:1:2:ffff::1"), 1);
    EXPECT_EQ(WaitSeconds("X", "2001:db8:1:3::1"), 0);
}

int LoginFailure(svc::TNetConnection& net, const std::string& op, const std::string& pw,
                 std::string& message) {
    try {
        net.Login(op, pw);
    } catch (const svc::EServerError& e) {
        message = e.what();
        return e.Code;
    }
    return 0;
}

TEST_F(RpcTest, ARunOfFailedLoginsIsRefusedUntilTheWaitIsOver) {
    Start();
    auto net = Client();
    std::string message;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LoginFailure(*net, "DEMO", "errada", message), svc::RpcError::LoginRefused);
        EXPECT_EQ(message, "Operador ou senha inválidos.");
    }
    // Even the right password waits: the refusal comes before the check.
    EXPECT_EQ(LoginFailure(*net, "DEMO", kPassword, message), svc::RpcError::LoginRefused);
    EXPECT_EQ(message, "Muitas tentativas de entrada: tente de novo em 1 s.");
    EXPECT_NE(logText.str().find("Muitas tentativas"), std::string::npos);

    now += seconds(1);
    EXPECT_EQ(LoginFailure(*net, "DEMO", kPassword, message), 0) << message;
    // The success cleared the count: the next failure is a free one again.
    EXPECT_EQ(LoginFailure(*Client(), "DEMO", "errada", message), svc::RpcError::LoginRefused);
    EXPECT_EQ(LoginFailure(*Client(), "DEMO", kPassword, message), 0) << message;
}

// The login's error message for a client behind X-Forwarded-For; "" when it logged in.
std::string LoginFrom(int port, const std::string& forwardedFor, const std::string& op,
                      const std::string& password) {
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"Login","params":[")" + op +
                             R"(",")" + password + R"("]})";
    RawHttp http(port);
    http.Send(PostHead("X-Forwarded-For: 198.51.100.9, " + forwardedFor + "\r\n", body.size()) +
              body);
    auto answer = http.Read(std::chrono::seconds(30));
    if (!answer) return "no answer";
    auto json = nlohmann::json::parse(answer->body);
    return json.contains("error") ? json["error"]["message"].get<std::string>() : "";
}

// Behind a trusted proxy the client is the address the proxy names; from anyone else the
// header is the client's say and changes nothing.
TEST_F(RpcTest, FailuresCountByTheAddressATrustedProxyNames) {
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        RpcServerOptions options;
        if (trusted) options.trustedProxies = {"127.0.0.1"};
        Start(options);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(LoginFrom(port, "203.0.113.1", "OP" + std::to_string(i), "errada"),
                      "Operador ou senha inválidos.");
        EXPECT_NE(LoginFrom(port, "203.0.113.1", "DEMO", kPassword), "");
        EXPECT_EQ(LoginFrom(port, "203.0.113.2", "DEMO", kPassword) == "", trusted);
        now += std::chrono::minutes(20);  // the next round starts with nothing counted
    }
}

}  // namespace
}  // namespace retorno_server::rpc::testing
