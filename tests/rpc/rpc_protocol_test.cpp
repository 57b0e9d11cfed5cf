// The wire itself, spoken raw: what the server answers to requests it cannot run.
#include <httplib.h>

#include "services/net/rpc_protocol.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

using namespace svc::RpcError;

// Sends hand-written JSON-RPC bodies through a plain HTTP client and checks both the HTTP status
// and the JSON error, since a request can fail at either level. Post carries the body, Call builds
// well-formed envelopes around raw params, and CountErrors reads the fixture's log to tie answers
// to log lines. A test must call Start before Post or Token, because both use the port it sets.
class RpcProtocolTest : public RpcTest {
  protected:
    // Posts a raw body; gives the HTTP status and the parsed answer.
    std::pair<int, nlohmann::json> Post(const std::string& body, const std::string& token = "") {
        httplib::Client http("127.0.0.1", port);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto res = http.Post("/rpc", headers, body, "application/json");
        if (!res) throw std::runtime_error("no answer");
        // With exceptions off, a body that is not JSON gives a discarded value, so the test fails
        // at its own expectations instead of in the parser.
        return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
    }
    std::string Token() { return LoggedIn()->SessionToken(); }
    std::size_t CountErrors() const {
        const std::string text = logText.str();
        std::size_t n = 0;
        // The search resumes one character past the last hit, so it ends when no further match is
        // found.
        for (auto at = text.find("outcome=error"); at != std::string::npos;
             at = text.find("outcome=error", at + 1))
            ++n;
        return n;
    }
};

// Both arguments are pasted in unescaped, which lets a case place broken JSON inside params. The
// fixed id 7 is what the last check of the error test expects back.
std::string Call(const std::string& method, const std::string& params) {
    return R"({"jsonrpc":"2.0","id":7,"method":")" + method + R"(","params":)" + params + "}";
}

TEST_F(RpcProtocolTest, RequestsThatCannotRunGetTheirJsonRpcError) {
    Start();
    std::string token = Token();
    struct Case {
        std::string body;
        int code;
        std::string message;  // part of the readable message
    };
    // The two packet cases near the end differ in where the damage lies. In [1 2] the brackets and
    // quotes still balance, so the envelope can be split and the fault belongs to argument 5. In
    // {"x":"]} the string never closes and swallows the rest of the request, so the whole body is
    // a parse error.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":)", ParseError, "not valid JSON"},
        {"[]", InvalidRequest, "batch"},
        {R"({"jsonrpc":"2.0","method":"Whoami","params":[]})", InvalidRequest, "id"},
        {R"({"jsonrpc":"1.0","id":1,"method":"Whoami"})", InvalidRequest, "JSON-RPC 2.0"},
        {R"({"jsonrpc":2,"id":1,"method":"Whoami"})", InvalidRequest, "JSON-RPC 2.0"},
        {R"({"jsonrpc":null,"id":1,"method":"Whoami"})", InvalidRequest, "JSON-RPC 2.0"},
        {R"({"jsonrpc":["2.0"],"id":1,"method":"Whoami"})", InvalidRequest, "JSON-RPC 2.0"},
        {R"({"id":1,"method":"Whoami"})", InvalidRequest, "JSON-RPC 2.0"},
        {R"({"jsonrpc":"2.0","id":1,"method":"Whoami","params":{"a":1}})", InvalidRequest, "array"},
        {Call("GetNada", "[]"), MethodNotFound, "GetNada"},
        {Call("Company", "[]"), InvalidParams, "Company takes 1 argument(s), not 0"},
        {Call("Company", R"(["01","02"])"), InvalidParams, "takes 1 argument(s), not 2"},
        {Call("Company", "[1]"), InvalidParams, "argument 1 of Company must be text"},
        {Call("Echo", R"(["a","2023-02-29",null,1,{}])"), InvalidParams,
         "argument 2 of Echo must be date"},
        {Call("Echo", R"(["a",null,"2023-01-01T25:00:00",1,{}])"), InvalidParams,
         "argument 3 of Echo must be date-time"},
        {Call("Echo", R"(["a",null,null,"1,5",{}])"), InvalidParams, "must be number"},
        {Call("Echo", R"(["a",null,null,1,[]])"), InvalidParams, "must be data packet"},
        // A packet is read only when the method asks for it: its own faults are its argument's.
        {Call("Echo", R"(["a",null,null,1,{"fields":[],"rows":[1 2]}])"), InvalidParams,
         "argument 5 of Echo is not valid JSON"},
        {Call("Echo", R"(["a",null,null,1,{"x":"]}])"), ParseError, "not valid JSON"},
        {Call("Lists", R"(["a",null,"b",""])"), InvalidParams, "text (by reference)"},
    };
    // Taken after the login and before the loop, so that only the cases' own errors enter the
    // difference checked below.
    const std::size_t logged = CountErrors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A valid token goes with every case, so a missing session cannot be the reason for the
        // refusal.
        auto [status, answer] = Post(c.body, token);
        // These failures belong to JSON-RPC, so the HTTP status stays 200; the size limit test
        // below expects 413 instead.
        EXPECT_EQ(status, 200);
        ASSERT_TRUE(answer.contains("error")) << answer.dump();
        EXPECT_EQ(answer["error"]["code"], c.code);
        EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.message), std::string::npos)
            << answer["error"]["message"];
        EXPECT_FALSE(answer.contains("result"));
    }
    EXPECT_EQ(CountErrors() - logged, std::size(cases)) << logText.str();  // one line each
    // A good request on the same server still runs, and the id comes back.
    auto [status, answer] = Post(Call("Whoami", "[]"), token);
    EXPECT_EQ(answer["id"], 7);
    EXPECT_EQ(answer["result"]["value"], "DEMO");
}

TEST_F(RpcProtocolTest, OnlyPostToTheRpcPathIsServed) {
    Start();
    httplib::Client http("127.0.0.1", port);
    EXPECT_EQ(http.Get("/rpc")->status, 404);
    // The body is a well-formed call, so the 404 comes from the path and not from the content.
    EXPECT_EQ(http.Post("/other", Call("Whoami", "[]"), "application/json")->status, 404);
}

TEST_F(RpcProtocolTest, OversizedRequestIsRefusedBeforeItIsRead) {
    RpcServerOptions options;
    options.maxRequestBytes = 64 * 1024;
    Start(options);
    std::string token = Token();
    // The text alone is 100 * 1024 = 102400 bytes, over the limit of 64 * 1024 = 65536 that the
    // message must name.
    std::string big = Call("Echo", R"([")" + std::string(100 * 1024, 'x') + R"(",null,null,1,{}])");

    auto [status, answer] = Post(big, token);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(answer["error"]["code"], InvalidRequest);
    EXPECT_NE(answer["error"]["message"].get<std::string>().find("65536 bytes"), std::string::npos);

    // Through the connection it is an ordinary server failure.
    auto net = LoggedIn();
    // The same oversized text now goes through the real client, which must report the server's
    // code rather than a broken connection.
    auto failed =
        net->Call("Echo", {svc::TRpcArg::Text(std::string(100 * 1024, 'x')), svc::TRpcArg::NoDate(),
                           svc::TRpcArg::NoDate(), svc::TRpcArg::Float(1),
                           svc::TRpcArg::Packet(nlohmann::json::object())});
    ASSERT_TRUE(failed.Failed());
    EXPECT_EQ(failed.Error->Code, InvalidRequest);
    // A request under the limit still passes.
    EXPECT_FALSE(net->Call("Whoami").Failed());
}

}  // namespace
}  // namespace retorno_server::rpc::testing
