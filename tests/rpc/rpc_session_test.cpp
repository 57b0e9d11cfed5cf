// Login, sessions and what the log keeps of them.
#include "services/net/rpc_protocol.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

using namespace svc::RpcError;
using svc::EServerError;

// Exercises login, session lifetime and logging through the real client connection. The helper
// here turns a refused login into its error code, so that several refusals can be compared in a
// line each. The tests share the fixture's operator directory, session store, movable clock and
// captured log. A login stores the token in its connection, and later calls on that connection
// depend on it.
int LoginFailure(svc::TNetConnection& net, const std::string& op, const std::string& pw) {
    try {
        net.Login(op, pw);
    } catch (const EServerError& e) {
        return e.Code;
    }
    // Zero means the login went through, so comparing with LoginRefused fails then too. An
    // exception of another type is not caught and ends the test.
    return 0;
}

TEST_F(RpcTest, LoginGivesTokenAndContext) {
    // Two companies and two branches, one with the zero date, show that lists keep their order and
    // that an unset date arrives unchanged.
    directory.Put("DEMO", {"Operador Demo",
                           HashPassword(kPassword),
                           {"01", "03"},
                           {{"0001", "01", 45000.0}, {"0002", "03", svc::kZeroDate}}});
    Start();
    auto net = Client();
    svc::TLoginContext c = net->Login("DEMO", kPassword);
    // The token is 64 lowercase hexadecimal digits, which can hold 32 bytes.
    EXPECT_EQ(c.Token.size(), 64u);
    EXPECT_EQ(c.Token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(net->SessionToken(), c.Token);
    EXPECT_EQ(c.OperatorCode, "DEMO");
    EXPECT_EQ(c.OperatorName, "Operador Demo");
    EXPECT_EQ(c.Companies, (std::vector<std::string>{"01", "03"}));
    ASSERT_EQ(c.Branches.size(), 2u);
    EXPECT_EQ(c.Branches[0].Code, "0001");
    EXPECT_EQ(c.Branches[0].ProcessingDate, 45000.0);
    EXPECT_EQ(c.Branches[1].ProcessingDate, svc::kZeroDate);
    // A second login is a second session.
    EXPECT_NE(Client()->Login("DEMO", kPassword).Token, c.Token);
}

// Wrong password, empty password and unknown operator share one code, so the code does not tell a
// caller which operators exist.
TEST_F(RpcTest, LoginIsRefusedAlike) {
    Start();
    auto net = Client();
    EXPECT_EQ(LoginFailure(*net, "DEMO", "wrong"), LoginRefused);
    EXPECT_EQ(LoginFailure(*net, "DEMO", ""), LoginRefused);
    EXPECT_EQ(LoginFailure(*net, "NINGUEM", kPassword), LoginRefused);
    EXPECT_EQ(LoginFailure(*net, "SEMSENHA", ""), LoginRefused);
    EXPECT_TRUE(net->SessionToken().empty());
    // A refused login must leave nothing behind, neither a token in the client nor an entry in the
    // store.
    EXPECT_EQ(sessions.Size(), 0u);
}

TEST_F(RpcTest, EveryOtherMethodNeedsALiveSession) {
    Start();
    auto net = Client();
    auto none = net->Call("Whoami");
    ASSERT_TRUE(none.Failed());
    EXPECT_EQ(none.Error->Code, NoSession);

    // Sixty-four letters "a" have the length and alphabet of a real token, so only the lookup can
    // refuse it.
    net->SetSessionToken(std::string(64, 'a'));
    auto forged = net->Call("Whoami");
    ASSERT_TRUE(forged.Failed());
    EXPECT_EQ(forged.Error->Code, NoSession);

    net->Login("DEMO", kPassword);
    // Time moves by hand. The second call comes 58 minutes after the login but 29 after the last
    // use, and passes only because a use restarts the count; the 31 idle minutes that follow are
    // too many.
    now += std::chrono::minutes(29);
    EXPECT_FALSE(net->Call("Whoami").Failed());  // a use restarts the idle time
    now += std::chrono::minutes(29);
    EXPECT_FALSE(net->Call("Whoami").Failed());
    now += std::chrono::minutes(31);
    auto expired = net->Call("Whoami");
    ASSERT_TRUE(expired.Failed());
    EXPECT_EQ(expired.Error->Code, NoSession);
    // The code is the same as for an unknown token; only the text tells the user that the session
    // ran out.
    EXPECT_NE(std::string(expired.Error->what()).find("expirada"), std::string::npos);
    // Gone for good: the next use is an unknown session, and a new login works.
    EXPECT_TRUE(net->Call("Whoami").Failed());
    net->Login("DEMO", kPassword);
    EXPECT_FALSE(net->Call("Whoami").Failed());
}

TEST_F(RpcTest, LogHasEveryCallButNoPasswordOrToken) {
    Start();
    auto net = LoggedIn();
    std::string token = net->SessionToken();
    net->Call("Whoami");
    // Passing the token as an argument covers the case where a method's input could find its way
    // into the log.
    net->Call("Fail", {svc::TRpcArg::TextRef(token)});  // the token even as an argument
    LoginFailure(*Client(), "DEMO", "segredo-errado-123");
    std::string text = logText.str();

    EXPECT_EQ(text.find(kPassword), std::string::npos);
    EXPECT_EQ(text.find("segredo-errado-123"), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_NE(text.find("call method=\"Login\" operator=\"DEMO\""), std::string::npos) << text;
    EXPECT_NE(text.find("call method=\"Whoami\" operator=\"DEMO\" took="), std::string::npos)
        << text;
    EXPECT_NE(text.find("outcome=ok"), std::string::npos);
    EXPECT_NE(text.find("method=\"Fail\" operator=\"DEMO\""), std::string::npos);
    // The two codes separate a method that failed by itself, -32000, from the refused login,
    // -32002.
    EXPECT_NE(text.find("outcome=error code=-32000 message=\"Retorno já importado.\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("code=-32002"), std::string::npos);  // the refused login
}

}  // namespace
}  // namespace retorno_server::rpc::testing
