// The connection against a server that answers what the test scripts: what the client
// makes of answers a sound server never gives, and where it connects.
#include "services/net/net_connection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "services/net/http_transport.h"
#include "services/net/rpc_protocol.h"

namespace svc {
namespace {

TEST(EndpointTest, HostMayBeANameOrAUrl) {
    struct Case {
        std::string host;
        int port;
        bool tls;
        std::string wantHost;
        int wantPort;
        bool wantTls;
    };
    const Case cases[] = {
        {"srv01", 8200, false, "srv01", 8200, false},
        {"srv01", 8200, true, "srv01", 8200, true},
        {"http://srv01", 8200, true, "srv01", 8200, false},
        {"https://srv01:9443/", 8200, false, "srv01", 9443, true},
        {"10.0.0.5:81", 8200, false, "10.0.0.5", 81, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        THttpEndpoint e = ParseEndpoint(c.host, c.port, c.tls);
        EXPECT_EQ(e.Host, c.wantHost);
        EXPECT_EQ(e.Port, c.wantPort);
        EXPECT_EQ(e.TLS, c.wantTls);
    }
    // A lone trailing slash is accepted above, but a path such as /rpc is refused, as are an empty
    // host and a port that is no number.
    for (const char* bad : {"", "http://", "srv:abc", "http://srv/rpc"})
        EXPECT_THROW(ParseEndpoint(bad, 8200, false), EServerError) << bad;
    EXPECT_THROW(ParseEndpoint("srv", 0, false), EServerError);
    // Ports end at 65535, so 70000 must be refused rather than cut down to 16 bits.
    EXPECT_THROW(ParseEndpoint("srv", 70000, false), EServerError);
}

// A server whose every answer after the connection check is `reply`.
class ScriptedServer {
  public:
    // Binds before the thread starts, so that port is known when the constructor returns.
    // Listening blocks and therefore gets its own thread, and the wait for is_running keeps a test
    // from calling, or the destructor from stopping, a server that has not started yet.
    ScriptedServer() {
        http_.Post("/rpc", [this](const httplib::Request& req, httplib::Response& res) {
            auto request = nlohmann::json::parse(req.body);
            lastRequest = request;
            lastAuthorization = req.get_header_value("Authorization");
            // The connection check gets a fixed good answer, so a scripted failure hits only the
            // call under test. The request is recorded before this branch, so a call that follows
            // the check overwrites what the check left in lastRequest.
            if (request["method"] == kConnectMethod) {
                res.set_content(R"({"jsonrpc":"2.0","id":1,"result":{"value":{}}})",
                                "application/json");
                return;
            }
            res.status = status;
            res.set_content(reply, contentType);
        });
        port = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        // stop() makes the listening call return; without it join() would wait forever, and
        // destroying a thread not yet joined would end the program.
        http_.stop();
        thread_.join();
    }
    int port = 0;
    // Status, reply and contentType are read at each request, so a test can change them between
    // calls on the same server.
    int status = 200;
    std::string reply;
    std::string contentType = "application/json";
    nlohmann::json lastRequest;
    std::string lastAuthorization;

  private:
    httplib::Server http_;
    std::thread thread_;
};

class NetConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        net.Host = "127.0.0.1";
        net.Port = server.port;
    }
    // Declared before net, so it is already listening when SetUp copies its port, and it is
    // destroyed after the client.
    ScriptedServer server;
    TNetConnection net{"netTest"};
};

TEST_F(NetConnectionTest, SendsPositionalArgumentsAndTheBearerToken) {
    // The byref keys are argument positions counted from zero: "1" names the second argument, the
    // TextRef, so ref goes from "a;b" to "z".
    server.reply = R"({"jsonrpc":"2.0","id":2,"result":{"value":null,"byref":{"1":"z"}}})";
    net.SetSessionToken("abc123");
    std::string ref = "a;b";
    auto answer =
        net.Call("GetCNABRec", {TRpcArg::Text("01"), TRpcArg::TextRef(ref), TRpcArg::Date(45000.0),
                                TRpcArg::NoDate(), TRpcArg::Float(10.5)});
    ASSERT_FALSE(answer.Failed()) << answer.Error->what();
    EXPECT_EQ(server.lastAuthorization, "Bearer abc123");
    EXPECT_EQ(server.lastRequest["jsonrpc"], "2.0");
    EXPECT_EQ(server.lastRequest["method"], "GetCNABRec");
    // The date 45000.0 travels as "2023-03-15" and NoDate as null, each keeping its place in the
    // list.
    EXPECT_EQ(server.lastRequest["params"],
              nlohmann::json::parse(R"(["01","a;b","2023-03-15",null,10.5])"));
    EXPECT_TRUE(answer.Value.is_null());
    EXPECT_EQ(ref, "z");

    // A text that is not UTF-8 (a byte of a Latin-1 file) goes replaced, not refused.
    answer = net.Call("M", {TRpcArg::Text("S\xC3O PAULO")});
    ASSERT_FALSE(answer.Failed());
    // C3 opens a two-byte sequence that the letter O cannot finish, so that byte alone becomes
    // U+FFFD and the O survives.
    EXPECT_EQ(server.lastRequest["params"][0], "S\uFFFDO PAULO");
}

// Each answer must give a failure with the right code and leave the by-reference argument alone.
// The HTTP status does not decide by itself: a 500 with a well-formed error body keeps the
// server's own code, while a 502 with HTML is a transport failure.
TEST_F(NetConnectionTest, AnswersASoundServerNeverGivesAreFailures) {
    struct Case {
        int status;
        std::string reply;
        int code;
    };
    const Case cases[] = {
        // by-reference argument 1 missing: nothing may be written back
        {200, R"({"jsonrpc":"2.0","id":2,"result":{"value":1}})", RpcError::TransportFailure},
        {200, R"({"jsonrpc":"2.0","id":2,"result":{"value":1,"byref":{"1":5}}})",
         RpcError::TransportFailure},
        {200, R"({"jsonrpc":"2.0","id":2,"result":1})", RpcError::TransportFailure},
        {200, R"({"jsonrpc":"2.0","id":2})", RpcError::TransportFailure},
        {502, "<html>Bad Gateway</html>", RpcError::TransportFailure},
        {200, R"({"jsonrpc":"2.0","id":2,"error":"boom"})", RpcError::InternalError},
        {500, R"({"jsonrpc":"2.0","id":2,"error":{"code":-32000,"message":"Falhou."}})",
         RpcError::MethodFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server.status = c.status;
        server.reply = c.reply;
        // Set afresh for each case, so a write-back from a rejected answer, such as the number 5
        // where a text is due, would show.
        std::string ref = "kept";
        auto answer = net.Call("M", {TRpcArg::Text("x"), TRpcArg::TextRef(ref)});
        ASSERT_TRUE(answer.Failed());
        EXPECT_EQ(answer.Error->Code, c.code) << answer.Error->what();
        EXPECT_EQ(ref, "kept");
        EXPECT_THROW(svc::Consiste::CheckResultServ(answer, true, 0), EServerError);
    }
}

TEST_F(NetConnectionTest, LoginKeepsTheTokenOfAWellFormedContext) {
    server.reply = R"({"jsonrpc":"2.0","id":2,"result":{"value":{"token":"t0k","operator":"DEMO",
        "name":"Demo","companies":["01"],"branches":[{"code":"0001","company":"01",
        "date":"2023-03-15"}]}}})";
    TLoginContext c = net.Login("DEMO", "pw");
    EXPECT_EQ(net.SessionToken(), "t0k");
    EXPECT_EQ(c.Branches.at(0).ProcessingDate, 45000.0);
    EXPECT_EQ(server.lastRequest["params"], nlohmann::json::parse(R"(["DEMO","pw"])"));

    // This context has a token but lacks the operator, companies and branches. The login must fail
    // as a whole, and the token of the earlier login must stay in place.
    server.reply = R"({"jsonrpc":"2.0","id":2,"result":{"value":{"token":"other"}}})";
    EXPECT_THROW(net.Login("DEMO", "pw"), EServerError);
    EXPECT_EQ(net.SessionToken(), "t0k");
}

TEST_F(NetConnectionTest, LogoutEndsTheSessionAndForgetsItsTokenWhateverTheAnswer) {
    server.reply = R"({"jsonrpc":"2.0","id":2,"result":{"value":null}})";
    net.SetSessionToken("abc123");
    net.Logout();
    EXPECT_EQ(server.lastRequest["method"], kLogoutMethod);
    // The token still has to go out with the logout call, so it can be dropped only after the
    // request is sent.
    EXPECT_EQ(server.lastAuthorization, "Bearer abc123");
    EXPECT_EQ(net.SessionToken(), "");
    EXPECT_FALSE(net.Connected());

    // A session gone already, or no server at all, is no failure.
    server.status = 401;
    server.reply =
        R"({"jsonrpc":"2.0","id":2,"error":{"code":-32001,"message":"Sessão inválida."}})";
    // The first round gets the 401 answer, the second finds no server on port 1. The token is set
    // again in each round because Logout clears it.
    for (int port : {server.port, 1}) {
        net.Port = port;
        net.SetSessionToken("abc123");
        EXPECT_NO_THROW(net.Logout());
        EXPECT_EQ(net.SessionToken(), "");
    }
}

}  // namespace
}  // namespace svc
