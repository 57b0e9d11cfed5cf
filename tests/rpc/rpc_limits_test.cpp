// What a request may cost the server before it is known to come from a session: its size
// in every transfer and content encoding, and the time it takes to arrive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "services/net/rpc_protocol.h"
#include "tests/rpc/raw_http.h"
#include "tests/rpc/rpc_fixture.h"
#include "tests/rpc/test_cert.h"

namespace retorno_server::rpc::testing {
namespace {

using namespace svc::RpcError;
using std::chrono::milliseconds;
using std::chrono::seconds;

// An echo call of about `bytes` bytes that compresses to almost nothing.
std::string EchoCall(std::size_t bytes) {
    return R"({"jsonrpc":"2.0","id":9,"method":"EchoPacket","params":[{"pad":")" +
           std::string(bytes, '0') + R"("}]})";
}

std::string Login() {
    return std::string(R"({"jsonrpc":"2.0","id":9,"method":"Login","params":["DEMO",")") +
           kPassword + R"("]})";
}

class RpcLimitsTest : public RpcTest {
  protected:
    static constexpr std::size_t kLimit = 256 * 1024;
    void SetUp() override {
        RpcTest::SetUp();
        RpcServerOptions options;
        options.maxRequestBytes = kLimit;
        options.requestDeadline = seconds(2);
        Start(options);
        token = LoggedIn()->SessionToken();
    }
    std::string token;
};

TEST_F(RpcLimitsTest, BodiesAreLimitedInEveryEncodingAndWithoutASessionToTheLoginsSize) {
    enum class Wire { Length, Chunked, Gzip, GzipChunked };
    struct Case {
        const char* what;
        bool session;
        Wire wire;
        std::string body;
        int status;
        int code;  // 0: answered
    };
    std::string batch = "[0";  // 200 KiB of [0,0,...]
    for (int i = 0; i < 100 * 1024; ++i) batch += ",0";
    batch += "]";
    const Case cases[] = {
        {"login without a session", false, Wire::Length, Login(), 200, 0},
        {"200 KiB without a session", false, Wire::Length, batch, 413, NoSession},
        {"200 KiB chunked without a session", false, Wire::Chunked, batch, 413, NoSession},
        {"gzip to 200 KiB without a session", false, Wire::Gzip, batch, 413, NoSession},
        {"200 KiB", true, Wire::Length, EchoCall(200 * 1024), 200, 0},
        {"200 KiB chunked", true, Wire::Chunked, EchoCall(200 * 1024), 200, 0},
        {"gzip to 200 KiB", true, Wire::Gzip, EchoCall(200 * 1024), 200, 0},
        {"300 KiB", true, Wire::Length, EchoCall(300 * 1024), 413, InvalidRequest},
        {"300 KiB chunked", true, Wire::Chunked, EchoCall(300 * 1024), 413, InvalidRequest},
        {"gzip to 10 MiB", true, Wire::Gzip, EchoCall(10 << 20), 413, InvalidRequest},
        {"gzip to 10 MiB chunked", true, Wire::GzipChunked, EchoCall(10 << 20), 413,
         InvalidRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string headers = c.session ? "Authorization: Bearer " + token + "\r\n" : "";
        std::string body = c.body;
        if (c.wire == Wire::Gzip || c.wire == Wire::GzipChunked) {
            headers += "Content-Encoding: gzip\r\n";
            body = Gzip(body);
            ASSERT_LT(body.size(), 64u * 1024);
        }
        const bool chunked = c.wire == Wire::Chunked || c.wire == Wire::GzipChunked;
        RawHttp http(port);
        // The server may answer and close before it has all of a body it refuses.
        http.Send(PostHead(headers, chunked ? std::nullopt : std::optional(body.size())) +
                  (chunked ? Chunked(body, 8192) : body));
        auto answer = http.Read(seconds(30));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        auto json = nlohmann::json::parse(answer->body, nullptr, false);
        if (c.code == 0) {
            EXPECT_TRUE(json.contains("result")) << answer->body.substr(0, 300);
        } else {
            EXPECT_EQ(json["error"]["code"], c.code) << answer->body;
            const std::string limit = std::to_string(c.session ? kLimit : kLoginRequestBytes);
            EXPECT_NE(json["error"]["message"].get<std::string>().find(limit + " bytes"),
                      std::string::npos)
                << json["error"]["message"];
        }
    }
}

// A client reads its answer only once it has sent all of its request: an oversized one is
// taken in and dropped, so the refusal reaches a real client too.
TEST_F(RpcLimitsTest, AnOversizedRequestIsRefusedToAClientThatSendsItWhole) {
    const std::string big(8 << 20, 'x');
    for (bool session : {false, true}) {
        SCOPED_TRACE(session ? "session" : "no session");
        RawHttp http(port);
        ASSERT_TRUE(http.Send(
            PostHead(session ? "Authorization: Bearer " + token + "\r\n" : "", big.size()) + big));
        auto answer = http.Read(seconds(30));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 413);
        EXPECT_TRUE(http.ClosedWithin(seconds(30)));

        auto net = Client();
        if (session) net->SetSessionToken(token);
        auto failed = net->Call(
            "Echo", {svc::TRpcArg::Text(big), svc::TRpcArg::NoDate(), svc::TRpcArg::NoDate(),
                     svc::TRpcArg::Float(1), svc::TRpcArg::Packet(nlohmann::json::object())});
        ASSERT_TRUE(failed.Failed());
        EXPECT_EQ(failed.Error->Code, session ? InvalidRequest : NoSession) << failed.Error->what();
    }
    // A request to another path is answered at once, its body never waited for.
    RawHttp other(port);
    ASSERT_TRUE(other.Send("POST /other HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n"));
    auto answer = other.Read(seconds(30));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
}

