// Opening the connection: refused, wrong server object, TLS.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "services/net/rpc_protocol.h"
#include "services/settings/process_settings.h"
#include "tests/rpc/rpc_fixture.h"
#include "tests/rpc/test_cert.h"

namespace retorno_server::rpc::testing {
namespace {

using svc::EServerError;
using namespace svc::RpcError;

// A loopback port nobody listens on.
int ClosedPort() {
    // Binding with port 0 lets the system pick a free one. The socket is closed without ever
    // listening, so a connect to that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(RpcTest, RefusedConnectionRaisesUnlessSilent) {
    // Set before Client(), which copies the port into the connection when it creates it.
    port = ClosedPort();
    auto net = Client();
    try {
        net->Connect();
        FAIL() << "connected to a closed port";
    } catch (const EServerError& e) {
        EXPECT_EQ(e.Code, TransportFailure);
        // The message has to name the address that was tried, so that a wrong host or port can be
        // seen from the text.
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port)),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(net->Connected());

    // Silent covers the exception alone: the connection still counts as not connected.
    net->SilentConnectFailure = true;
    EXPECT_NO_THROW(net->Connect());
    EXPECT_FALSE(net->Connected());
    // A call on it is still a failure that CheckResultServ reports.
    auto answer = net->Call("Whoami");
    ASSERT_TRUE(answer.Failed());
    EXPECT_EQ(answer.Error->Code, TransportFailure);
    EXPECT_THROW(svc::Consiste::CheckResultServ(answer, true, 0), EServerError);
}

TEST_F(RpcTest, ConnectRunsBeforeConnectAndChecksTheServerObject) {
    Start();
    // Built without Client(), so the address comes from the handler alone and a Connect that
    // skipped it could not reach the server.
    svc::TNetConnection net("netRetornoCNAB");
    int before = 0;
    net.OnBeforeConnect = [&](svc::TNetConnection& c) {
        ++before;
        c.Host = "http://127.0.0.1:" + std::to_string(port);  // a URL's port wins
        c.Port = 1;
    };
    net.Connect();
    EXPECT_TRUE(net.Connected());
    EXPECT_EQ(before, 1);
    net.Disconnect();
    EXPECT_FALSE(net.Connected());
    net.Connect();
    // The handler runs again on a reconnect, so it may change the address between connections.
    EXPECT_EQ(before, 2);
    net.Disconnect();

    // The server is reachable and answers, but it serves kObject; the name mismatch alone must
    // fail the connect and leave it closed.
    net.ServerName = "REC00100.rdmOutro";
    try {
        net.Connect();
        FAIL();
    } catch (const EServerError& e) {
        EXPECT_EQ(e.Code, WrongObject);
    }
    EXPECT_FALSE(net.Connected());
}

TEST_F(RpcTest, ServerAnswersOverTlsToAClientThatTrustsItsCertificate) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("rpc_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CertFiles files = MakeSelfSignedCert(dir);
    RpcServerOptions options;
    options.tlsCert = files.cert;
    options.tlsKey = files.key;
    Start(options);
    EXPECT_TRUE(server->TLS());

    auto net = Client();
    net->UseTLS = true;
    // The certificate is self-signed, so it serves as its own CA file.
    net->CAFile = files.cert;
    net->Login("DEMO", kPassword);
    EXPECT_EQ(svc::Consiste::CheckResultServ(net->Call("Whoami"), true, 0), "DEMO");

    auto untrusting = Client();  // the system's store does not know this certificate
    // The https scheme asks for TLS here, without UseTLS.
    untrusting->Host = "https://127.0.0.1";
    // These settings are shared by the process. They are replaced with ones whose lookup finds
    // nothing, so that no tls.ca can supply the trust this case must lack.
    svc::SetProcessSettings(svc::TSettings([](const std::string&) { return std::nullopt; }));
    EXPECT_THROW(untrusting->Connect(), EServerError);

    // Without a CA file of its own a connection trusts the tls.ca setting.
    svc::TSettings settings([](const std::string&) { return std::nullopt; });
    settings.SetFlag("tls.ca", files.cert.string());
    // Has to come before the connect below, and the certificate file must still exist then; the
    // directory is removed at the very end.
    svc::SetProcessSettings(settings);
    auto configured = Client();
    configured->Host = "https://127.0.0.1";
    EXPECT_NO_THROW(configured->Connect());

    auto plain = Client();  // plain HTTP to a TLS port
    EXPECT_THROW(plain->Connect(), EServerError);

    std::filesystem::remove_all(dir);
}

TEST_F(RpcTest, ServerRefusesUnusableTlsFiles) {
    RpcServerOptions options;
    options.tlsCert = "/nonexistent/cert.pem";
    options.tlsKey = "/nonexistent/key.pem";
    server = std::make_unique<RpcServer>(options, dispatcher);
    // Building the server with these paths succeeds; the files are first missed when it starts.
    EXPECT_THROW(server->Start(), std::runtime_error);
    // A certificate without a key must fail too, and not fall back to serving plain HTTP.
    options.tlsKey.clear();
    server = std::make_unique<RpcServer>(options, dispatcher);
    EXPECT_THROW(server->Start(), std::runtime_error);
}

}  // namespace
}  // namespace retorno_server::rpc::testing