// A client that sends a byte every so often is cut off at the request's deadline (2 s
// here), in its headers as in a body without a session; the loop would go on for 30 s.
TEST_F(RpcLimitsTest, ATrickledRequestIsCutAtItsDeadline) {
    const std::string heads[] = {
        "POST /rpc HTTP/1.1\r\nHost: x\r\nX-Slow: ",
        PostHead("", 1000) + R"({"jsonrpc":"2.0","id":1,"method":"Login","params":["DEMO",")",
    };
    for (const std::string& head : heads) {
        RawHttp http(port);
        ASSERT_TRUE(http.Send(head));
        bool cut = false;
        for (int i = 0; i < 300 && !cut; ++i)
            cut = !http.Send("a") || http.ClosedWithin(milliseconds(100));
        EXPECT_TRUE(cut) << head;
    }
    // The server still serves.
    EXPECT_FALSE(LoggedIn()->Call("Whoami").Failed());
}

// The same in a TLS handshake: a client hello sent a byte at a time.
TEST_F(RpcLimitsTest, ATrickledTlsHandshakeIsCutAtItsDeadline) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("rpc_limits_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CertFiles files = MakeSelfSignedCert(dir);
    server.reset();
    RpcServerOptions options;
    options.tlsCert = files.cert;
    options.tlsKey = files.key;
    options.requestDeadline = seconds(2);
    Start(options);
    std::filesystem::remove_all(dir);

    RawHttp http(port);
    ASSERT_TRUE(http.Send(std::string("\x16\x03\x01\x02\x00", 5)));  // a record of 512 bytes
    bool cut = false;
    for (int i = 0; i < 300 && !cut; ++i)
        cut = !http.Send(std::string(1, '\0')) || http.ClosedWithin(milliseconds(100));
    EXPECT_TRUE(cut);
}

// More slow clients than the machine has cores, none of them logged in, trickling their
// headers: a logged-in client that opens a new connection still gets its answer.
TEST_F(RpcLimitsTest, SlowClientsDoNotHoldTheWorkersOfOthers) {
    // The usual deadline: were the call to wait for the slow ones' end, it would time out.
    server.reset();
    Start();
    const unsigned slow = std::thread::hardware_concurrency() + 8;
    std::vector<std::unique_ptr<RawHttp>> clients;
    for (unsigned i = 0; i < slow; ++i) {
        clients.push_back(std::make_unique<RawHttp>(port));
        clients.back()->Send("POST /rpc HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        for (int i = 0; i < 300 && !done; ++i) {  // at most 30 s
            for (auto& c : clients) c->Send("a");
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    auto net = Client();
    net->SetSessionToken(token);
    auto answer = net->Call("Whoami");
    done = true;
    trickle.join();
    ASSERT_FALSE(answer.Failed()) << answer.Error->what();
}

}  // namespace
}  // namespace retorno_server::rpc::testing
